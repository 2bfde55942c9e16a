/*
 * Keeps one record in memory as text values addressed by field number, and converts them to and
 * from typed values. Every typed getter and putter goes through getfield or putfield, so the open
 * check and the bounds rules live there alone. Both depend on inuse, which the base open leaves
 * untouched. Failures go to the session's shared error record instead of being thrown.
 * tdrsjartable builds on this with an open that always answers false and moves that read no data.
 */
#include "recordtables/jartable.h"

#include <fmt/format.h>

#include "foundation/conversions.h"
#include "recordtables/jarsession.h"

namespace brevanth {

tjartable::tjartable() { createlists(); }

tjartable::~tjartable() = default;

void tjartable::createlists() {
  fieldnames.clear();
  fieldvalues.clear();
  indexnames.clear();
  indexvalues.clear();
  indexvaluelist.clear();
  keylist.clear();
  listsexist_ = true;
}

// Clears the lists as well as the flag; setkeylist then ignores keys until createlists runs again.
void tjartable::freelists() {
  createlists();
  listsexist_ = false;
}

bool tjartable::open(const std::string& pdatabasename, const std::string& ptablename) {
  databasename = pdatabasename;
  tablename = ptablename;
  jarsession().log("Open " + pdatabasename + " " + ptablename);
  return true;
}

void tjartable::close() {
  jarsession().log("Close " + tablename);
  freelists();
  paradoxtable = false;
  inuse = false;
}

// Records error 7 on a closed table, but an earlier error not yet cleared stays the one reported.
bool tjartable::checkopen() {
  if (inuse) return true;
  jarsession().jarerror->seterror(7, "Table is not active");
  return false;
}

void tjartable::setkeylist(const std::vector<std::string>& keys) {
  if (!listsexist_) return;
  keylist = keys;
}

void tjartable::setkeys(const std::string& k1) { setkeylist({k1}); }
void tjartable::setkeys(const std::string& k1, const std::string& k2) { setkeylist({k1, k2}); }
void tjartable::setkeys(const std::string& k1, const std::string& k2, const std::string& k3) {
  setkeylist({k1, k2, k3});
}
void tjartable::setkeys(const std::string& k1, const std::string& k2, const std::string& k3,
                        const std::string& k4) {
  setkeylist({k1, k2, k3, k4});
}
void tjartable::setkeys(const std::string& k1, const std::string& k2, const std::string& k3,
                        const std::string& k4, const std::string& k5) {
  setkeylist({k1, k2, k3, k4, k5});
}

bool tjartable::searchkey(int32_t /*pindexnum*/) { return checkopen(); }

// A number out of range gives an empty string and records no error; only a closed table does.
std::string tjartable::getfield(int32_t fieldno) {
  if (!checkopen()) return {};
  if (fieldno < 0 || static_cast<size_t>(fieldno) >= fieldvalues.size()) return {};
  return fieldvalues[static_cast<size_t>(fieldno)];
}

std::string tjartable::getfieldasansi(int32_t fieldno) { return strtoansistring(getfield(fieldno)); }

char32_t tjartable::getfieldaschar(int32_t fieldno) { return getfirstchar(getfield(fieldno)); }

char tjartable::getfieldasansichar(int32_t fieldno) {
  return static_cast<char>(getfirstchar(getfield(fieldno)) & 0xFF);
}

// An empty value counts as true here but as false in getfieldassetbool. Only the first character
// is tested, so "0" and "07" are false in both.
bool tjartable::getfieldasbool(int32_t fieldno) {
  std::string v = getfield(fieldno);
  return v.empty() || v[0] != '0';
}

bool tjartable::getfieldassetbool(int32_t fieldno) {
  std::string v = getfield(fieldno);
  return !v.empty() && v[0] != '0';
}

int16_t tjartable::getfieldasshort(int32_t fieldno) {
  std::string v = getfield(fieldno);
  // Empty text is told apart from a stored 0 by the lowest 16-bit value.
  if (v.empty()) return -32768;
  return static_cast<int16_t>(strtointsafe(v));
}

int32_t tjartable::getfieldasint(int32_t fieldno) { return strtointsafe(getfield(fieldno)); }

// The full 64 bits: keys and counters above 2^31 must not wrap.
int64_t tjartable::getfieldasint64(int64_t fieldno) {
  return strtoint64safe(getfield(static_cast<int32_t>(fieldno)));
}

double tjartable::getfieldasreal(int32_t fieldno) { return strtofloatsafe(getfield(fieldno)); }

bool tjartable::putfield(int32_t fieldno, const std::string& value) {
  if (!checkopen()) return false;
  if (fieldno >= 0 && static_cast<size_t>(fieldno) < fieldvalues.size()) {
    fieldvalues[static_cast<size_t>(fieldno)] = value;
    return true;
  }
  // Values can only grow by one at the end: with three present, 0 to 2 replace, 3 appends and 4
  // fails with error 9. A new record must therefore be filled in ascending order.
  if (fieldno >= 0 && static_cast<size_t>(fieldno) == fieldvalues.size()) {
    fieldvalues.push_back(value);
    return true;
  }
  jarsession().jarerror->seterror(9, fmt::format("Error in Put field {} {}", fieldno, value));
  return false;
}

bool tjartable::putfieldasansi(int32_t fieldno, const std::string& ansi) {
  return putfield(fieldno, ansistringtostr(ansi));
}

bool tjartable::putfieldaschar(int32_t fieldno, char32_t c) {
  std::string text;
  appendcodepoint(text, c);
  return putfield(fieldno, text);
}

bool tjartable::putfieldasansichar(int32_t fieldno, char c) {
  // The cast stops sign extension: where char is signed, byte 0xE9 would otherwise become
  // 0xFFFFFFE9.
  return putfieldaschar(fieldno, static_cast<unsigned char>(c));
}

bool tjartable::putfieldasbool(int32_t fieldno, bool value) { return putfieldaschar(fieldno, value ? '1' : '0'); }

bool tjartable::putfieldasshort(int32_t fieldno, int16_t value) { return putfield(fieldno, inttostrsafe(value)); }

bool tjartable::putfieldasint(int32_t fieldno, int32_t value) { return putfield(fieldno, inttostrsafe(value)); }

bool tjartable::putfieldasint64(int32_t fieldno, int64_t value) { return putfield(fieldno, int64tostrsafe(value)); }

bool tjartable::putfieldasreal(int32_t fieldno, double value) {
  return putfield(fieldno, floattostr2dp(value));
}

// ---- tdrsjartable ----

tdrsjartable::tdrsjartable() { inuse = false; }

tdrsjartable::~tdrsjartable() {
  // The base destructor does not close, so this is what takes an open table out of the database's
  // list before its memory goes.
  if (inuse) close();
}

bool tdrsjartable::open(const std::string&, const std::string&, int32_t) {
  // With the record cleared, jarownread takes this false as none, not as notread.
  jarsession().jarerror->clearerror();
  return false;
}

void tdrsjartable::close() {
  tjarsession& s = jarsession();
  if (s.paradoxjardatabase) s.paradoxjardatabase->tablefree(this);
  tjartable::close();
  primaryindexlist.clear();
  secondaryindexlist.clear();
  inuse = false;
}

bool tdrsjartable::gotofirst() {
  if (!checkopen()) return false;
  jarsession().jarerror->clearerror();
  return true;
}

bool tdrsjartable::gotolast() { return gotofirst(); }

bool tdrsjartable::gotonext() {
  // On an open table the false comes with a clear record, so it reads as the end of the rows; a
  // closed table also gets false, without error 7.
  if (inuse) jarsession().jarerror->clearerror();
  return false;
}

bool tdrsjartable::gotoprev() { return gotonext(); }

bool tdrsjartable::readrecord() {
  if (!checkopen()) return false;
  // Emptying the values makes putfield start again at field 0.
  fieldvalues.clear();
  return true;
}

bool tdrsjartable::searchkey(int32_t) { return checkopen(); }

}  // namespace brevanth
