/*
 * An HTTP client that keeps its form fields, proxy, log and last reply in the object between
 * requests. Each request first looks for the local proxy file. Posts and page reads then go
 * through send, which adds the options and drives the progress bar, while GetFile uses the
 * separate download function. Outcomes land in ResponseCode, ResponseText and, for most failures,
 * pErrstr, which a later success does not clear. Log lines gather in memory until Savelog or the
 * destructor appends them to the day's file.
 */
#include "integrations/web/qvrpost.h"

#include <cstdlib>
#include <filesystem>

#include "foundation/datetexts.h"
#include "foundation/fileops.h"
#include "foundation/folders.h"
#include "foundation/listfiles.h"
#include "foundation/logwrites.h"
#include "foundation/qvrhash.h"
#include "foundation/urldownload.h"
#include "integrations/web/datedline.h"
#include "platform/asciicase.h"
#include "platform/atomicfile.h"
#include "platform/httpdownload.h"
#include "platform/paths.h"
#include "platform/urlmask.h"
#include "recordtables/tables/settings.h"

namespace brevanth {

namespace {

constexpr const char* kNetCheckSetting = "BREVANTH_NETCHECK_URL";
constexpr long kDownloadReadTimeoutMs = 5000;

bool isfile(const std::string& name) {
  // The overload with an error code does not throw on a path that cannot be examined; such a path,
  // a folder and an empty name all give false.
  std::error_code ec;
  return !name.empty() && std::filesystem::is_regular_file(NativePath(name), ec);
}

// What went wrong with a request, or empty when it got an answer below 400.
std::string failureof(const HttpReply& r) {
  // This test comes before the status because a reply that was cut short can carry a status line,
  // even a 200, and still be a failure. A 404 without a status line gives "HTTP status 404"; a 304
  // counts as no failure here.
  if (!r.replied) return r.error;
  if (r.status >= 400) return r.statusline.empty() ? "HTTP status " + std::to_string(r.status) : r.statusline;
  return "";
}

}  // namespace

TQVRPost::TQVRPost() : TQVRPost(nullptr) {
  // The delegated constructor ran with null, so the bar is attached only now. pProgressBar merely
  // points at it; ownbar_ frees it with the client.
  ownbar_ = std::make_unique<TQVRProgressBar>();
  pProgressBar = ownbar_.get();
  pProgressBar->Smooth = true;
  pHasNoProgressBar = true;
}

TQVRPost::TQVRPost(TQVRProgressBar* AProgressBar) : pProgressBar(AProgressBar) {
  if (pProgressBar) pProgressBar->Smooth = true;
}

TQVRPost::~TQVRPost() { WriteLogFile(); }

std::unique_ptr<TQVRPost> TQVRPost::Create() { return std::make_unique<TQVRPost>(); }

std::unique_ptr<TQVRPost> TQVRPost::Create(TQVRProgressBar* AProgressBar) {
  return std::make_unique<TQVRPost>(AProgressBar);
}

void TQVRPost::WorkBegin(int64_t AWorkCountMax) {
  if (!pProgressBar) return;
  // Keeps the low 32 bits of the total: 5000000000 is stored as 705032704.
  pProgressBar->Max = static_cast<int64_t>(static_cast<uint32_t>(AWorkCountMax));
  pProgressBar->Position = 0;
}

void TQVRPost::Working(int64_t AWorkCount) {
  if (pProgressBar) pProgressBar->Position = AWorkCount;
}

void TQVRPost::WorkEnd() {
  if (pProgressBar) pProgressBar->Position = pProgressBar->Max;
}

void TQVRPost::setusername(const std::string& aUsername, const std::string& aPassword) {
  pUsername = aUsername;
  pPassword = aPassword;
}

void TQVRPost::AddExtraField(const std::string& aName, const std::string& aValue) {
  // The value is masked by the field's name, so a secret in a field whose name issecretsettingid
  // does not recognise would be logged in full. The field is added on every call, and the same
  // name twice gives two form parts.
  AddLogLine("Set field " + aName + " = " + (issecretsettingid(aName) ? std::string("***") : aValue));
  pParams.push_back({aName, aValue, "", ""});
}

void TQVRPost::AddLogLine(const std::string& text) { pLogList.push_back(datedline(text)); }

void TQVRPost::WriteLogFile() {
  if (pLogList.empty()) return;
  const std::string folder = getlocalfolder() + "QVRPost";
  std::error_code ec;
  // A failure to make the folder is not reported here.
  std::filesystem::create_directories(NativePath(folder), ec);
  pLogname = JoinPath(folder, todaydd() + ".qvrpost.log");
  // The file of the same day a month ago is started afresh.
  if (!isfilerecent(pLogname)) std::filesystem::remove(pLogname, ec);
  // The lines are dropped only once they are written; after a failed append they wait for the next
  // Savelog or the destructor.
  if (appendlogfile(pLogList, pLogname)) pLogList.clear();
}

void TQVRPost::applyproxyfile(const std::string& aFileName, bool logit) {
  if (!isfile(aFileName)) return;
  HttpProxy proxy = readproxysettings(NativePath(aFileName));
  // A missing file or one without a host leaves the proxy of an earlier call in force; it does not
  // switch the proxy off.
  if (proxy.host.empty()) return;
  proxy_ = proxy;
  if (logit) {
    AddLogLine("Proxy Info:");
    AddLogLine(MaskUrlCredentials(proxy_.host));
    AddLogLine(std::to_string(proxy_.port));
    AddLogLine(proxy_.user);
  }
  pProxyIni = aFileName;
}

void TQVRPost::setProxyINI(const std::string& aFileName) { applyproxyfile(aFileName, true); }

void TQVRPost::applylocalproxy(bool logit) {
  if (auto file = FindNoCase(NativePath(getlocalfolder()), "ProxySettings.ini"))
    applyproxyfile(file->string(), logit);
}

void TQVRPost::logtls(const std::string& url) {
  // The connection never accepts less than TLS 1.2.
  if (asciistartsnocase(url, "https")) AddLogLine("Versions=sslvTLSV1_2");
}

HttpOptions TQVRPost::options() const {
  HttpOptions o = installationhttpoptions(false);
  // Set after the installation's options so that this client's own proxy and time-out replace
  // theirs.
  o.proxy = proxy_;
  o.readtimeoutms = ReadTimeoutMs;
  return o;
}

HttpReply TQVRPost::send(HttpRequest& request) {
  bool begun = false;
  // The total is known only when the transfer reports it, so the bar is started by the first
  // report and not before sending. The callback refers to the local flag and stays in the request
  // afterwards, so the request must not be sent again by other means once this method has
  // returned.
  request.progress = [this, &begun](int64_t total, int64_t done) {
    if (!begun) {
      WorkBegin(total);
      begun = true;
    }
    Working(done);
  };
  HttpReply reply = HttpSend(request, options());
  // Runs after failed transfers too, so a full bar does not mean success.
  WorkEnd();
  return reply;
}

bool TQVRPost::GetFile(std::string_view aSourceURL, const std::string& aFileName) {
  // The download logs the proxy in use itself.
  applylocalproxy(false);
  HttpDownloadOptions o;
  // Assigns only the base part, leaving the fields that the download options add at their
  // defaults. The shorter time-out has to follow, since options() fills in ReadTimeoutMs.
  static_cast<HttpOptions&>(o) = options();
  o.readtimeoutms = kDownloadReadTimeoutMs;
  // A compressed reply may decode to a thousand times its size.
  applydownloadlimit(o);
  StringList lines;
  HttpDownloadResult r = HttpGetFile(aSourceURL, NativePath(aFileName), o, &lines);
  bool asked = false;
  for (const std::string& line : lines) {
    // Matches at the start of the line only. This line shows that the request went out: the TLS
    // note is logged just ahead of it, and a later error goes to pErrstr but not to ErrorStr.
    if (line.rfind("Asking for: ", 0) == 0) {
      logtls(std::string(aSourceURL));
      asked = true;
    }
    AddLogLine(line);
  }
  ResponseCode = static_cast<int>(r.status);
  ResponseText = r.statusline;
  if (!r.error.empty()) {
    pErrstr = r.error;
    // A failure before the request was sent is also the request's error.
    if (!asked) ErrorStr = r.error;
  }
  return r.ok;
}

bool TQVRPost::PostFile(const std::string& aFilename, const std::string& aCustomer) {
  // Added before the file is checked, so the field stays in the form even when the post is not
  // made, and a second call adds another.
  AddExtraField("customer", aCustomer);
  return PostFile(aFilename);
}

bool TQVRPost::PostFile(const std::string& aFilename) {
  // Cleared first, so that after a failed check or post the code is 0 and not that of an earlier
  // request. The two checks only write to the log and leave pErrstr as it was.
  ResponseCode = 0;
  ResponseText.clear();
  if (pWebsite.empty()) {
    AddLogLine("Website not set.");
    return false;
  }
  if (!isfile(aFilename)) {
    AddLogLine("Missing file:" + aFilename);
    return false;
  }
  // Added after the checks, so a missing file leaves no part behind. Once added it stays, also
  // after a failed post: a second PostFile sends both files unless pParams is cleared between
  // them.
  pParams.push_back({pName, "", NativePath(aFilename), "application/octet-stream"});
  if (!postform(&aFilename)) return false;
  AddLogLine("Got: " + ResponseText + " with " + aFilename);
  return ResponseCode == 200;
}

bool TQVRPost::PostNoFile() {
  ResponseCode = 0;
  ResponseText.clear();
  if (pWebsite.empty()) {
    AddLogLine("Website not set.");
    return false;
  }
  // A 204 passes postform, as it is below 400, but still gives false here.
  return postform(nullptr) && ResponseCode == 200;
}

bool TQVRPost::postform(const std::string* filename) {
  applylocalproxy(true);
  // The flag limits the TLS note to the first https file post of this client; posts without a file
  // do not log it.
  if (filename && !pHttpIOSSLSet && asciistartsnocase(pWebsite, "https")) {
    logtls(pWebsite);
    pHttpIOSSLSet = true;
  }
  HttpRequest request;
  request.url = pWebsite;
  request.post = true;
  request.form = pParams;
  const HttpReply reply = send(request);
  const std::string failure = failureof(reply);
  // A failed post does not set ResponseCode, so it keeps the 0 from the caller even for a 404, and
  // ReplyStr keeps the text of the reply before.
  if (!failure.empty()) {
    // Without a file the words are followed by what came of the reply, its
    // status line (none when nothing came), after three blanks, for callers
    // that read it there: a failing status is named twice.
    ResponseText = filename ? failure : failure + "   " + reply.statusline;
    pErrstr = ResponseText;
    AddLogLine(failure);
    AddLogLine("Site = " + MaskUrlCredentials(pWebsite));
    if (filename) AddLogLine("Filename = " + *filename);
    AddLogLine("Name = " + pName);
    return false;
  }
  ResponseCode = static_cast<int>(reply.status);
  ResponseText = reply.statusline;
  ReplyStr = reply.body;
  return true;
}

std::string TQVRPost::PostRaw(const std::string& aTargetURL, const std::string& aFileName,
                              const std::string& aContentType) {
  applylocalproxy(true);
  HttpRequest request;
  request.url = aTargetURL;
  request.post = true;
  request.contenttype = aContentType;
  std::string error;
  // The whole file is read into memory before anything is sent, so an unreadable one throws
  // without a request and leaves the response fields unchanged.
  if (!ReadFileBytes(NativePath(aFileName), request.body, &error)) throw EQVRPostError(error);
  // The account of setusername is used only here, and so by PostXML; form posts, downloads and
  // OpenURL do not send it.
  if (!pUsername.empty()) {
    request.username = pUsername;
    request.password = pPassword;
  }
  const HttpReply reply = send(request);
  // Stored before the throw, so a caller that catches the error can still read the status.
  ResponseCode = static_cast<int>(reply.status);
  ResponseText = reply.statusline;
  const std::string failure = failureof(reply);
  if (!failure.empty()) throw EQVRPostError(failure);
  return reply.body;
}

std::string TQVRPost::PostXML(const std::string& aTargetURL, const std::string& aFileName) {
  return PostRaw(aTargetURL, aFileName, "text/xml");
}

bool TQVRPost::OpenURL(const std::string& aURL) {
  Headers.clear();
  applylocalproxy(true);
  HttpRequest request;
  request.url = aURL;
  const HttpReply reply = send(request);
  if (!failureof(reply).empty()) {
    pErrstr = failureof(reply);
    AddLogLine("Tried: " + MaskUrlCredentials(aURL) + " but failed.");
  }
  // The reply is kept for failed requests as well, so the body of an error page can be read after
  // a false result.
  ReplyStr = reply.body;
  ResponseCode = static_cast<int>(reply.status);
  ResponseText = reply.statusline;
  for (std::string line : reply.headers) {
    for (char& c : line)
      if (c == ':') c = '=';
    Headers.push_back(line);
  }
  // A status line alone is no answer: a reply cut, late or past its limit
  // came with one all the same.
  if (reply.replied && ResponseCode == 200) return true;
  AddLogLine("Failed: " + std::to_string(ResponseCode) + ": " + ResponseText);
  return false;
}

bool TQVRPost::NetCheck(const std::string& aURL) {
  if (!aURL.empty()) return OpenURL(aURL);
  const char* configured = std::getenv(kNetCheckSetting);
  if (!configured || !*configured) {
    pErrstr = std::string("No address to check: give one or set ") + kNetCheckSetting;
    AddLogLine(pErrstr);
    return false;
  }
  return OpenURL(configured);
}

std::string TQVRPost::HashFile(const std::string& aFileName) {
  if (!isfile(aFileName)) return "No File";
  try {
    return TQVRHash::HashFile(aFileName);
  } catch (const std::exception& e) {
    // The reason comes back in place of the hash, so a caller has to tell such texts from a real
    // one.
    return e.what();
  }
}

void TQVRPost::md5File(const std::string& aFilename) {
  // Replaces the extension instead of adding to it: "report.pdf" gives "report.md5", which
  // "report.txt" would give too.
  const std::filesystem::path target = std::filesystem::path(NativePath(aFilename)).replace_extension(".md5");
  std::string error;
  if (!WriteFileAtomic(target.string(), HashFile(aFilename) + "\r\n", &error)) AddLogLine(error);
}

bool TQVRPost::CompareFiles(const std::string& aSource, const std::string& aTarget) {
  return HashFile(aSource) == HashFile(aTarget);
}

}  // namespace brevanth
