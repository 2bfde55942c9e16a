/*
 * Keeps the returns of jobs in the returns table and the code and name lists that describe them.
 * OpenReturn opens the table, reads the switch between built-in and laboratory lists, and then
 * loads the four lists, each a pair of parallel lists where position i holds one code and its
 * name. Each load also notes whether its list really was read, and the save methods refuse a list
 * that was not, so that a failed read cannot overwrite stored settings. The table object belongs
 * to the application and has one current record and row set, which the methods here share and
 * replace.
 */
#include "operations/orders/returnobj.h"

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <system_error>

#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "operations/common/opentable.h"
#include "operations/common/serverquery.h"
#include "operations/orders/reasoncodes.h"
#include "orderdb/vocabularies.h"
#include "platform/asciicase.h"
#include "platform/atomicfile.h"
#include "platform/sqlidentifier.h"
#include "recordtables/jardatabase.h"
#include "recordtables/tables/returns.h"
#include "recordtables/tables/settings.h"
#include "recordtables/zydataapp.h"
#include "recordtables/zyfolders.h"

namespace brevanth {

namespace {

// How many taken line numbers one Addreturn steps over before it gives up.
constexpr int kLineTries = 20;

// Pairs of code and name, used by loadnontol when the settings hold no such group or there is no
// settings object.
constexpr std::pair<const char*, const char*> kNontol[] = {
    {"NK", "N/K"},      {"ESSI", "ESSILOR"}, {"HOYA", "HOYA"},   {"ZEIS", "ZEISS"},       {"NIKO", "NIKON"},
    {"SEIK", "SEIKO"},  {"SHAM", "SHAMIR"},  {"KODA", "KODAK"},  {"SIGN", "SIGNET"},      {"RODE", "RODENSTOCK"},
    {"NORV", "NORVILLE"}, {"WLC", "WLC"},    {"JAI", "JAI KUDO"}, {"YOUN", "YOUNGERS"}};

// Gives the first match, so of codes differing only in ASCII case the earlier one is found; -1
// means none.
int indexnocase(const StringList& list, const std::string& text) {
  for (size_t i = 0; i < list.size(); ++i)
    if (asciiequalnocase(list[i], text)) return static_cast<int>(i);
  return -1;
}

// An unknown code is returned unchanged, so a return with a code since removed from the list still
// shows something. The size test covers a name list shorter than its code list.
std::string namefor(const StringList& codes, const StringList& names, const std::string& code) {
  const int at = indexnocase(codes, code);
  return at >= 0 && static_cast<size_t>(at) < names.size() ? names[at] : code;
}

// Unlike namefor, an unknown name gives an empty text, so a caller can tell that there is no code
// for it.
std::string codefor(const StringList& codes, const StringList& names, const std::string& name) {
  const int at = indexnocase(names, name);
  return at >= 0 && static_cast<size_t>(at) < codes.size() ? codes[at] : std::string();
}

// Both lists in the order of the codes.
void sortbycode(StringList& codes, StringList& names) {
  // Sorts positions and not the texts, so that one order can be applied to both lists: codes "B",
  // "a" give the order 1, 0, and each name moves with its code.
  std::vector<size_t> order(codes.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return asciilowercase(codes[a]) < asciilowercase(codes[b]);
  });
  StringList c, n;
  for (size_t i : order) {
    c.push_back(codes[i]);
    // A missing name becomes empty, so both lists come out with as many entries as there are
    // codes.
    n.push_back(i < names.size() ? names[i] : std::string());
  }
  codes = std::move(c);
  names = std::move(n);
}

// Asks for each number from 1 to 255 and appends those with a text; the caller clears the lists
// first.
void loadfixed(std::string (*text)(int), StringList& codes, StringList& names) {
  for (int k = 1; k <= 255; ++k) {
    const std::string name = text(k);
    // A text equal to the number itself is the look-up's sign for a gap.
    if (trimstr(name).empty() || name == std::to_string(k)) continue;
    // Four digits make text order agree with number order: "0020" sorts before "0100", while "20"
    // would sort after "100".
    codes.push_back(padzeros(std::to_string(k), 4));
    names.push_back(name);
  }
}

// A zero eye gives an empty text, so no null character gets into the joined line.
std::string eyetext(char32_t eye) {
  std::string text;
  if (eye != 0) appendcodepoint(text, eye);
  return text;
}

}  // namespace

