/*
 * Shows dates, times and numbers to people in the form the settings give, and reads dates and
 * times typed in that form. DateToStr, TimeToStr and DateTimeToStr pass a picture to
 * FormatDateTime, which decodes the value once and lets format_into walk the picture letter by
 * letter; letters that stand for a settings format make format_into call itself on that format.
 * The two readers take their field order and separators from the same settings and touch `out`
 * only on success. FloatToStr works on its own from the digits that snprintf prints.
 */
#include "platform/formatsettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/asciicase.h"

namespace brevanth {
namespace {

bool starts_with_nocase(std::string_view s, size_t i, std::string_view what) {
  return i <= s.size() && asciistartsnocase(s.substr(i), what);
}

void append_number(std::string& out, int value, int digits) {
  std::string n = std::to_string(value);
  // Pads but never cuts: 7 in two digits is "07", 123 stays "123".
  if (static_cast<int>(n.size()) < digits) out.append(digits - n.size(), '0');
  out += n;
}

// True when the picture holds an am/pm marker outside quotes, which switches
// the hours to the 12-hour clock.
bool uses_twelve_hours(std::string_view f) {
  for (size_t i = 0; i < f.size(); ++i) {
    char c = f[i];
    if (c == '"' || c == '\'') {
      size_t close = f.find(c, i + 1);
      // An unclosed quote makes the rest of the picture literal, in format_into as well, so no
      // marker can follow.
      if (close == std::string_view::npos) return false;
      i = close;
      continue;
    }
    if (starts_with_nocase(f, i, "am/pm") || starts_with_nocase(f, i, "a/p") ||
        starts_with_nocase(f, i, "ampm"))
      return true;
  }
  return false;
}

void format_into(std::string& out, std::string_view f, const DateTimeParts& p, TDateTime value,
                 const FormatSettings& fs, int depth) {
  // A settings format that names itself (a short date format holding "ddddd")
  // must not recurse for ever.
  if (depth > 3) return;
  // Decided for each nested format by itself: in "t am/pm" the marker does not reach the hours
  // that "t" takes from ShortTimeFormat.
  const bool twelve = uses_twelve_hours(f);
  // Set by an hour and cleared by the other fields, but kept over separators, literals and am/pm
  // markers: the "mm" of "hh:mm" is the minute, that of "hh:nn dd/mm" the month.
  bool after_hour = false;
  size_t i = 0;
  auto run = [&](char letter) {
    size_t n = 0;
    while (i + n < f.size() && asciilower(f[i + n]) == letter) ++n;
    i += n;
    return static_cast<int>(n);
  };
  while (i < f.size()) {
    char c = f[i];
    char lc = asciilower(c);
    if (c == '"' || c == '\'') {
      size_t close = f.find(c, i + 1);
      if (close == std::string_view::npos) close = f.size();
      out.append(f.substr(i + 1, close - i - 1));
      i = close < f.size() ? close + 1 : close;
      continue;
    }
    switch (lc) {
      case 'c': {
        ++i;
        format_into(out, fs.ShortDateFormat, p, value, fs, depth + 1);
        if (p.hour || p.minute || p.second || p.msec) {
          out += ' ';
          format_into(out, fs.LongTimeFormat, p, value, fs, depth + 1);
        }
        after_hour = false;
        break;
      }
      case 'd': {
        // DayOfWeek counts from 1 for Sunday, the name arrays from 0. Six or more letters all mean
        // the long date.
        int n = run('d');
        if (n == 1) append_number(out, p.day, 1);
        else if (n == 2) append_number(out, p.day, 2);
        else if (n == 3) out += fs.ShortDayNames[DayOfWeek(value) - 1];
        else if (n == 4) out += fs.LongDayNames[DayOfWeek(value) - 1];
        else if (n == 5) format_into(out, fs.ShortDateFormat, p, value, fs, depth + 1);
        else format_into(out, fs.LongDateFormat, p, value, fs, depth + 1);
        after_hour = false;
        break;
      }
      case 'm': {
        int n = run('m');
        if (after_hour) {
          append_number(out, p.minute, n >= 2 ? 2 : 1);
        } else if (n <= 2) {
          append_number(out, p.month, n);
        } else if (n == 3) {
          out += fs.ShortMonthNames[p.month - 1];
        } else {
          out += fs.LongMonthNames[p.month - 1];
        }
        after_hour = false;
        break;
      }
      case 'y': {
        int n = run('y');
        if (n <= 2) append_number(out, p.year % 100, 2);
        else append_number(out, p.year, 4);
        after_hour = false;
        break;
      }
      case 'h': {
        int n = run('h');
        int h = p.hour;
        if (twelve) {
          // Hour 0 and hour 12 both show as 12, and 13 as 1.
          h %= 12;
          if (h == 0) h = 12;
        }
        append_number(out, h, n >= 2 ? 2 : 1);
        after_hour = true;
        break;
      }
      case 'n': {
        int n = run('n');
        append_number(out, p.minute, n >= 2 ? 2 : 1);
        after_hour = false;
        break;
      }
      case 's': {
        int n = run('s');
        append_number(out, p.second, n >= 2 ? 2 : 1);
        after_hour = false;
        break;
      }
      case 'z': {
        int n = run('z');
        // Fewer than three letters leave 7 ms as "7"; three or more write "007", which is what a
        // fraction after the seconds needs.
        append_number(out, p.msec, n >= 3 ? 3 : 1);
        after_hour = false;
        break;
      }
      case 't': {
        int n = run('t');
        format_into(out, n == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, p, value, fs, depth + 1);
        after_hour = false;
        break;
      }
      case 'a': {
        // "am/pm" and "a/p" show the half of the day in the letters as written.
        if (starts_with_nocase(f, i, "am/pm")) {
          // The text comes from the picture itself: of "am/pm" the two letters at i or, from noon
          // on, those after the slash, so "AM/PM" gives capitals.
          out.append(f.substr(p.hour < 12 ? i : i + 3, 2));
          i += 5;
        } else if (starts_with_nocase(f, i, "a/p")) {
          out += f[p.hour < 12 ? i : i + 2];
          i += 3;
        } else if (starts_with_nocase(f, i, "ampm")) {
          out += p.hour < 12 ? fs.TimeAMString : fs.TimePMString;
          i += 4;
        } else {
          out += c;
          ++i;
        }
        break;
      }
      case '/':
        out += fs.DateSeparator;
        ++i;
        break;
      case ':':
        out += fs.TimeSeparator;
        ++i;
        break;
      default:
        out += c;
        ++i;
        break;
    }
  }
}

}  // namespace

FormatSettings DefaultFormatSettings() { return FormatSettings{}; }

FormatSettings& ProcessFormatSettings() {
  // Built on the first call and shared from then on; the default arguments refer to it, so a
  // change shows in the next text written.
  static FormatSettings settings = DefaultFormatSettings();
  return settings;
}

std::string FormatDateTime(std::string_view format, TDateTime value, const FormatSettings& fs) {
  DateTimeParts p = DecodeDateTime(value);
  std::string out;
  // The undecoded value goes along because the day names are found from it, not from the parts.
  format_into(out, format, p, value, fs, 0);
  return out;
}

std::string DateTimeToStr(TDateTime value, const FormatSettings& fs) {
  return FormatDateTime("c", value, fs);
}

std::string DateToStr(TDateTime value, const FormatSettings& fs) {
  return FormatDateTime(fs.ShortDateFormat, value, fs);
}

std::string TimeToStr(TDateTime value, const FormatSettings& fs) {
  return FormatDateTime(fs.LongTimeFormat, value, fs);
}

bool TryStrToDate(std::string_view text, TDateTime& out, const FormatSettings& fs) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.remove_suffix(1);
  std::vector<int> parts;
  size_t i = 0;
  while (i <= text.size()) {
    size_t end = text.find(fs.DateSeparator, i);
    if (end == std::string_view::npos) end = text.size();
    std::string_view digits = text.substr(i, end - i);
    // At most four digits keep v within 9999, and refusing an empty part rules out "5//24" and a
    // trailing separator.
    if (digits.empty() || digits.size() > 4) return false;
    int v = 0;
    for (char ch : digits) {
      if (ch < '0' || ch > '9') return false;
      v = v * 10 + (ch - '0');
    }
    parts.push_back(v);
    i = end + 1;
    if (end == text.size()) break;
  }
  if (parts.size() < 2 || parts.size() > 3) return false;

