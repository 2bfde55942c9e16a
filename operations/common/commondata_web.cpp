// Files moved through the family web service's simple interface, and
// whether e-mail can go out at all.
#include <exception>
#include <memory>

#include "foundation/delimited.h"
#include "foundation/fileops.h"
#include "foundation/ioresult.h"
#include "foundation/listfiles.h"
#include "foundation/qvrlib.h"
#include "integrations/web/simpleprocessorintf.h"
#include "integrations/web/wsrequest.h"
#include "operations/common/commondata.h"
#include "platform/urlmask.h"

namespace brevanth {

namespace {

constexpr const char* kNotInitialised = "The common options record is not initialised";

// The simple interface at `address`, waiting as long as e-mail calls do and
// noting into the e-mail log; null with `error` set.
std::unique_ptr<ISimple_Processor> simpleservice(const std::string& address, const QVREmaildatadefn& sender,
                                                 std::string& error) {
  if (address.empty()) {
    error = "No web-service address: the setting WSAddress is empty";
    return nullptr;
  }
  std::unique_ptr<ISimple_Processor> simple = GetISimple_Processor(false, address, nullptr, error);
  if (simple) {
    simple->client().options.readtimeoutms = sender.ReadTimeoutMs;
    simple->client().lognote = sender.lognote;
  }
  return simple;
}

// The file's lines joined with line breaks; false with `error` naming the
// file when it is missing or cannot be read.
bool filetext(const std::string& name, std::string& text, std::string& error) {
  StringList lines;
  if (!fileexists(name)) {
    error = "Cannot read " + name + ": no such file";
    return false;
  }
  if (!loadlistfromfile(lines, name, tlistfailure::bycaller)) {
    error = "Cannot read " + name + ": " + qvrlib().lasterrortext;
    return false;
  }
  text.clear();
  for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\r\n" : "") + lines[i];
  return true;
}

}  // namespace

std::string zycommondatadefn::Downloadfileviawebservice(const std::string& Sourcefile,
                                                        const std::string& Targetfile) {
  if (!EmailData) return kNotInitialised;
  std::string address;
  try {
    address = replaceallcopy(EmailData->WSName, "qvrwscgi", "zidir_simple_cgi");
    std::string error;
    const std::unique_ptr<ISimple_Processor> simple =
        simpleservice(address, *EmailData, error);
    if (!simple) return error;
    const TSoapResult reply = simple->dodownloadtracefile(
        wsrequesttext({"private=true", "user=" + EmailData->WSuser,
                       "password=" + EmailData->WSPassword, "source=" + Sourcefile,
                       "target=" + Targetfile}));
    if (!reply.ok) return reply.error + "\r\nWS=" + MaskUrlCredentials(address);
    const std::string text = wsdecode(reply.value);
    if (wsrefusal(text)) return text;
    // A reply that never reached the file is no download.
    if (!savetextasansi(text, Targetfile))
      return "Cannot write " + Targetfile + ": " + ioresultmessage(qvrlib().lastioresult);
    return "";
  } catch (const std::exception& e) {
    return std::string(e.what()) + "\r\nWS=" + MaskUrlCredentials(address);
  }
}

std::string zycommondatadefn::Uploadfileviawebservice(const std::string& Sourcefile,
                                                      const std::string& Targetfile) {
  if (!EmailData) return kNotInitialised;
  std::string address;
  try {
    address = replaceallcopy(EmailData->WSName, "qvrwscgi.exe", "zidir_simple_cgi.exe");
    std::string error;
    const std::unique_ptr<ISimple_Processor> simple =
        simpleservice(address, *EmailData, error);
    if (!simple) return error + " WS:" + MaskUrlCredentials(address);
    // Sending nothing in place of a file would empty the service's copy.
    std::string source;
    if (!filetext(Sourcefile, source, error)) return error;
    const TSoapResult reply = simple->doUploadtracefile(
        wsrequesttext({"private=true", "user=" + EmailData->WSuser,
                       "password=" + EmailData->WSPassword, "target=" + Targetfile,
                       "renamemethod=1", "source=" + source}));
    if (!reply.ok) return reply.error;
    const std::string text = wsdecode(reply.value);
    if (wsrefusal(text)) return text;
    return "";
  } catch (const std::exception& e) {
    return e.what();
  }
}

bool zycommondatadefn::emailconfigured() {
  if (!EmailObj) return false;
  // Read afresh: the settings may have changed since the last send.
  return EmailObj->FindEmailSettings() && EmailObj->Emailconfigured();
}

}  // namespace brevanth
