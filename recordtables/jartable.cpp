#include "recordtables/jartable.h"

#include <fmt/format.h>

#include "platform/codepage.h"
#include "recordtables/jarsession.h"
#include "recordtables/mysqljartable_support.h"

namespace brevanth {

namespace {

char32_t firstcodepoint(const std::string& s) {
  if (s.empty()) return 0;
  const auto* b = reinterpret_cast<const unsigned char*>(s.data());
  size_t n = s.size();
  if (b[0] < 0x80) return b[0];
  int len = (b[0] >= 0xF0) ? 4 : (b[0] >= 0xE0) ? 3 : (b[0] >= 0xC0) ? 2 : 1;
  if (len == 1 || static_cast<size_t>(len) > n) return b[0];
  char32_t cp = b[0] & (0x3F >> (len - 1));
  for (int i = 1; i < len; ++i) {
    if ((b[i] & 0xC0) != 0x80) return b[0];
    cp = (cp << 6) | (b[i] & 0x3F);
  }
  return cp;
}

std::string utf8of(char32_t cp) {
  std::string r;
  if (cp < 0x80) {
    r += static_cast<char>(cp);
  } else if (cp < 0x800) {
    r += static_cast<char>(0xC0 | (cp >> 6));
    r += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    r += static_cast<char>(0xE0 | (cp >> 12));
    r += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    r += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    r += static_cast<char>(0xF0 | (cp >> 18));
    r += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    r += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    r += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return r;
}

}  // namespace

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

std::string tjartable::getfield(int32_t fieldno) {
  if (!checkopen()) return {};
  if (fieldno < 0 || static_cast<size_t>(fieldno) >= fieldvalues.size()) return {};
  return fieldvalues[static_cast<size_t>(fieldno)];
}

std::string tjartable::getfieldasansi(int32_t fieldno) { return Utf8ToAnsi(getfield(fieldno)); }

char32_t tjartable::getfieldaschar(int32_t fieldno) { return firstcodepoint(getfield(fieldno)); }

char tjartable::getfieldasansichar(int32_t fieldno) {
  return static_cast<char>(firstcodepoint(getfield(fieldno)) & 0xFF);
}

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
  if (v.empty()) return -32768;
  return static_cast<int16_t>(jarsupport::strtointsafe(v));
}

int32_t tjartable::getfieldasint(int32_t fieldno) { return jarsupport::strtointsafe(getfield(fieldno)); }

// The full 64 bits: keys and counters above 2^31 must not wrap.
int64_t tjartable::getfieldasint64(int64_t fieldno) {
  return jarsupport::strtoint64safe(getfield(static_cast<int32_t>(fieldno)));
}

double tjartable::getfieldasreal(int32_t fieldno) { return jarsupport::strtofloatsafe(getfield(fieldno)); }

bool tjartable::putfield(int32_t fieldno, const std::string& value) {
  if (!checkopen()) return false;
  if (fieldno >= 0 && static_cast<size_t>(fieldno) < fieldvalues.size()) {
    fieldvalues[static_cast<size_t>(fieldno)] = value;
    return true;
  }
  if (fieldno >= 0 && static_cast<size_t>(fieldno) == fieldvalues.size()) {
    fieldvalues.push_back(value);
    return true;
  }
  jarsession().jarerror->seterror(9, fmt::format("Error in Put field {} {}", fieldno, value));
  return false;
}

bool tjartable::putfieldasansi(int32_t fieldno, const std::string& ansi) {
  // Each byte is the character of the same code.
  std::string text;
  for (unsigned char b : ansi) text += utf8of(b);
  return putfield(fieldno, text);
}

bool tjartable::putfieldaschar(int32_t fieldno, char32_t c) { return putfield(fieldno, utf8of(c)); }

bool tjartable::putfieldasansichar(int32_t fieldno, char c) {
  return putfieldaschar(fieldno, static_cast<unsigned char>(c));
}

bool tjartable::putfieldasbool(int32_t fieldno, bool value) { return putfieldaschar(fieldno, value ? '1' : '0'); }

bool tjartable::putfieldasshort(int32_t fieldno, int16_t value) { return putfield(fieldno, std::to_string(value)); }

bool tjartable::putfieldasint(int32_t fieldno, int32_t value) { return putfield(fieldno, std::to_string(value)); }

bool tjartable::putfieldasint64(int32_t fieldno, int64_t value) { return putfield(fieldno, std::to_string(value)); }

bool tjartable::putfieldasreal(int32_t fieldno, double value) {
  return putfield(fieldno, jarsupport::floattostr2(value));
}

// ---- tdrsjartable ----

tdrsjartable::tdrsjartable() { inuse = false; }

tdrsjartable::~tdrsjartable() {
  if (inuse) close();
}

bool tdrsjartable::open(const std::string&, const std::string&, int32_t) {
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
  if (inuse) jarsession().jarerror->clearerror();
  return false;
}

bool tdrsjartable::gotoprev() { return gotonext(); }

bool tdrsjartable::readrecord() {
  if (!checkopen()) return false;
  fieldvalues.clear();
  return true;
}

bool tdrsjartable::searchkey(int32_t) { return checkopen(); }

}  // namespace brevanth
