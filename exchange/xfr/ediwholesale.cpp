// TEDIobj: the wholesale and stock order files (CSE, MAX, Lucas, CZV, OPC).
#include <filesystem>
#include <string_view>
#include <vector>

#include "catalogue/wholesaleline.h"
#include "catalogue/wlcorder.h"
#include "exchange/xfr/ediobj.h"
#include "exchange/xfr/xfrwriter.h"
#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/dialogs.h"
#include "foundation/fileops.h"
#include "foundation/ioresult.h"
#include "foundation/listfiles.h"
#include "foundation/ownname.h"
#include "foundation/qvrlib.h"
#include "orderrules/session/qvrdatadefn.h"
#include "platform/asciicase.h"
#include "platform/codepage.h"
#include "platform/datetime.h"
#include "platform/formatsettings.h"
#include "platform/inifile.h"
#include "platform/ownfile.h"
#include "platform/paths.h"

namespace brevanth {

namespace {

std::string joinfields(const std::vector<std::string>& fields) {
  const char separator = ProcessFormatSettings().ListSeparator;
  std::string line;
  for (const std::string& field : fields) appenddelimitedfield(line, linebreakstoblanks(field), separator);
  return line;
}

// Cut or padded to `width` characters as the file holds them (one byte each).
std::string fitcolumns(std::string_view text, int width) {
  return AnsiToUtf8(fitwidth(Utf8ToAnsi(linebreakstoblanks(text)), width));
}

std::string withextension(const std::string& name, const std::string& extension) {
  return std::filesystem::path(name).replace_extension(extension).string();
}

std::string folderof(const std::string& name) {
  return std::filesystem::path(name).parent_path().string();
}

// The held file of an order: in the order file's folder, named by customer
// and order number made safe.
std::string heldname(const std::string& name, const std::string& cusno, const std::string& ordno,
                     const std::string& extension) {
  return JoinPath(folderof(name),
                  makesafename(trimstr(cusno), false) + makesafename(trimstr(ordno), false) +
                      extension);
}

// The wholesale order file's name a second later: "<folder><customer>
// <yymmdd><hhmmss>.cse" with its time one second on; "" for a name not of
// that form.
std::string secondlater(const std::string& name) {
  static constexpr std::string_view extension = ".cse";
  constexpr size_t digits = 12;
  if (name.size() < digits + extension.size()) return std::string();
  const size_t at = name.size() - extension.size() - digits;
  const std::string stamp = name.substr(at, digits);
  if (stamp.find_first_not_of("0123456789") != std::string::npos) return std::string();
  const auto field = [&stamp](size_t i) { return (stamp[i] - '0') * 10 + (stamp[i + 1] - '0'); };
  TDateTime day = 0, time = 0;
  if (!tryyymmddtodate(stamp, day) || !TryEncodeTime(field(6), field(8), field(10), 0, time)) return std::string();
  constexpr TDateTime kOneSecond = 1.0 / (24 * 60 * 60);
  return name.substr(0, at) + datetimetoyymmddhhmmss(day + time + kOneSecond) +
         name.substr(name.size() - extension.size());
}

// renamefileto's answer for a new name that exists.
constexpr int kNameTaken = 183;

// The temporary file of a wholesale order: "<order file's name>_<pid>_<count>.tmp".
constexpr const char* kOrderTemp = ".tmp";
constexpr const char* kOrderTempMask = "*.cse_*.tmp";

// A line for each wholesale order of `folder` that a move given up in its
// middle (a program stopped, or a share whose answer did not tell whether
// it was done) left under the move's own name: where it stands, what it
// is, and what a person does with it.
StringList leftorderlines(const std::string& folder) {
  StringList lines;
  for (const LeftOwnName& left : leftownnames(folder, kOrderTempMask, "moving")) {
    const std::string order = left.original.substr(0, asciilowercase(left.original).rfind(".cse_") + 4);
    lines.push_back(left.own + " holds the wholesale order " + order + " from a move that did not end (a program " +
                    "stopped in the move, or one still at it): not sent on its own; unless the supplier has it, " +
                    "give it that name or a later second's without replacing a file (mv -n), else remove it");
  }
  return lines;
}

// What became of a wholesale order's file.
enum class Saved { written, notwritten, maybegiven };

// Saves a wholesale order file under `name` or, when that name is taken
// (another order of the customer in the same second, from this program or
// another), under the first free second after it, in the form the supplier
// reads: a file already there is never replaced, and the supplier never
// sees a file half written. `name` gives back the name written; otherwise
// `error` says why none was, or why it may have been given one (a share's
// answer that does not tell; the file then stays under the move's own name).
Saved savewholesalefile(const StringList& lines, std::string& name, std::string& error) {
  std::string temp;
  if (!ReserveOwnFile(name, kOrderTemp, temp, &error, 0644)) return Saved::notwritten;
  if (!savelisttofile(lines, temp)) {
    erasefile(temp);
    error = "cannot write " + temp;
    return Saved::notwritten;
  }
  // A minute of orders of one customer in one second is more than any lab
  // sends; past it the folder is taken to be at fault.
  std::string wanted = name;
  for (int tries = 0; tries < 60 && !wanted.empty(); ++tries, wanted = secondlater(wanted)) {
    const int code = renamefileto(temp, wanted);
    if (code == 0) {
      name = wanted;
      return Saved::written;
    }
    if (code == filedetail::kUnexpectedNetError) {
      error = qvrlib().lasterrortext;
      return Saved::maybegiven;
    }
    if (code != kNameTaken) {
      error = qvrlib().lasterrortext;
      erasefile(temp);
      return Saved::notwritten;
    }
  }
  error = "every name from " + name + " on for a minute is taken";
  erasefile(temp);
  return Saved::notwritten;
}

std::string accounttext(const usersessiondefn& us, const tInputdefn& inp) {
  return us.UserLabreference.empty() ? inp.cusno : us.UserLabreference;
}

std::string counterordernumber(const std::string& account, int id) {
  return account + padzeros(std::to_string(id), 4);
}

std::vector<wlcorderdefn> wlclines(const StringList& list) {
  std::vector<wlcorderdefn> lines(list.size());
  for (size_t i = 0; i < list.size(); ++i) lines[i].wlcdecode(list[i]);
  return lines;
}

std::string twodecimals(const std::string& value) {
  return dotdecimal(hundredthstostr(strtohundredths(value)));
}

// Asks until an account is given; a cancel, or blank answers that go on
// (an unattended run answers blank), give up.
bool askaccount(std::string& account) {
  for (int asked = 0; asked < 3; ++asked) {
    std::string value;
    if (!showinputquery(value, "Account", "Account not set")) return false;
    if (!trimstr(value).empty()) {
      account = trimstr(value);
      return true;
    }
  }
  return false;
}

}  // namespace

int TEDIobj::nextrecordid() {
  const std::string file = session_.filesfolder() + "recno.txt";
  int counter = 0;
  try {
    TIniFile ini(file);
    counter = ini.ReadInteger("Data", "Recordid", 0) + 1;
    ini.WriteInteger("Data", "Recordid", counter);
  } catch (const EIniFileException& e) {
    session_.addsessionlog(std::string("Order number not kept: ") + e.what());
  }
  return counter;
}

bool TEDIobj::makecsefile(const std::string& ordno, const std::string& enteredyymmdd,
                          const usersessiondefn& us, bool fullmode, std::string& filename,
                          const StringList& /*pricelist*/) {
  tInputdefn& inp = session_.inp;
  if (trimstr(inp.cusno).empty()) {
    std::string account;
    if (!askaccount(account)) return false;
    inp.cusno = account;
    session_.addsessionlog("Manual CSE account number entered " + account);
  }
  const std::string account = accounttext(us, inp);
  StringList lines;
  lines.push_back(joinfields({"0", account, trimstr(ordno + " " + inp.jobreference),
                              formatlocaldateyy(enteredyymmdd, true),
                              formathhmmss(enteredyymmdd.size() > 6 ? enteredyymmdd.substr(6, 4) : ""),
                              "S"}));
  const Addressdefn& del = session_.DelAddress;
  if (!del.FirstName.empty() || !del.LastName.empty()) lines.push_back(joinfields({"2", del.AddressEncode()}));
  const Addressdefn& inv = session_.InvAddress;
  if (!inv.FirstName.empty() || !inv.LastName.empty()) lines.push_back(joinfields({"3", inv.AddressEncode()}));
  if (!trimstr(inp.reqsell).empty()) lines.push_back(joinfields({"4", inp.reqsell}));
  const std::vector<wlcorderdefn> items = wlclines(session_.wholesalelist);
  int number = 0;
  for (const wlcorderdefn& w : items) {
    std::vector<std::string> fields{"5", std::to_string(++number), w.inpatient,
                                    std::to_string(strtointsafe(w.inqty)), w.inopccode, w.inprodcode};
    if (w.ineye == "A") {
      fields.insert(fields.end(), {w.india, w.insph, w.incyl});
    } else {
      fields.insert(fields.end(), {std::to_string(strtointrounded(w.india)), twodecimals(w.insph),
                                   twodecimals(w.incyl)});
    }
    fields.push_back(w.ineye);
    if (w.ineye != "F") fields.push_back(w.ineye == "C" ? "C" : "S");
    lines.push_back(joinfields(fields));
  }
  lines.push_back(joinfields({"9", std::to_string(items.size())}));
  // The name of a wholesale order is made of the customer and the second:
  // another order's file of that second is kept.
  const bool timed = fullmode && filename.empty() && inp.ordertypecode == "31";
  std::string name = filename.empty() ? GetEDIFilename(-1) : filename;
  if (!fullmode) name = heldname(name, inp.cusno, ordno, ".holdcse");
  if (timed) {
    session_.addsessionloglist(leftorderlines(folderof(name)));
    std::string error;
    const Saved saved = savewholesalefile(lines, name, error);
    if (saved == Saved::written) {
      filename = name;
      return true;
    }
    filename.clear();
    // Sent again, an order the supplier may have would come twice.
    session_.addsessionlog(saved == Saved::maybegiven ? "CSE file may have been given its name: " + error +
                                                            "; see whether the supplier has the order before "
                                                            "sending it again"
                                                      : "CSE file not written: " + error);
    return false;
  }
  filename = name;
  if (!savelisttofile(lines, name)) {
    session_.addsessionlog("CSE file not written: " + name);
    return false;
  }
  return fileexists(name);
}

bool TEDIobj::makemaxfile(const std::string& ordno, const std::string& enteredyymmdd,
                          const usersessiondefn& us, bool fullmode, std::string& filename) {
  const tInputdefn& inp = session_.inp;
  const std::string account = accounttext(us, inp);
  const std::string number = ordno.empty() ? counterordernumber(account, nextrecordid()) : ordno;
  StringList lines;
  lines.push_back(joinfields({number, account + " " + inp.jobreference, number,
                              formatlocaldateyyyy(enteredyymmdd, true), account, us.UserName, "",
                              "", "", us.UserAddress1, us.UserAddress2, us.UserAddress4}));
  bool numericopc = false;
  for (const std::string& line : session_.wholesalelist) {
    wholesaledetaildefn w;
    w.wholesaledecode(line);
    numericopc = numericopc || isnumericstr(w.inopc);
    lines.push_back(joinfields({std::to_string(strtointsafe(w.inqty)), w.inopc,
                                w.indescrip + " " + w.indetail}));
  }
  std::string name = filename.empty() ? GetEDIFilename(-1) : filename;
  name = fullmode ? withextension(name, ".ang") : heldname(name, inp.cusno, number, ".holdang");
  filename = name;
  if (numericopc && !savelisttofile(lines, name)) {
    session_.addsessionlog("MAX file not written: " + name);
  }
  return false;
}

bool TEDIobj::makelucasfile(const std::string& ordno, const std::string& enteredyymmdd,
                            const usersessiondefn& us, bool /*fullmode*/, std::string& filename) {
  const tInputdefn& inp = session_.inp;
  if (ordno.empty()) nextrecordid();
  const std::string entered = "20" + enteredyymmdd.substr(0, 6);
  std::string head = "01" + fitcolumns("LUCAS_EUR", 15) + fitcolumns(us.Labname, 15) +
                     fitcolumns(inp.jobreference, 20) + fitcolumns(inp.cusno, 15) +
                     fitcolumns(entered, 8) + fitcolumns(entered, 8) + fitcolumns("NORNN", 5);
  head = fitcolumns(head, 126) + "NNN";
  StringList lines{fitcolumns(head, 274)};
  bool missingopc = false;
  int number = 0;
  for (const wlcorderdefn& w : wlclines(session_.wholesalelist)) {
    missingopc = missingopc || trimstr(w.inopccode).empty();
    lines.push_back("10" + inttostr4digits(number++) + fitcolumns(w.inopccode, 10) +
                    fitcolumns(padzeros(w.inqty, 5), 5));
  }
  std::string name = filename.empty() ? GetEDIFilename(-1) : filename;
  name = withextension(name, missingopc ? ".checktxt" : ".txt");
  filename = name;
  if (!savelisttofile(lines, name)) session_.addsessionlog("Lucas file not written: " + name);
  return false;
}

bool TEDIobj::makeczvwholesalefile(const std::string& ordno, const std::string& /*enteredyymmdd*/,
                                   const usersessiondefn& us, bool /*fullmode*/,
                                   std::string& filename) {
  const tInputdefn& inp = session_.inp;
  std::string number = ordno, counter;
  if (ordno.empty()) {
    const int id = nextrecordid();
    number = counterordernumber(accounttext(us, inp), id);
    counter = padzeros(std::to_string(id), 6);
  }
  const StringList head{"A/C Number:" + inp.cusno + "  " + us.UserLabreference, "Name:" + us.UserName,
                        "Order id:" + number, "Reference:" + inp.jobreference};
  struct Kind {
    const char* letter;
    StringList csv, body;
    int total = 0;
  } finished{"F", {}, head}, semi{"S", {}, head};
  finished.body.push_back("Finished lenses");
  semi.body.push_back("Semi-finished lenses");
  for (const wlcorderdefn& w : wlclines(session_.wholesalelist)) {
    Kind& kind = w.ineye == "F" ? finished : semi;
    kind.csv.push_back(linebreakstoblanks(w.inopccode + "," + w.inqty));
    const std::string description =
        w.indescrip + " " + w.india + " " + w.insph + " " + w.incyl + " " + w.ineye;
    kind.body.push_back(linebreakstoblanks(padleftwith(w.inqty, 6, ' ') + "  " + w.inopccode + "  " +
                                description + "   " + w.inpatient));
    kind.total += strtointsafe(w.inqty);
  }
  const std::string folder = folderof(GetEDIFilename(-1));
  std::string written;
  for (Kind* kind : {&semi, &finished}) {
    if (kind->total == 0) continue;
    const std::string stem =
        JoinPath(folder, kind->letter + todayddmmyy().substr(0, 4) + counter);
    kind->body.push_back("Total:" + std::to_string(kind->total));
    if (!savelisttofile(kind->csv, stem + ".csv") || !savelisttofile(kind->body, stem + ".body")) {
      session_.addsessionlog("CZV file not written: " + stem);
    }
    written = stem + ".csv";
  }
  filename = written;
  return false;
}

bool TEDIobj::makeopcfile(const std::string& ordno, const std::string& /*enteredyymmdd*/,
                          const std::string& cusno, const usersessiondefn& /*usersessiondata*/,
                          bool /*fullmode*/, std::string& filename) {
  StringList lines{"FSTDA01+", linebreakstoblanks("C" + cusno + "+"), "D" + todayddmmyyyy() + "+",
                   linebreakstoblanks("P" + ordno + "+")};
  int total = 0;
  for (const wlcorderdefn& w : wlclines(session_.wholesalelist)) {
    if (!w.inpatient.empty()) lines.push_back(linebreakstoblanks("T" + w.inpatient + "+"));
    if (!trimstr(w.inopccode).empty()) {
      lines.push_back(linebreakstoblanks("N" + trimstr(w.inopccode) + "+"));
    } else {
      lines.push_back(linebreakstoblanks("N" + w.inprodcode + ":" + w.india + ":" + w.insph + ":" + w.incyl +
                              ":" + w.ineye + "+"));
    }
    lines.push_back(linebreakstoblanks("Q" + trimstr(w.inqty) + "+"));
    total += strtointsafe(w.inqty);
  }
  lines.push_back("X" + std::to_string(total) + "+");
  filename = withextension(GetEDIFilename(-1), ".opc");
  if (!savelisttofile(lines, filename)) session_.addsessionlog("OPC file not written: " + filename);
  return false;
}

}  // namespace brevanth
