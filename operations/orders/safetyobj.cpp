/*
 * Turns the lines of XFR and EDI order files into safety data lists and looks after the table
 * object in which stored rows are read back. Both decoders yield the same name=value form, so the
 * recording code takes either list without knowing its source. The table object belongs to
 * zydataapp and is shared: opening fills it, closing stores what is pending and releases it, and a
 * read leaves the row in its record, where readsafetydata and recordorder pick it up straight
 * after the call.
 */
#include "operations/orders/safetyobj.h"

#include <exception>

#include "foundation/conversions.h"
#include "foundation/linebreaks.h"
#include "foundation/listfiles.h"
#include "operations/common/opentable.h"
#include "operations/common/serverquery.h"
#include "platform/atomicfile.h"
#include "platform/codepage.h"
#include "platform/sqlidentifier.h"
#include "recordtables/jardatabase.h"
#include "recordtables/tables/safety.h"
#include "recordtables/zydataapp.h"

namespace brevanth {

// The order here is the order of the list decodeediorder gives. The spellings must match what
// addfields builds from prefix and field name, such as "Del" + "Add1", or the two file kinds would
// give different names.
const std::string_view kSafetyNames[35] = {
    "Delname", "DelAdd1", "DelAdd2", "DelAdd3", "Delzip",  "Deltele", "Delcusno",                      //
    "Invname", "InvAdd1", "InvAdd2", "InvAdd3", "Invzip",  "Invtele", "Invcusno",                      //
    "Optname", "OptAdd1", "OptAdd2", "OptAdd3", "Optzip",  "Opttele", "Optcusno",                      //
    "ExamA",   "ExamB",   "DispA",   "DispB",                                                          //
    "Patient", "Patref1", "Patref2", "Ordno",   "Payable",                                             //
    "Charge1", "Charge2", "Charge3", "Charge4", "Charge5"};

namespace {

// In the tables below each field starts where the one before ends, from column 9 on: 9 + 30 = 39,
// 39 + 30 = 69. A changed length therefore moves every later column.
struct hfield {
  std::string_view name;
  size_t column;  // 1-based
  size_t length;
};

// The fields of each "H" record group; the address groups share columns.
constexpr hfield kAddressColumns[] = {{"name", 9, 30},  {"Add1", 39, 30}, {"Add2", 69, 30}, {"Add3", 99, 30},
                                      {"zip", 129, 10}, {"tele", 139, 20}, {"cusno", 159, 6}};
constexpr hfield kAmountColumns[] = {{"ExamA", 9, 7}, {"ExamB", 16, 7}, {"DispA", 23, 7}, {"DispB", 30, 7}};
constexpr hfield kPatientColumns[] = {
    {"Patient", 9, 30}, {"Patref1", 39, 12}, {"Patref2", 51, 12}, {"Ordno", 63, 8}, {"Payable", 71, 30}};
constexpr hfield kChargeColumns[] = {
    {"Charge1", 9, 7}, {"Charge2", 16, 7}, {"Charge3", 23, 7}, {"Charge4", 30, 7}, {"Charge5", 37, 7}};

// The line's fields of one record; an XFR line is single-byte text.
template <size_t N>
void addfields(std::string_view line, const hfield (&fields)[N], std::string_view prefix, StringList& list) {
  for (const hfield& f : fields) {
    // A line may end early: fields beyond its end are skipped, and one cut short gives what is
    // there. Without the test, substr would throw for a start past the end.
    if (line.size() < f.column) continue;
    // Cut before converting: the columns count single bytes, and UTF-8 would shift every field
    // after an accented letter.
    const std::string value = trimstr(AnsiToUtf8(line.substr(f.column - 1, f.length)));
    if (!value.empty()) list.push_back(std::string(prefix) + std::string(f.name) + "=" + value);
  }
}

void addhrecord(std::string_view line, StringList& list) {
  // Index 7 exists because decodexfr drops shorter lines first.
  switch (line[7]) {
    case '1': addfields(line, kAddressColumns, "Del", list); break;
    case '2': addfields(line, kAddressColumns, "Inv", list); break;
    case '3': addfields(line, kAddressColumns, "Opt", list); break;
    case '4': addfields(line, kAmountColumns, "", list); break;
    case '5': addfields(line, kPatientColumns, "", list); break;
    case '6': addfields(line, kChargeColumns, "", list); break;
    default: break;  // no group of the safety data
  }
}

}  // namespace

tSafetyObj::tSafetyObj(zydataapp* owner) : callingobj(owner) {}

tSafetyObj::~tSafetyObj() = default;

zydataapp* tSafetyObj::app() const { return callingobj ? callingobj : zyapp; }

void tSafetyObj::OpenSafety(const std::string& userid) {
  OperatorID = userid;
  zydataapp* a = app();
  if (!a) return;
  if (!a->dbobj) {
    // Without the database, a table object that is already there still counts; only its absence is
    // logged.
    if (!a->SafetytableObj) a->addopenlog("Open failed safety: the business database is not open");
    SafetyOpened = a->SafetytableObj && a->SafetytableObj->TableOpen;
    return;
  }
  SafetyOpened = openbusinesstable(*a, a->SafetytableObj, "safety", &tzysafety::createsafetytable,
                                   [a](const std::string& line) { a->addopenlog(line); });
  a->safetyopened = SafetyOpened;
}

void tSafetyObj::CloseSafety() {
  if (!SafetyOpened) return;
  zydataapp* a = app();
  if (a && a->SafetytableObj) {
    // Stored before the close, since the object is gone afterwards; a failure is logged and the
    // close goes on.
    if (!a->SafetytableObj->forceflush()) a->addopenlog("safety not stored at close: " + zylayererror());
    a->SafetytableObj->close();
    a->SafetytableObj.reset();
  }
  SafetyOpened = false;
}

bool tSafetyObj::flush() {
  zydataapp* a = app();
  if (!a) return true;
  return flushbusinesstables({a->SafetytableObj.get()}, [a](const std::string& line) { a->addopenlog(line); });
}

void tSafetyObj::decodexfr(const std::string& afilename, StringList* safetydatalist, StringList* newxfrlist) {
  if (!safetydatalist || !newxfrlist) return;
  safetydatalist->clear();
  newxfrlist->clear();
  std::string bytes;
  if (!ReadFileBytes(afilename, bytes)) return;
  foreachline(bytes, [&](std::string_view line) {
    if (line.size() < 8) return;
    if (line[6] == 'H')
      addhrecord(line, *safetydatalist);
    else
      newxfrlist->emplace_back(line);
  });
}

void tSafetyObj::decodeediorder(const std::string& afilename, StringList* safetydatalist, StringList& edilist) {
  if (!safetydatalist) return;
  safetydatalist->clear();
  edilist.clear();
  loadlistfromfile(edilist, afilename);
  for (std::string_view name : kSafetyNames) {
    std::string value;
    if (findnamevalue(edilist, name, value) && !value.empty())
      safetydatalist->push_back(std::string(name) + "=" + value);
  }
}

std::string tSafetyObj::convertsourceordno(std::string_view aordno) {
  if (!aordno.empty() && aordno[0] >= 'A' && aordno[0] <= 'Z')
    return std::to_string(aordno[0] - 'A' + 10) + std::string(aordno.substr(1, 4));
  return std::string(aordno.substr(0, 5));
}

treadanswer tSafetyObj::readsafety(int32_t anum) {
  zydataapp* a = app();
  tzysafety* t = a ? a->SafetytableObj.get() : nullptr;
  if (!t) return treadanswer::notread;
  if (!runonserver(*t, "select * from " + quoteidentifier(t->tablename) + " where `Jobnum` = " + std::to_string(anum)))
    return treadanswer::notread;
  // Only a query that succeeded may answer none, because recordorder adds a new row on that
  // answer.
  if (t->numberofrecords() == 0) return treadanswer::none;
  // Rows that came but could not be walked are no job without a row.
  return t->gotofirst() && t->readdata() ? treadanswer::found : treadanswer::notread;
}

treadanswer tSafetyObj::readsafetydata(int32_t anum, StringList* adatalist) {
  const treadanswer row = readsafety(anum);
  if (adatalist) {
    // Found implies that the application and its table exist, so neither is tested again.
    if (row == treadanswer::found)
      splitdelimited(app()->SafetytableObj->d.safetydata, *adatalist, '|');
    else
      adatalist->clear();
  }
  return row;
}

}  // namespace brevanth