tReturnObj::tReturnObj(zydataapp* owner) : callingobj(owner) {}
tReturnObj::~tReturnObj() = default;

// The application given at construction wins over the global one; both may be null, so callers
// test the result.
zydataapp* tReturnObj::app() const { return callingobj ? callingobj : zyapp; }

// The lists are loaded even when the table could not be opened, so names can still be looked up
// then.
void tReturnObj::OpenReturn(const std::string& userid) {
  zydataapp* a = app();
  if (a && !a->dbobj && !a->Returnobj) {
    a->addopenlog("Open failed returns: the business database is not open");
  } else if (a && !a->dbobj) {
    // Without a database, a table object that already exists is used as it is, and its own state
    // decides whether returns count as open.
    ReturnOpened = a->Returnobj->TableOpen;
  } else if (a) {
    ReturnOpened = openbusinesstable(*a, a->Returnobj, "returns", &tzyreturn::createreturntable,
                                     [a](const std::string& line) { a->addopenlog(line); });
    a->returnopened = ReturnOpened;
  }
  OperatorID = userid;
  tzysettings* s = zysettingsobj();
  // Starting from "1" makes the built-in lists the choice when there is no settings object to ask.
  std::string fixed = "1";
  // Must be settled before loaddepartments and loadreasons, which take over both this flag and the
  // switch. Having no settings object counts as read, since there is then no stored choice to
  // miss.
  fixedread = !s || readcame(readid(s, "Usefixedreasons", fixed));
  if (!fixedread) loglist.push_back("Usefixedreasons was not read: " + zylayererror());
  Usefixedreasons = trimstr(fixed) == "1";
  loaddepartments();
  loadreasons();
  loadmachines();
  loadnontol();
}

// Does nothing unless OpenReturn succeeded; otherwise it closes and frees the application's table
// object, so other users of that object lose it too.
void tReturnObj::CloseReturn() {
  if (!ReturnOpened) return;
  zydataapp* a = app();
  if (a && a->Returnobj) {
    a->Returnobj->close();
    a->Returnobj.reset();
  }
  ReturnOpened = false;
}

// Gives 1 for a job without returns and the last row's line number plus one otherwise. 0 means the
// rows could not be read, which Addreturn must not mistake for a first line.
int32_t tReturnObj::findnextlineno(int32_t ajobnum) {
  zydataapp* a = app();
  if (!a || !a->Returnobj) return 0;
  tzyreturn& t = *a->Returnobj;
  const int32_t rows = t.readreturnsforajob(std::to_string(ajobnum));
  if (rows < 0) return 0;
  if (rows == 0 || !t.gotolast()) return 1;
  t.readdata();
  return t.d.lineno + 1;
}

// The result says whether the question was answered, and `taken` is the answer. It needs an open
// table object, and its query replaces the rows loaded in it.
bool tReturnObj::linetaken(const std::string& key, bool& taken) {
  tzyreturn& t = *app()->Returnobj;
  if (!runonserver(t, "select * from " + quoteidentifier(t.tablename) + " where `Key1` = " + zysqlliteral(key)))
    return false;
  taken = t.numberofrecords() > 0;
  return true;
}

