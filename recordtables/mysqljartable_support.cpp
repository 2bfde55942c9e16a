#include "recordtables/mysqljartable_support.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <type_traits>

#include <fmt/format.h>

#include "platform/datetime.h"
#include "platform/paths.h"

namespace brevanth::jarsupport {

namespace {
char upc(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

template <typename T>
T readinteger(std::string_view s) {
  std::string t = trim(s);
  if (t.empty()) return 0;
  bool neg = false;
  size_t i = 0;
  if (t[0] == '+' || t[0] == '-') {
    neg = t[0] == '-';
    i = 1;
  }
  int base = 10;
  if (i < t.size() && t[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
    base = 16;
    i += 2;
  } else if (i < t.size() && (t[i] == 'x' || t[i] == 'X')) {
    base = 16;
    ++i;
  }
  if (i >= t.size()) return 0;
  // Read as unsigned magnitude so the most negative value still fits.
  uint64_t mag = 0;
  auto [p, ec] = std::from_chars(t.data() + i, t.data() + t.size(), mag, base);
  if (ec != std::errc() || p != t.data() + t.size()) return 0;
  using U = std::make_unsigned_t<T>;
  const uint64_t limit = neg ? static_cast<uint64_t>(static_cast<U>(std::numeric_limits<T>::max()) + 1)
                             : static_cast<uint64_t>(std::numeric_limits<T>::max());
  if (mag > limit) return 0;
  if (neg) return static_cast<T>(0 - static_cast<U>(mag));
  return static_cast<T>(mag);
}

std::string stampof(double when, const char* pattern) {
  DateTimeParts p = DecodeDateTime(when);
  return fmt::format(fmt::runtime(pattern), p.year % 100, p.month, p.day, p.hour, p.minute, p.second);
}
}  // namespace

std::string trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
  return std::string(s.substr(b, e - b));
}

std::string upperascii(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = upc(c);
  return r;
}

bool sameignorecase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (upc(a[i]) != upc(b[i])) return false;
  return true;
}

bool sameprefixignorecase(std::string_view a, std::string_view b) {
  if (a.empty() != b.empty()) return false;
  size_t n = std::min(a.size(), b.size());
  return sameignorecase(a.substr(0, n), b.substr(0, n));
}

bool startsignorecase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && sameignorecase(text.substr(0, prefix.size()), prefix);
}

bool containsignorecase(std::string_view text, std::string_view needle) {
  return upperascii(text).find(upperascii(needle)) != std::string::npos;
}

int32_t strtointsafe(std::string_view s) { return readinteger<int32_t>(s); }
int64_t strtoint64safe(std::string_view s) { return readinteger<int64_t>(s); }

double strtofloatsafe(std::string_view s) {
  std::string t = trim(s);
  if (t.empty()) return 0;
  if (t.find('.') == std::string::npos) {
    auto c = t.find(',');
    if (c != std::string::npos) t[c] = '.';
  }
  double v = 0;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || p != t.data() + t.size() || !std::isfinite(v)) return 0;
  return v;
}

std::string floattostr2(double v) {
  if (!std::isfinite(v)) return {};
  return fmt::format("{:.2f}", v);
}

bool isnumericorblank(std::string_view s) {
  for (char c : s)
    if (!((c >= '0' && c <= '9') || c == ' ')) return false;
  return true;
}

void appenddelimitedfield(std::string& line, std::string_view field, char delim) {
  std::string value = field == " " ? std::string() : std::string(field);
  if (value.find(delim) != std::string::npos) value = "\"" + value + "\"";
  if (!line.empty()) {
    line += delim;
    line += value;
  } else {
    line = value.empty() ? std::string(" ") : value;
  }
}

std::string joindelimited(const std::vector<std::string>& fields, char delim) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) line += delim;
    const std::string& f = fields[i];
    if (i == 0 && f.empty()) {
      line += "\"\"";
    } else if (f.find(delim) != std::string::npos && (f.empty() || f[0] != '"')) {
      line += '"' + f + '"';
    } else {
      line += f;
    }
  }
  return line;
}

std::vector<std::string> splitdelimited(std::string_view line, char delim) {
  std::vector<std::string> out;
  std::string field;
  bool quoted = false;
  auto add = [&](std::string f) {
    if (f.size() >= 2 && f.front() == '"' && f.back() == '"') f = f.substr(1, f.size() - 2);
    out.push_back(std::move(f));
  };
  for (char c : line) {
    if (c == delim && !quoted) {
      add(field);
      field.clear();
    } else {
      if (c == '"') quoted = field.empty();
      field += c;
    }
  }
  if (!field.empty()) add(field);
  return out;
}

std::string yymmddhhmmssof(double when) { return stampof(when, "{:02}{:02}{:02}{:02}{:02}{:02}"); }
std::string nowyymmddhhmmss() { return yymmddhhmmssof(Now()); }
std::string nowyymmdd() { return nowyymmddhhmmss().substr(0, 6); }
std::string nowhhmmss() { return nowyymmddhhmmss().substr(6, 6); }

std::string nowdatetimetext() {
  DateTimeParts p = DecodeDateTime(Now());
  return fmt::format("{:02}/{:02}/{:04} {:02}:{:02}:{:02}", p.day, p.month, p.year, p.hour, p.minute,
                     p.second);
}

std::string localdatafolder() {
  std::error_code ec;
  auto dir = std::filesystem::temp_directory_path(ec);
  if (ec) dir = "/tmp";
  return IncludeTrailingPathDelimiter(dir.string());
}

std::string filesfolder() {
  return IncludeTrailingPathDelimiter((ExecutableFolder() / "files").string());
}

bool isvalididentifier(std::string_view name) {
  if (name.empty() || name.size() > 128) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
              c == '$';
    if (!ok) return false;
  }
  return true;
}

std::vector<std::string> splitsqlstatements(std::string_view script) {
  std::vector<std::string> out;
  std::string cur;
  auto flushpiece = [&]() {
    std::string t = trim(cur);
    if (!t.empty()) out.push_back(std::move(t));
    cur.clear();
  };
  const size_t n = script.size();
  for (size_t i = 0; i < n; ++i) {
    char c = script[i];
    if (c == '\'' || c == '"' || c == '`') {
      // A literal or a quoted name runs to its closing quote; a backslash
      // escapes the next character and a doubled quote stands for one.
      cur += c;
      ++i;
      for (; i < n; ++i) {
        char d = script[i];
        cur += d;
        if (d == '\\' && c != '`' && i + 1 < n) {
          cur += script[++i];
        } else if (d == c) {
          if (i + 1 < n && script[i + 1] == c) {
            cur += script[++i];
          } else {
            break;
          }
        }
      }
      continue;
    }
    bool linecomment = (c == '#') || (c == '-' && i + 1 < n && script[i + 1] == '-' &&
                                      (i + 2 >= n || script[i + 2] == ' ' || script[i + 2] == '\t' ||
                                       script[i + 2] == '\r' || script[i + 2] == '\n'));
    if (linecomment) {
      while (i < n && script[i] != '\n') ++i;
      cur += '\n';
      continue;
    }
    if (c == '/' && i + 1 < n && script[i + 1] == '*') {
      size_t end = script.find("*/", i + 2);
      i = (end == std::string_view::npos) ? n : end + 1;
      cur += ' ';
      continue;
    }
    if (c == ';') {
      flushpiece();
      continue;
    }
    cur += c;
  }
  flushpiece();
  return out;
}

}  // namespace brevanth::jarsupport
