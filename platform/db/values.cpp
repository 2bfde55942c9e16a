/*
 * Parses text as whole numbers, doubles and date-times, writes the last two back as text, and
 * sorts field types into groups. The parsers drop surrounding blanks and then need the whole rest
 * to fit, so "12a" is no number. Their result must be checked before the value is used.
 */
#include "platform/db/detail/values.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include <fmt/core.h>

namespace brevanth::dbdetail {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Reads exactly n digits at pos; `out` changes only when all of them are there.
bool Digits(std::string_view s, size_t pos, size_t n, int& out) {
  if (pos + n > s.size()) return false;
  int v = 0;
  for (size_t i = pos; i < pos + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  out = v;
  return true;
}

}  // namespace

bool ParseInt64(std::string_view text, int64_t& out) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  // from_chars takes no leading plus, hence the step before it. For "12a" it has already put 12
  // into `out` when the comparison of r.ptr with the end makes the result false.
  auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

bool ParseDouble(std::string_view text, double& out) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

bool ParseDateTime(std::string_view s, TDateTime& out) {
  s = Trim(s);
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0, ms = 0;
  size_t p = 0;
  bool haveDate = false;
  // A text without a date in front falls through with p at 0, so "12:30:00" is read as a time
  // alone.
  if (s.size() >= 10 && s[4] == '-' && s[7] == '-' && Digits(s, 0, 4, y) && Digits(s, 5, 2, mo) && Digits(s, 8, 2, d)) {
    haveDate = true;
    p = 10;
    if (p < s.size() && (s[p] == ' ' || s[p] == 'T')) ++p;
  }
  bool haveTime = false;
  if (p < s.size()) {
    if (!(s.size() >= p + 8 && s[p + 2] == ':' && s[p + 5] == ':' && Digits(s, p, 2, h) && Digits(s, p + 3, 2, mi) &&
          Digits(s, p + 6, 2, se)))
      return false;
    haveTime = true;
    p += 8;
    if (p < s.size() && s[p] == '.') {
      ++p;
      // The scale runs 100, 10, 1, 0: ".25" gives 200 + 50 = 250 ms, and digits after the third
      // add nothing.
      int scale = 100;
      while (p < s.size() && s[p] >= '0' && s[p] <= '9') {
        ms += (s[p] - '0') * scale;
        scale /= 10;
        ++p;
      }
    }
    if (p != s.size()) return false;
  }
  if (!haveDate && !haveTime) return false;
  TDateTime date = 0, time = 0;
  if (haveDate) {
    // The all-zero date "0000-00-00" is no calendar date and is taken as day 0 instead of being
    // refused.
    if (y == 0 && mo == 0 && d == 0) date = 0;
    else if (!TryEncodeDate(y, mo, d, date)) return false;
  }
  if (haveTime) {
    if (h > 23) {  // a TIME column may hold durations
      // Hours of 24 to 99 become days: "36:00:00" gives 129600 / 86400 = 1.5.
      time = (h * 3600.0 + mi * 60.0 + se + ms / 1000.0) / 86400.0;
    } else if (!TryEncodeTime(h, mi, se, ms, time)) {
      return false;
    }
  }
  // The time of day moves away from zero on days before day 0: day -1 at 06:00 is -1.25, not
  // -0.75.
  out = date >= 0 ? date + time : date - time;
  return true;
}

std::string FormatDouble(double value) {
  if (!std::isfinite(value)) return "0";
  char buf[64];
  // Without a precision, to_chars writes the shortest text that reads back as the same double.
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

std::string FormatDateTime(TDateTime value, TFieldType type) {
  DateTimeParts p = DecodeDateTime(value);
  if (type == ftDate) return fmt::format("{:04}-{:02}-{:02}", p.year, p.month, p.day);
  std::string t = fmt::format("{:02}:{:02}:{:02}", p.hour, p.minute, p.second);
  if (p.msec) t += fmt::format(".{:03}", p.msec);
  if (type == ftTime) return t;
  return fmt::format("{:04}-{:02}-{:02} {}", p.year, p.month, p.day, t);
}

bool IsIntegerType(TFieldType t) {
  return t == ftSmallint || t == ftInteger || t == ftWord || t == ftLargeint || t == ftAutoInc || t == ftBoolean;
}
bool IsNumericType(TFieldType t) { return IsIntegerType(t) || t == ftFloat || t == ftBCD || t == ftCurrency; }
bool IsTextType(TFieldType t) { return t == ftString || t == ftMemo; }
bool IsDateType(TFieldType t) { return t == ftDate || t == ftTime || t == ftDateTime; }

int CompareBytes(std::string_view a, std::string_view b) {
  // Bytes compare as unsigned, so those above 127 come after ASCII.
  int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Empty parts are dropped: "ID; ;Name" gives "ID" and "Name".
std::vector<std::string> SplitFieldNames(std::string_view s) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= s.size()) {
    size_t p = s.find(';', start);
    if (p == std::string_view::npos) p = s.size();
    std::string_view part = s.substr(start, p - start);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    if (!part.empty()) out.emplace_back(part);
    start = p + 1;
  }
  return out;
}

}  // namespace brevanth::dbdetail