  // The order of day, month and year follows the first d, m and y of the format.
  auto pos = [&](char letter) {
    for (size_t k = 0; k < fs.ShortDateFormat.size(); ++k)
      if (asciilower(fs.ShortDateFormat[k]) == letter) return static_cast<int>(k);
    // A letter the format lacks sorts behind those it has.
    return 1000;
  };
  struct Field { int pos; char which; };
  std::vector<Field> order = {{pos('d'), 'd'}, {pos('m'), 'm'}, {pos('y'), 'y'}};
  // With "dd/mm/yyyy" the positions are 0, 3 and 6, so "5/3/24" is read as day 5, month 3, year
  // 24, which becomes 2024.
  std::sort(order.begin(), order.end(), [](const Field& a, const Field& b) { return a.pos < b.pos; });
  // Two numbers are day and month in their own order; the year stays the current one set below.
  if (parts.size() == 2) {
    order.erase(std::remove_if(order.begin(), order.end(), [](const Field& f) { return f.which == 'y'; }),
                order.end());
  }
  int day = 0, month = 0, year = DecodeDateTime(Today()).year;
  for (size_t k = 0; k < parts.size(); ++k) {
    switch (order[k].which) {
      case 'd': day = parts[k]; break;
      case 'm': month = parts[k]; break;
      default: year = parts[k] < 100 ? 2000 + parts[k] : parts[k]; break;
    }
  }
  // A separate result keeps `out` as it was when the date does not exist, such as 31/02.
  TDateTime result;
  if (!TryEncodeDate(year, month, day, result)) return false;
  out = result;
  return true;
}

