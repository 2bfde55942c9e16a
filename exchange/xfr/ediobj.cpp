// TEDIobj: the object itself and the alternative destinations of an order file.
#include "exchange/xfr/ediobj.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "catalogue/dataobj.h"
#include "exchange/xfr/ediprepare.h"
#include "exchange/xfr/makexfrfile.h"
#include "foundation/conversions.h"
#include "foundation/fileops.h"
#include "foundation/folders.h"
#include "foundation/mail.h"
#include "lenscalc/vca/omafile.h"
#include "orderrules/session/qvrdatadefn.h"
#include "platform/atomicfile.h"
#include "platform/paths.h"

namespace brevanth {

namespace {

// The copy never shows a half-written file in the other folder.
bool copyorderfile(const std::string& from, const std::string& folder, const std::string& to,
                   std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    error = "cannot create " + folder + ": " + ec.message();
    return false;
  }
  std::string bytes;
  // A failed read stops before anything is written, and error then holds the reason for the read.
  return ReadFileBytes(from, bytes, &error) && WriteFileAtomic(to, bytes, &error);
}

// The reason a send failed: its error lines.
std::string mailerror(const std::vector<std::string>& log) {
  std::string reason;
  for (const std::string& line : log) {
    // Only lines with one of these two spellings count; they are joined by blanks into one reason.
    if (line.find("ERROR") == std::string::npos && line.find("Error") == std::string::npos) continue;
    if (!reason.empty()) reason += " ";
    reason += trimstr(line);
  }
  return reason.empty() ? "not sent" : reason;
}

// The record text framed for transmission: FS first, RS before its CRC, GS
// last and a blank line after.
void framedcsrecord(tomafileobj& oma) {
  // Rebuilds the text through the list first, so that the framing characters go onto the text as
  // listtoomastr writes it.
  oma.omastrtolist();
  oma.listtoomastr();
  std::string& text = oma.omastr;
  // Start and end marks already there are not doubled. After this line the text cannot be empty,
  // which back() below needs.
  if (text.empty() || text.front() != '\x1C') text.insert(0, 1, '\x1C');
  if (text.back() != '\x1D') text += '\x1D';
  const size_t crc = text.find("CRC=");
  // A record without a CRC gets no RS.
  if (crc != std::string::npos) text.insert(crc, 1, '\x1E');
  text += "\r\n\r\n";
}

}  // namespace

TEDIobj::TEDIobj(tQVRDatadefn& session) : session_(session) { init(); }

void TEDIobj::init() {
  // aversionstr is left alone because it belongs to the owner, not to one order.
  edifilename.clear();
  errormessage.clear();
  Usefileformat = -1;
}

void TEDIobj::seterror(const std::string& message) {
  // Adds to earlier messages, so several failed destinations are all reported.
  if (!errormessage.empty()) errormessage += "; ";
  errormessage += message;
}

void TEDIobj::sendtoaltdestinations(const usersessiondefn& us) {
  const std::string file = NativePath(edifilename);
  const std::string name = getfilenamepart(file);
  // A failure at one destination is noted and the loop goes on to the next.
  for (const std::string& entry : us.LabAltEDIFolders) {
    if (trimstr(entry).empty()) continue;
    session_.addsessionlog("AltFolder: Copy from " + file + " to " + entry + name);
    // An entry with "@" is taken as a mail address and never reaches the folder handling below.
    if (entry.find('@') != std::string::npos) {
      std::vector<std::string> log;
      if (!emailorderfile(session_.filesfolder() + "ediremove.txt", file, us.Labsmtp,
                          us.LabFromMail, entry, "", false, &log)) {
        seterror("Could not mail " + file + " to " + entry + ": " + mailerror(log));
      }
      continue;
    }
    // Refused before copyorderfile, which would otherwise try to create a folder of that name
    // here.
    if (IsWindowsOnlyPath(entry)) {
      seterror("Could not copy " + file + " to " + entry + ": not a folder of this system");
      continue;
    }
    const std::string folder = NativePath(entry);
    std::string error;
    if (!copyorderfile(file, folder, JoinPath(folder, name), error)) {
      seterror("Could not copy " + file + " to " + entry + ": " + error);
    }
  }
}

// The steps depend on their order: the file name settles the format, the order is then fitted to
// the laboratory, and only after that is the file written, looked for and sent on. Messages of the
// writer and of the destinations gather in errormessage, which alone decides the result.
bool TEDIobj::makeedifile(const std::string& ordno, const std::string& /*enteredyymmdd*/,
                          const usersessiondefn& us) {
  errormessage.clear();
  int format = edifileformatforuser(us.LabEDIFileFormat, us.UserName);
  GetEDIFilename(format);
  // GetEDIFilename may have changed the format: a user name with "B2B" asks for 13, but a local
  // order comes back as 26.
  if (Usefileformat != format) format = Usefileformat;
  // Has to come before MakeXFRFile, because it changes the trace record and polish in the session
  // that the writer is given.
  prepareorderforedi(session_);
  tdataobj* catalogue = session_.dataobj.get();
  if (catalogue != nullptr && catalogue->CurrentMacrofilename.empty()) catalogue->LoadMacro(nullptr);
  // Format 99 writes nothing here, yet a file already standing under the name is still sent on.
  if (format != 99) {
    const std::string number = padzeros(ordno, 6);
    std::string combifilename;
    if (catalogue != nullptr) {
      // Loaded only while the list is empty, so later orders of the session use the list already
      // there.
      if (catalogue->Combidatalist.count() == 0) {
        catalogue->CurrentCombidatafilename = catalogue->FindcurrentCombidataname();
        catalogue->LoadCombilist();
      }
      combifilename = catalogue->CurrentCombidatafilename;
    }
    if (us.LabEDIFileFormat == 6 && session_.omafile && !session_.omafile->omastr.empty()) {
      // Framed after prepareorderforedi, whose own listtoomastr calls rebuild the text.
      framedcsrecord(*session_.omafile);
    }
    MakeXFRFile(number, edifilename, session_, combifilename, errormessage, aversionstr);
    session_.addsessionlog("MakeXFRFile " + edifilename);
  }
  const bool exists = fileexists(edifilename);
  // Runs before the error log and the return, since it can add to errormessage.
  if (exists && !us.LabAltEDIFolders.empty()) sendtoaltdestinations(us);
  if (!exists) session_.addsessionlog("Missing EDI file " + edifilename);
  if (!errormessage.empty()) session_.addsessionlog("Make EDI file error:" + errormessage);
  return errormessage.empty();
}

bool TEDIobj::makevisionwebfile(const std::string& /*ordno*/, const std::string& /*enteredyymmdd*/,
                                const usersessiondefn& /*usersessiondata*/, bool /*fullmode*/,
                                std::string& /*filename*/) {
  // Writes nothing and leaves filename as the caller gave it.
  return false;
}

}  // namespace brevanth