// A line number above zero is the caller's choice and gets one attempt; zero or less asks for the
// next free number, with further attempts if another program takes it first.
bool tReturnObj::Addreturn(returndefn& RD) {
  zydataapp* a = app();
  if (!a || !a->Returnobj) return false;
  tzyreturn& t = *a->Returnobj;
  const bool numbered = RD.lineno <= 0;
  if (numbered) {
    // Lines that could not be read are no word that the job has none.
    const int32_t next = findnextlineno(RD.jobnum);
    if (next <= 0) return false;
    RD.lineno = next;
  }
  for (int tries = 0;; ++tries) {
    // Copied again on each round, because the checks after a failed add read other rows through
    // the same table object.
    t.d = RD;
    if (t.adddata()) break;
    // tries starts at 0, so the 20th failed add ends the loop.
    if (!numbered || tries + 1 >= kLineTries) return false;
    // Only a line another program took meanwhile moves the return on: any
    // other failure (a lost link, a refusal) is the return's, and the
    // layer's error says which.
    bool taken = false;
    if (!linetaken(RD.makekey(), taken) || !taken) return false;
    const int32_t next = findnextlineno(RD.jobnum);
    if (next <= 0) return false;
    // Guarantees progress even if the fresh read still shows the old last line: with 3 taken, an
    // answer of 3 moves on to 4, and an answer of 6 goes to 6.
    RD.lineno = std::max(next, RD.lineno + 1);
  }
  // Hands back the record as the table object holds it after the add, including the line number
  // used.
  RD = t.d;
  return true;
}

// Appends one text per group of neighbouring rows with the same Rejected value. The result counts
// table rows, not texts added; -1 means the returns could not be read, and a null list gives 0
// without a read.
int32_t tReturnObj::getreturnsforajob(int32_t ajobnum, StringList* alist) {
  zydataapp* a = app();
  if (!alist) return 0;
  if (!a || !a->Returnobj) return -1;
  tzyreturn& t = *a->Returnobj;
  // Returns that could not be read are no word that the job has none.
  const int32_t rows = t.readreturnsforajob(std::to_string(ajobnum));
  if (rows <= 0) return rows < 0 ? -1 : 0;
  std::string lastrejected;
  bool more = t.gotofirst();
  for (int32_t row = 0; more; ++row) {
    t.readdata();
    // Row 0 opens an entry even if its Rejected value is empty and so equals the initial
    // lastrejected.
    if (row == 0 || t.d.Rejected != lastrejected) {
      alist->push_back(joindelimited({formatlocaldateyy(t.d.Rejected.substr(0, 6), true),
                                      getdepartmentname(t.d.Departmentcode), getreasonname(t.d.Reasoncode),
                                      eyetext(t.d.Eye)},
                                     ','));
    } else if (!alist->empty()) {
      // The eye is the last field, so another can simply be appended: rows for R and L with one
      // Rejected value give a single entry ending in "RL". Its department and reason are those of
      // the group's first row.
      alist->back() += eyetext(t.d.Eye);
    }
    lastrejected = t.d.Rejected;
    more = t.gotonext();
  }
  return rows;
}