bool TryStrToDateTime(std::string_view text, TDateTime& out, const FormatSettings& fs) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.remove_suffix(1);
  const size_t blank = text.find(' ');
  TDateTime date = 0;
  if (!TryStrToDate(text.substr(0, blank), date, fs)) return false;
  if (blank == std::string_view::npos) {
    out = date;
    return true;
  }
  std::string_view rest = text.substr(blank + 1);
  int parts[3] = {0, 0, 0};
  int count = 0;
  size_t i = 0;
  while (true) {
    size_t end = rest.find(fs.TimeSeparator, i);
    if (end == std::string_view::npos) end = rest.size();
    const std::string_view digits = rest.substr(i, end - i);
    // The count is tested before the store below, so a fourth number never goes past the end of
    // parts.
    if (count == 3 || digits.empty() || digits.size() > 2) return false;
    int v = 0;
    for (char ch : digits) {
      if (ch < '0' || ch > '9') return false;
      v = v * 10 + (ch - '0');
    }
    parts[count++] = v;
    if (end == rest.size()) break;
    i = end + 1;
  }
  TDateTime time = 0;
  // An hour alone is refused; missing seconds stay 0.
  if (count < 2 || !TryEncodeTime(parts[0], parts[1], parts[2], 0, time)) return false;
  out = date + time;
  return true;
}

std::string FloatToStr(double value, const FormatSettings& fs) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  // Negative zero equals 0 too and loses its sign here.
  if (value == 0) return "0";
  char buf[40];
  // One digit before the point and 14 after it make the 15 significant digits, rounded: 0.1 + 0.2
  // comes out as 0.3.
  std::snprintf(buf, sizeof buf, "%.14e", value);
  // buf: [-]d.dddddddddddddde[+-]xx
  std::string s = buf;
  bool negative = s[0] == '-';
  if (negative) s.erase(0, 1);
  size_t e = s.find('e');
  int exponent = std::atoi(s.c_str() + e + 1);
  // Joins the digits around the point: 1234.5 is printed as "1.23450000000000e+03" and leaves
  // "12345" with exponent 3.
  std::string digits = s.substr(0, 1) + s.substr(2, e - 2);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out = negative ? "-" : "";
  if (exponent < -5 || exponent > 14) {
    out += digits[0];
    if (digits.size() > 1) {
      out += fs.DecimalSeparator;
      out += digits.substr(1);
    }
    out += exponent < 0 ? "E-" : "E+";
    out += std::to_string(std::abs(exponent));
    return out;
  }
  if (exponent < 0) {
    out += '0';
    out += fs.DecimalSeparator;
    // 0.00125 has exponent -3, so two zeros stand between the separator and "125".
    out.append(static_cast<size_t>(-exponent - 1), '0');
    out += digits;
    return out;
  }
  // The integer part has exponent + 1 digits: "12345" with exponent 3 splits into "1234" and "5",
  // while 1500 has only "15" and is filled up with two zeros.
  size_t int_len = static_cast<size_t>(exponent) + 1;
  if (digits.size() <= int_len) {
    out += digits;
    out.append(int_len - digits.size(), '0');
  } else {
    out += digits.substr(0, int_len);
    out += fs.DecimalSeparator;
    out += digits.substr(int_len);
  }
  return out;
}

}  // namespace brevanth
