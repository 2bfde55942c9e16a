// TEDIobj: choosing the EDI file's folder, name and extension.
#include <filesystem>
#include <string_view>
#include <system_error>

#include "catalogue/dataobj.h"
#include "catalogue/lensdetail.h"
#include "exchange/xfr/ediobj.h"
#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "orderrules/session/qvrdatadefn.h"
#include "platform/asciicase.h"
#include "platform/datetime.h"
#include "platform/paths.h"

namespace brevanth {

namespace {

const char* booltext(bool value) { return value ? "TRUE" : "FALSE"; }

// The folder with its trailing "/"; created when missing (a failure is
// logged, and the write that follows reports it).
std::string ensurefolder(tQVRDatadefn& session, const std::string& folder) {
  const std::string native = IncludeTrailingPathDelimiter(NativePath(folder));
  if (native.empty()) return native;
  std::error_code ec;
  // A folder that already exists is no error here, and the error_code form reports a failure
  // without throwing.
  std::filesystem::create_directories(native, ec);
  if (ec) session.addsessionlog("Cannot create EDI folder " + native + ": " + ec.message());
  return native;
}

// The eye's maker: the order's, else its lens record's.
std::string lensmaker(tQVRDatadefn& session, const std::string& ordered, const std::string& code) {
  // A maker given in the order wins; without a lens code or a catalogue the empty text goes back
  // as it came.
  if (!ordered.empty() || code.empty() || !session.dataobj) return ordered;
  lens_detaildefn lens;
  // A lens that cannot be read counts as having no maker.
  if (!session.dataobj->Readlensdata(code, lens, false)) return {};
  return lens.inmanuf;
}

}  // namespace

// The name tests ignore case and match anywhere in the name. Numbers not listed, such as 99 or a
// negative one, get ".xfr".
std::string edifileextension(int format, const std::string& labname, const std::string& username) {
  switch (format) {
    case 0: return ".ediorder";
    case 2: return ".rx";
    case 4: return asciicontainsnocase(labname, "Pentax") ? ".pentax" : ".hoya";
    case 5: return asciicontainsnocase(username, "T12") ? ".T12" : ".xml";
    case 6:
    case 7: return asciicontainsnocase(username, "B2B") ? ".xml" : ".RXE";
    case 8: return ".OPS";
    case 10:
    case 16:
    case 17: return ".csv";
    case 12: return ".ou1";
    case 14: return ".edi";
    case 15: return ".olo";
    case 21: return ".txt";
    case 22: return ".t12";
    case 23: return ".boss";
    case 25: return ".vca";
    case 27: return ".hkoorder";
    case 9:
    case 11:
    case 13:
    case 18:
    case 19:
    case 20:
    case 24:
    case 26: return ".xml";
    default: return ".xfr";
  }
}

int edifileformatforuser(int settingsformat, const std::string& username) {
  // Each later test overrides the one before, so "edi:" beats "T12", which beats "B2B".
  int format = settingsformat;
  if (asciicontainsnocase(username, "B2B")) format = 13;
  if (asciicontainsnocase(username, "T12")) format = 22;
  const size_t at = asciifindnocase(username, "edi:");
  if (at != std::string::npos) {
    // Skips the four characters of "edi:". In "shop edi:15 T12" the tag is at 5, the number runs
    // from 9 to the blank at 11, and 15 replaces the 22 that "T12" had set.
    const size_t from = at + 4;
    const size_t end = username.find(' ', from);
    const std::string number =
        username.substr(from, end == std::string::npos ? std::string::npos : end - from);
    // Digits only, nine at most, keep the number within an int; with anything else, as in "edi:"
    // or "edi:-1", the format found so far stands.
    if (!number.empty() && number.find_first_not_of("0123456789") == std::string::npos &&
        number.size() <= 9) {
      format = strtointsafe(number);
    }
  }
  return format;
}

// Two orders of one customer in the same second get the same name, so a caller that must not
// replace a file has to deal with that itself.
std::string wholesalefilename(std::string_view edifolder, std::string_view cusno, TDateTime when) {
  return std::string(edifolder) + std::string(cusno) + datetimetoyymmddhhmmss(when) + ".cse";
}

// The 5th at 14:07:09 gives "05140709". Month and year are not in it, so a number can come back in
// another month.
std::string timedolonumber(TDateTime when) { return datetoddmmyy(when).substr(0, 2) + timetohhmmss(when); }

// Besides returning the name, this leaves it in edifilename, the chosen format in Usefileformat
// and the local decision in the settings' LocalEDIfile. makeedifile relies on the first two. The
// session must have its Usersessiondata.
std::string TEDIobj::GetEDIFilename(int aEDIFileFormat) {
  tQVRDatadefn& s = session_;
  usersessiondefn& us = *s.Usersessiondata;
  const tInputdefn& inp = s.inp;
  const std::string cusno = makesafename(trimstr(inp.cusno), false);
  // The laboratory reference stands in for the customer number in the general name only; formats 5
  // and 9 and the wholesale name use cusno itself.
  const std::string custpart =
      us.UserLabreference.empty() ? cusno : makesafename(us.UserLabreference, false);

  bool local = false, rightlocal = false, leftlocal = false;
  std::string rightmaker = inp.rmanuf, leftmaker = inp.lmanuf;
  const std::string localname = s.messdata.inpmess.LocalManufmess;
  const bool rightentered = inp.rightentered();
  const bool leftentered = inp.leftentered();
  if (!us.LabLocalEdiFolder.empty() && inp.ordertypecode == "0") {
    rightmaker = lensmaker(s, rightmaker, inp.rlenscode);
    // With the same lens on both eyes the left takes the right's maker, also one typed into the
    // order, which saves a second catalogue read when that maker is known.
    if (leftmaker.empty() && inp.llenscode == inp.rlenscode) leftmaker = rightmaker;
    leftmaker = lensmaker(s, leftmaker, inp.llenscode);
    rightlocal = asciiequalnocase(rightmaker, localname);
    leftlocal = asciiequalnocase(leftmaker, localname);
    // An eye not entered does not count against local: a right lens alone from the local maker
    // gives true, while a left lens entered from another maker makes it false.
    local = (rightlocal || !rightentered) && (leftlocal || !leftentered);
  }
  s.addsessionlog(std::string("GetEdiFileName ") + us.LabLocalEdiFolder + " " + booltext(local) +
                  " " + booltext(rightlocal) + " " + booltext(leftlocal) + " " + rightmaker + " " +
                  inp.rlenscode + " " + leftmaker + " " + inp.llenscode + " " + localname + " " +
                  booltext(rightentered) + " " + booltext(leftentered));
  us.LocalEDIfile = local;

  std::string folder = IncludeTrailingPathDelimiter(
      NativePath(local ? us.LabLocalEdiFolder : us.LabEDIFolder));
  // Held orders wait in a subfolder. Formats 5, 9 and 15 and wholesale orders build their names
  // from edifolder below and so do not use it.
  if (us.LabEDIholdorders) folder = ensurefolder(s, folder + "waiting");
  const std::string reference = makesafename(inp.jobreference, s.Unicode);
  std::string name = folder + custpart + reference;

  int format = aEDIFileFormat < 0 ? us.LabEDIFileFormat : aEDIFileFormat;
  // Overrides even a format the caller asked for. As 26 has no branch of its own below, the name
  // built in the local folder stands.
  if (local) format = 26;
  Usefileformat = format;

  const std::string edifolder = IncludeTrailingPathDelimiter(NativePath(us.LabEDIFolder));
  if (format == 5) {
    // With folder "out/", customer "120" and reference "77", format 5 gives "out/120/77", creating
    // the customer's folder, and format 9 gives "out/120-77".
    name = ensurefolder(s, edifolder + cusno) + reference;
  } else if (format == 9) {
    name = edifolder + cusno + "-" + reference;
  } else if (format == 15) {
    std::string number = trimstr(inp.jobnum);
    if (number.empty()) number = timedolonumber(Now());
    name = edifolder + makesafename(number, false);
  }
  // Replaces whatever name the format gave, extension included; a local order never gets here,
  // since it has type "0".
  if (inp.ordertypecode == "31") {
    edifilename = wholesalefilename(edifolder, cusno, Now());
  } else {
    edifilename = name + edifileextension(format, us.Labname, us.UserName);
  }
  return edifilename;
}

}  // namespace brevanth