std::string tReturnObj::getdepartmentname(const std::string& acode) const {
  return namefor(departmentcodelist, departmentnamelist, acode);
}
std::string tReturnObj::getreasonname(const std::string& acode) const {
  return namefor(reasoncodelist, reasonnamelist, acode);
}
std::string tReturnObj::getmachinename(const std::string& acode) const {
  return namefor(machinecodelist, machinenamelist, acode);
}
std::string tReturnObj::getnontolname(const std::string& acode) const {
  return namefor(nontolcodelist, nontolnamelist, acode);
}
std::string tReturnObj::getdepartmentcode(const std::string& aname) const {
  return codefor(departmentcodelist, departmentnamelist, aname);
}
std::string tReturnObj::getreasoncode(const std::string& aname) const {
  return codefor(reasoncodelist, reasonnamelist, aname);
}
std::string tReturnObj::getmachinecode(const std::string& aname) const {
  return codefor(machinecodelist, machinenamelist, aname);
}
std::string tReturnObj::getnontolcode(const std::string& aname) const {
  return codefor(nontolcodelist, nontolnamelist, aname);
}
// Remembers each department whose latest read failed, so savemachinesfordepartment can refuse it;
// a later successful read lifts the block. Keys are upper-cased so that the spelling of the code
// does not matter.
treadanswer tReturnObj::readmachinesfordepartment(const std::string& acode, std::string& machines) {
  const treadanswer read = readid(zysettingsobj(), "_DEPTMACH" + acode, machines);
  if (readcame(read))
    machinesnotread.erase(uppercasestr(acode));
  else
    machinesnotread.insert(uppercasestr(acode));
  return read;
}
// An empty result can mean no machines or a failed read; callers that must tell them apart use
// readmachinesfordepartment.
std::string tReturnObj::getmachinesfordepartment(const std::string& acode) {
  std::string machines;
  if (readmachinesfordepartment(acode, machines) == treadanswer::notread)
    loglist.push_back("The machines of department " + acode + " were not read: " + zylayererror());
  return machines;
}
std::string tReturnObj::getordertypename(int acode) { return ordertypetostr(acode); }

void tReturnObj::loaddepartments() {
  departmentcodelist.clear();
  departmentnamelist.clear();
  // The built-in lists shown for a switch not read may not be the
  // laboratory's lists: saved, they would replace its own.
  departmentsread = fixedread;
  if (Usefixedreasons) {
    loadfixed(&departmenttext, departmentcodelist, departmentnamelist);
  } else {
    StringList codes, names;
    // Read into local lists first because the group also brings rows that must be filtered out.
    // Codes arrive without the "_DEPT" prefix, so a "_DEPTMACH" row shows up with a code beginning
    // "MACH".
    departmentsread = readcame(findmatchingid(zysettingsobj(), "_DEPT", &codes, &names));
    // "_DEPTMACH" rows hold the machines of a department, not a department.
    for (size_t i = 0; i < codes.size() && i < names.size(); ++i) {
      if (asciistartsnocase(codes[i], "MACH") || asciistartsnocase("MACH", codes[i])) continue;
      departmentcodelist.push_back(codes[i]);
      departmentnamelist.push_back(names[i]);
    }
  }
  if (sortreasonlists) sortbycode(departmentcodelist, departmentnamelist);
}

void tReturnObj::loadreasons() {
  reasoncodelist.clear();
  reasonnamelist.clear();
  reasonsread = fixedread;
  if (Usefixedreasons)
    loadfixed(&reasontext, reasoncodelist, reasonnamelist);
  else
    reasonsread = readcame(findmatchingid(zysettingsobj(), "_REAS", &reasoncodelist, &reasonnamelist));
  if (sortreasonlists) sortbycode(reasoncodelist, reasonnamelist);
  // The report says which reasons were loaded: of a list not read it keeps
  // the last one that was.
  if (!reasonsread) {
    // Built-in reasons standing in for an unread switch end here too: they are in the lists, but
    // the report is not rewritten.
    loglist.push_back("The reasons were not read: " + zylayererror());
    return;
  }

  const std::string folder = zyfilesfolder + "reports/";
  // The error code form keeps a folder failure from throwing; if the folder is missing, the write
  // below fails and is logged.
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::string text;
  for (size_t i = 0; i < reasoncodelist.size() && i < reasonnamelist.size(); ++i)
    text += reasoncodelist[i] + "=" + reasonnamelist[i] + "\r\n";
  std::string error;
  if (!WriteFileAtomic(folder + "reasoncodesloaded.txt", text, &error)) loglist.push_back(error);
}

void tReturnObj::loadmachines() {
  // Set first, so that without a settings object the list counts as not read.
  machinesread = false;
  if (!zysettingsobj()) return;
  machinesread = readcame(findmatchingid(zysettingsobj(), "_MACHINE", &machinecodelist, &machinenamelist));
  if (sortreasonlists) sortbycode(machinecodelist, machinenamelist);
}

void tReturnObj::loadnontol() {
  nontolcodelist.clear();
  nontolnamelist.clear();
  nontolread = false;
  if (tzysettings* s = zysettingsobj()) {
    const treadanswer read = findmatchingid(s, "_NTOL", &nontolcodelist, &nontolnamelist);
    // Reaching the built-in list with a settings object means the answer was "none"; both a found
    // group and a failed read leave before it.
    nontolread = readcame(read);
    // The built-in list stands for a group that is not there, never for
    // one not read: saved, it would replace the laboratory's own.
    if (read != treadanswer::none) return;
  }
  nontolnamelist.clear();
  for (const auto& [code, name] : kNontol) {
    nontolcodelist.push_back(code);
    nontolnamelist.push_back(name);
  }
}

// Works in a fixed order: read the machines, save the departments, write the machines back. If the
// first step fails, nothing has been changed yet.
bool tReturnObj::savedepartments() {
  tzysettings* s = zysettingsobj();
  if (!s) return false;
  if (!departmentsread) return refuselistnotread(s, "departments");
  // The "_DEPT" rows include the machines of each department ("_DEPTMACH"),
  // which the list does not hold: they are written back after it.
  StringList machcodes, machlists;
  if (!readcame(findmatchingid(s, "_DEPTMACH", &machcodes, &machlists))) {
    // Saving the list would delete machines it could not write back.
    const std::string message = "The departments were not saved, their machines could not be read: " + zylayererror();
    s->Quicklog(message);
    zyseterror(10, message);
    return false;
  }
  // Written back also after a list save that failed: it may have deleted them.
  const bool saved = s->setmatchingid("_DEPT", &departmentcodelist, &departmentnamelist);
  std::string lost;
  for (size_t i = 0; i < machcodes.size() && i < machlists.size(); ++i) {
    // Goes on after a failure, so one bad row does not cost the others. The message names each
    // lost department with its machines and the error, enough to enter them again by hand.
    if (!s->setid("_DEPTMACH" + machcodes[i], machlists[i]))
      lost += (lost.empty() ? "" : ", ") + machcodes[i] + " (" + machlists[i] + ": " + zylayererror() + ")";
  }
  // With all machines back in place, the result is that of the department list itself.
  if (lost.empty()) return saved;
  const std::string message = "The machines of " + lost + " were not stored";
  s->Quicklog(message);
  zyseterror(10, message);
  return false;
}
bool tReturnObj::savereasons() {
  tzysettings* s = zysettingsobj();
  if (!s) return false;
  if (!reasonsread) return refuselistnotread(s, "reasons");
  return s->setmatchingid("_REAS", &reasoncodelist, &reasonnamelist);
}
bool tReturnObj::savemachines() {
  tzysettings* s = zysettingsobj();
  if (!s) return false;
  if (!machinesread) return refuselistnotread(s, "machines");
  return s->setmatchingid("_MACHINE", &machinecodelist, &machinenamelist);
}
bool tReturnObj::savenontol() {
  tzysettings* s = zysettingsobj();
  if (!s) return false;
  if (!nontolread) return refuselistnotread(s, "non-tolerance suppliers");
  return s->setmatchingid("_NTOL", &nontolcodelist, &nontolnamelist);
}
// The parameter machinecodelist hides the member of the same name: what is stored is the caller's
// text for this one department, not the loaded machine list.
bool tReturnObj::savemachinesfordepartment(const std::string& departmentcode, const std::string& machinecodelist) {
  tzysettings* s = zysettingsobj();
  if (!s) return false;
  // Only a failed latest read blocks the save; a department not asked about before can be stored
  // directly.
  if (machinesnotread.count(uppercasestr(departmentcode)) != 0)
    return refuselistnotread(s, "machines of department " + departmentcode);
  return s->setid("_DEPTMACH" + departmentcode, machinecodelist);
}

}  // namespace brevanth
