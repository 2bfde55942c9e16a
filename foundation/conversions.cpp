/*
 * Converts between UTF-8 text and integers, decimals, hundredths, hex and single-byte strings,
 * with helpers for case, trimming, padding and checks. Text is walked by code point and a
 * malformed byte counts as one character, so padding widths are in characters, not bytes. The
 * number readers answer 0 for text they cannot read instead of reporting an error. Decimal text
 * goes through fixdecimalseparator() and then parse_decimal(); the way back uses plainhundredths()
 * for small counts and fixedpointtext() otherwise. The decimal separator comes from
 * ProcessFormatSettings() in some routines and from qvrlib() in others, so check which one a
 * routine uses before combining them.
 */
#include "foundation/conversions.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

#include "foundation/decimaltext.h"
#include "foundation/qvrlib.h"
#include "foundation/rounding.h"
#include "platform/asciicase.h"
#include "platform/codepage.h"
#include "platform/formatsettings.h"

namespace brevanth {
namespace {

// Decodes the code point at s[i] and returns its length in bytes. A malformed
// byte stands for itself (one character of that code), as Utf8Length counts it.
size_t next_cp(std::string_view s, size_t i, char32_t& cp) {
  size_t len = DecodeUtf8(s, i, cp);
  // A length of 0 means the bytes did not decode. Falling through to a length of 1 keeps the
  // callers' loops moving forward.
  if (len) return len;
  cp = static_cast<unsigned char>(s[i]);
  return 1;
}

std::vector<char32_t> code_points(std::string_view s) {
  std::vector<char32_t> out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    char32_t cp;
    i += next_cp(s, i, cp);
    out.push_back(cp);
  }
  return out;
}

// Upper case of one code point. Only pairs whose UTF-8 forms have the same
// length are mapped, so byte positions found in the upper-cased text hold in
// the text it was made from too.
char32_t upper_cp(char32_t c) {
  if (c < 0x80) return static_cast<unsigned char>(asciiupper(static_cast<char>(c)));
  // 0xF7 is the division sign, which sits among the small letters but has no capital.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  if (c == 0xFF) return 0x178;
  // In this range the capital is the even code and its small letter the next odd one: 0x101
  // becomes 0x100.
  if (c >= 0x100 && c <= 0x137) return (c & 1) ? c - 1 : c;
  // Here the parity is reversed, with capitals on odd codes: 0x13A becomes 0x139.
  if (c >= 0x139 && c <= 0x148) return (c & 1) ? c : c - 1;
  if (c >= 0x14A && c <= 0x177) return (c & 1) ? c - 1 : c;
  if (c >= 0x179 && c <= 0x17E) return (c & 1) ? c : c - 1;
  // Final sigma shares its capital with the ordinary sigma; subtracting 32 would give 0x3A2, which
  // is no letter.
  if (c == 0x3C2) return 0x3A3;
  if ((c >= 0x3B1 && c <= 0x3C1) || (c >= 0x3C3 && c <= 0x3CB)) return c - 32;
  if (c == 0x3AC) return 0x386;
  // The accented Greek letters lie at other distances from their capitals than the plain ones:
  // 0x3AD - 37 = 0x388.
  if (c >= 0x3AD && c <= 0x3AF) return c - 37;
  if (c == 0x3CC) return 0x38C;
  if (c == 0x3CD || c == 0x3CE) return c - 63;
  if (c >= 0x430 && c <= 0x44F) return c - 32;
  if (c >= 0x450 && c <= 0x45F) return c - 80;
  if (c >= 0x460 && c <= 0x481) return (c & 1) ? c - 1 : c;
  if (c >= 0x48A && c <= 0x4BF) return (c & 1) ? c - 1 : c;
  return c;
}

// Counts control characters, tab and NUL as blanks too. Without the cast, bytes of non-ASCII
// characters would be negative where char is signed, and trimming would eat them.
bool is_blank(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string_view trim_view(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

int char_count(std::string_view s) { return static_cast<int>(Utf8Length(s)); }

int hex_value(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  return -1;
}

// Sign, then decimal digits or hex digits after "$", "x" or "0x". The
// magnitude must fit the target type with its sign.
template <typename T>
T parse_int(std::string_view text) {
  std::string_view s = trim_view(text);
  if (s.empty()) return 0;
  bool negative = false;
  // The sign comes before the base prefix: "-$10" reads as -16.
  if (s[0] == '+' || s[0] == '-') {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  unsigned base = 10;
  if (!s.empty() && s[0] == '$') {
    base = 16;
    s.remove_prefix(1);
  } else if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  } else if (!s.empty() && (s[0] == 'x' || s[0] == 'X')) {
    base = 16;
    s.remove_prefix(1);
  }
  if (s.empty()) return 0;
  using U = unsigned long long;
  // A negative number may be one larger in magnitude: for int32_t the limit is 2147483648 after a
  // minus and 2147483647 otherwise.
  const U limit = negative ? static_cast<U>(std::numeric_limits<T>::max()) + 1
                           : static_cast<U>(std::numeric_limits<T>::max());
  U acc = 0;
  for (char c : s) {
    int d = base == 16 ? hex_value(static_cast<unsigned char>(c))
                       : (c >= '0' && c <= '9' ? c - '0' : -1);
    if (d < 0) return 0;
    // Tested before multiplying, so acc cannot overflow. For int32_t with acc = 214748364, a next
    // digit 7 gives (2147483647 - 7) / 10 = 214748364 and passes, while 8 gives 214748363 and
    // fails.
    if (acc > (limit - static_cast<U>(d)) / base) return 0;
    acc = acc * base + static_cast<U>(d);
  }
  // Negating acc - 1 and then subtracting 1 reaches the lowest int64_t, whose magnitude does not
  // fit a positive long long.
  if (negative) return static_cast<T>(-static_cast<long long>(acc - 1) - 1);
  return static_cast<T>(acc);
}

// Reads sign, digits, one decimal separator and an optional exponent, the
// separator being `decsep`; false when the text is not such a number or is
// out of range.
template <typename F>
bool parse_decimal(std::string_view s, char decsep, F& out) {
  std::string norm;
  norm.reserve(s.size());
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') norm += '-';
    ++i;
  }
  int digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') { norm += s[i++]; ++digits; }
  if (i < s.size() && s[i] == decsep) {
    norm += '.';
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') { norm += s[i++]; ++digits; }
  }
  // Digits on both sides of the separator are counted together, so ".5" and "5." pass with a dot
  // as separator, but a lone "." does not.
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    norm += 'e';
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) norm += s[i++];
    int exp_digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') { norm += s[i++]; ++exp_digits; }
    if (exp_digits == 0) return false;
  }
  if (i != s.size()) return false;
  F value{};
  auto res = std::from_chars(norm.data(), norm.data() + norm.size(), value);
  if (res.ec != std::errc() || res.ptr != norm.data() + norm.size()) return false;
  out = value;
  return true;
}

// Text already at or over the width is returned whole, never cut.
std::string pad_left(std::string s, int width, char fill) {
  int len = char_count(s);
  if (len < width) s.insert(s.begin(), static_cast<size_t>(width - len), fill);
  return s;
}

std::string pad_right(std::string s, int width, char fill) {
  int len = char_count(s);
  if (len < width) s.append(static_cast<size_t>(width - len), fill);
  return s;
}

}  // namespace

size_t nextcodepoint(std::string_view text, size_t i, char32_t& cp) { return next_cp(text, i, cp); }

void appendcodepoint(std::string& out, char32_t cp) { AppendUtf8(out, cp); }

std::string trimstr(std::string_view text) { return std::string(trim_view(text)); }
std::string_view trimview(std::string_view text) { return trim_view(text); }

// --- Character access and case ---

char32_t getfirstchar(std::string_view text) {
  if (text.empty()) return 0;
  char32_t cp;
  next_cp(text, 0, cp);
  return cp;
}

char32_t getlastchar(std::string_view text) {
  if (text.empty()) return 0;
  size_t i = text.size() - 1;
  // Step back over continuation bytes to the start of the last character.
  size_t start = i;
  // A UTF-8 character has at most three continuation bytes, so three steps back are enough, even
  // in a long run of stray ones.
  while (start > 0 && i - start < 3 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
    --start;
  char32_t cp;
  size_t len = next_cp(text, start, cp);
  // If the character found does not reach the end of the text, the last byte belongs to no
  // character and stands for itself, as in next_cp().
  if (start + len == text.size()) return cp;
  return static_cast<unsigned char>(text[i]);
}

// Positions count characters from 1; a position outside the text gives 0. Each call scans from the
// start, so its cost grows with the position.
char32_t getcharat(std::string_view text, int position) {
  if (position < 1) return 0;
  int n = 0;
  for (size_t i = 0; i < text.size();) {
    char32_t cp;
    i += next_cp(text, i, cp);
    if (++n == position) return cp;
  }
  return 0;
}

std::string getfirstword(std::string_view text) {
  // Trimming first keeps leading blanks from giving an empty word. Only a space ends the word; a
  // tab inside the text does not.
  std::string_view t = trim_view(text);
  size_t sp = t.find(' ');
  return std::string(sp == std::string_view::npos ? t : t.substr(0, sp));
}

std::string getlastword(std::string_view text) {
  // The text is not trimmed here: "host:db" gives "db", but a text that ends in a separator gives
  // an empty word.
  size_t p = text.find_last_of(" :;");
  return std::string(p == std::string_view::npos ? text : text.substr(p + 1));
}

std::string uppercasestr(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t cp;
    size_t len = next_cp(text, i, cp);
    if (len == 1 && cp >= 0x80) {
      out += text[i];  // a malformed byte stays as it is
    } else {
      appendcodepoint(out, upper_cp(cp));
    }
    i += len;
  }
  return out;
}

// Gives the position in characters, counted from 1, or 0 when the needle is empty or absent. For
// "B" in "éab" the match is at byte 3 of "ÉAB"; the two characters before it make the result 3.
int posignorecase(std::string_view needle, std::string_view text) {
  std::string n = uppercasestr(needle);
  std::string t = uppercasestr(text);
  size_t p = t.find(n);
  if (n.empty() || p == std::string::npos) return 0;
  return char_count(std::string_view(t).substr(0, p)) + 1;
}

bool sameprefixignorecase(std::string_view a, std::string_view b) {
  if (a.empty() && b.empty()) return true;
  if (a.empty() || b.empty()) return false;
  // Only the length of the shorter text is compared, so "AB" and "abc" match whichever comes
  // first. An empty text matches nothing but another empty one, as the tests above settle.
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  return asciiequalnocase(a.substr(0, n), b.substr(0, n));
}

bool sametextignorecase(std::string_view a, std::string_view b) { return asciiequalnocase(a, b); }

// Gives a text of the exact width in characters: short ones are filled on the right, long ones cut
// by Utf8Left() so that no character is split.
std::string fixedwidthupper(std::string_view text, int width, char fill) {
  if (width <= 0) return std::string();
  std::string up = uppercasestr(text);
  int len = char_count(up);
  if (len < width) return pad_right(std::move(up), width, fill);
  return Utf8Left(up, static_cast<size_t>(width));
}

// --- Integer texts ---

std::string inttostrsafe(int32_t value) { return std::to_string(value); }
std::string int64tostrsafe(int64_t value) { return std::to_string(value); }
std::string inttoansistrsafe(int32_t value) { return std::to_string(value); }

int32_t strtointsafe(std::string_view text) { return parse_int<int32_t>(text); }
int64_t strtoint64safe(std::string_view text) { return parse_int<int64_t>(text); }
// Bytes that are not ASCII cannot be part of a number, so reading the bytes
// directly gives the same answer as widening them first.
int32_t ansitointsafe(std::string_view bytes) { return parse_int<int32_t>(bytes); }

int32_t strtointrounded(std::string_view text) {
  double r = roundhalfeven(strtofloatsafe(text));
  // The range is tested before the cast because converting a double that does not fit int32_t is
  // undefined. The bounds are inclusive, and anything beyond them gives 0.
  if (!(r >= INT32_MIN && r <= INT32_MAX)) return 0;
  return static_cast<int32_t>(r);
}

std::string inttostrpadded(int64_t value, int width) {
  return pad_left(std::to_string(value), width, ' ');
}

std::string inttostrpadded6(int64_t value) { return inttostrpadded(value, 6); }

std::string inttostr2digits(int64_t value) {
  std::string s = std::to_string(value);
  if (s.size() < 3) return pad_left(std::move(s), 2, '0');
  // Keeps the last two digits, as for the year in a date: 2024 gives "24", and 5 gives "05"
  // through the line above.
  return s.substr(s.size() - 2);
}

std::string inttostr4digits(int64_t value) {
  std::string s = std::to_string(value);
  if (s.size() < 5) return pad_left(std::move(s), 4, '0');
  return s.substr(s.size() - 4);
}

// --- Decimal texts and hundredths ---

std::string fixdecimalseparator(std::string_view text) {
  std::string s(text);
  char sep = qvrlib().sysdecimalseparator;
  char other = sep == ',' ? '.' : sep == '.' ? ',' : 0;
  if (other == 0 || s.find(sep) != std::string::npos) return s;
  // Only the first one is changed, so a text with two separators still has a second one for
  // parse_decimal() to reject.
  size_t p = s.find(other);
  if (p != std::string::npos) s[p] = sep;
  return s;
}

double strtofloatsafe(std::string_view text) {
  if (text.empty()) return 0;
  std::string fixed = fixdecimalseparator(text);
  double v = 0;
  if (!parse_decimal(trim_view(fixed), ProcessFormatSettings().DecimalSeparator, v)) return 0;
  return v;
}

int32_t strtohundredths(std::string_view text) {
  if (text.empty()) return 0;
  std::string fixed = fixdecimalseparator(text);
  long double v = 0;
  if (!parse_decimal(trim_view(fixed), ProcessFormatSettings().DecimalSeparator, v)) return 0;
  // Rounding comes before the range test, so the largest value is 21474836.47; 21474836.48 makes
  // 2147483648 and gives 0.
  long double r = roundhalfeven(v * 100.0L);
  if (!(r >= INT32_MIN && r <= INT32_MAX)) return 0;
  return static_cast<int32_t>(r);
}

namespace {

// Under 10^7 in size a count of hundredths has at most 7 digits, within the
// 8 and 16 the fixed-point texts below keep, and its value over 100 scaled
// back by 100 lies within 10^-8 of the whole count, nowhere near a half: the
// text is the count's own digits with the separator before the last two,
// which is written here without the general conversion.
constexpr int32_t kPlainHundredths = 10000000;

// Writes the digits backwards from the end of the buffer. Within the limit above that takes at
// most nine characters: seven digits, the separator and a sign.
std::string plainhundredths(int32_t hundredths, char separator) {
  // Negating as unsigned is defined for the lowest int32_t as well.
  uint32_t v = hundredths < 0 ? 0u - static_cast<uint32_t>(hundredths)
                              : static_cast<uint32_t>(hundredths);
  char text[16];
  char* p = text + sizeof text;
  *--p = static_cast<char>('0' + v % 10);
  v /= 10;
  *--p = static_cast<char>('0' + v % 10);
  v /= 10;
  *--p = separator;
  // Runs at least once, so there is always a digit before the separator: with a dot, 5 gives
  // "0.05" and -1234 gives "-12.34".
  do {
    *--p = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  if (hundredths < 0) *--p = '-';
  return std::string(p, text + sizeof text);
}

bool plain(int32_t hundredths) {
  return hundredths > -kPlainHundredths && hundredths < kPlainHundredths;
}

}  // namespace

std::string hundredthstostr(int32_t hundredths) {
  if (plain(hundredths))
    return plainhundredths(hundredths, ProcessFormatSettings().DecimalSeparator);
  // Divided in extended precision: the halves of the 8-digit rounding are
  // decided on that value.
  return fixedpointtext(static_cast<long double>(hundredths) / 100.0L, 2, 8,
                    ProcessFormatSettings().DecimalSeparator);
}

std::string hundredthstosignedstr(int32_t hundredths, bool plusforzero) {
  // The magnitude is taken in long double, where the lowest int32_t has a positive counterpart.
  // The sign is put in front after trimming, so no blank can come between sign and digits.
  long double magnitude = std::fabs(static_cast<long double>(hundredths)) / 100.0L;
  std::string s = trimstr(fixedpointtext(magnitude, 2, 8, ProcessFormatSettings().DecimalSeparator));
  if (hundredths < 0) return "-" + s;
  if (hundredths > 0 || plusforzero) return "+" + s;
  return s;
}

std::string floattostrfixed(int decimals, int precision, double value) {
  return fixedpointtext(value, decimals, precision, qvrlib().sysformatsettings.DecimalSeparator);
}

std::string floattostr2dp(double value) { return trimstr(floattostrfixed(2, 16, value)); }

std::string amounttostr(double value) { return trimstr(floattostrfixed(2, 10, value)); }

std::string amounttostrpadded(double value) {
  return pad_left(floattostrfixed(2, 10, value), 10, ' ');
}

// Both branches use the separator of qvrlib(), unlike hundredthstostr(), and fill to six
// characters: with a dot, 1234 gives one blank and "12.34".
std::string hundredthstostrpadded(int32_t hundredths) {
  if (plain(hundredths)) {
    const char separator = qvrlib().sysformatsettings.DecimalSeparator;
    return pad_left(plainhundredths(hundredths, separator), 6, ' ');
  }
  return pad_left(floattostr2dp(hundredths / 100.0), 6, ' ');
}

std::string dotdecimal(std::string_view text) {
  // The texts these routines make carry no thousand separators, so either
  // separator character can only be the decimal point.
  const char user = ProcessFormatSettings().DecimalSeparator;
  const char sys = qvrlib().sysformatsettings.DecimalSeparator;
  std::string s(text);
  for (char& c : s)
    if (c == user || c == sys) c = '.';
  return s;
}

// Expects a text with a fraction: with a dot, "1.50" gives "1.5" and "0.00" gives "0". In a text
// without one, the zeros of the whole number would go as well.
std::string striptrailingzeros(std::string_view text) {
  std::string s(text);
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == qvrlib().sysformatsettings.DecimalSeparator) s.pop_back();
  return s;
}

std::string stripleadingzeros(std::string_view text, int keep) {
  int len = char_count(text);
  size_t i = 0;
  // Stops at `keep` characters even if zeros remain: "0007" with keep 2 gives "07".
  while (len > keep && i < text.size() && text[i] == '0') {
    ++i;
    --len;
  }
  return std::string(text.substr(i));
}

// --- Filling and repetition ---

std::string padzeros(std::string_view text, int width) { return padleftwith(text, width, '0'); }

std::string padzerossigned(std::string_view text, int width) {
  if (!text.empty() && (text[0] == '+' || text[0] == '-'))
    return text[0] + padzeros(text.substr(1), width - 1);
  return padzeros(text, width);
}

std::string padleftwith(std::string_view text, int width, char fill) {
  return pad_left(trimstr(text), width, fill);
}

std::string padrightwith(std::string_view text, int width, char fill) {
  return pad_right(trimstr(text), width, fill);
}

std::string padrightspaces(std::string_view text, int width) {
  return pad_right(std::string(text), width, ' ');
}

std::string repeatchar(char c, int count) {
  return count > 0 ? std::string(static_cast<size_t>(count), c) : std::string();
}

// --- Checks and booleans ---

bool isnumericorblank(std::string_view text) {
  std::string_view t = trim_view(text);
  int separators = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    char c = t[i];
    if (c >= '0' && c <= '9') continue;
    if (c == '.' || c == ',') {
      ++separators;
      continue;
    }
    if ((c == '+' || c == '-') && i == 0 && t.size() > 1) continue;
    return false;
  }
  return separators < 2;
}

bool isnumericstr(std::string_view text) { return !text.empty() && isnumericorblank(text); }

bool validatenumber(std::string_view name, std::string_view value, std::string& message,
                    double minimum, double maximum, double step) {
  message.clear();
  if (!isnumericorblank(value)) message = "Must be numeric";
  // Text that cannot be read counts as 0 here, and so does blank text, which passes the numeric
  // test. The range tests below may then replace the first message, so the last one that applies
  // is reported.
  double v = strtofloatsafe(value);
  if (minimum > v) message = "Below Minimum value " + FloatToStr(minimum);
  if (v > maximum) message = "Above Maximum value " + FloatToStr(maximum);
  // A step of 0 would divide by zero; no step then means no step test.
  if (message.empty() && step != 0) {
    double tolerance = 0.0299;
    // A step given as 0.12 stands for an eighth cut to two decimals. The wider tolerance lets
    // values cut the same way pass: 0.37 / 0.125 = 2.96, which is 0.04 from 3.
    if (std::fabs(step - 0.12) <= 0.001) {
      step = 0.125;
      tolerance = 0.0499;
    }
    double q = v * (1.0 / step);
    double m = roundhalfeven(q);
    // The tolerance applies to the number of steps, not to the value: with step 0.25, 1.3 makes
    // 5.2 steps, 0.2 away from a whole number, and is refused.
    if (std::fabs(q - m) > tolerance) message = "In Wrong steps " + FloatToStr(step);
  }
  if (!message.empty()) message = trimstr(name) + " " + message;
  return message.empty();
}

// Anything but "1" and "TRUE" in any case is false; blanks around the word are not trimmed, so "
// TRUE" is false.
bool strtoboolsafe(std::string_view text) {
  if (text == "1") return true;
  return asciiequalnocase(text, "TRUE");
}

std::string booltotruefalse(bool value) { return value ? "TRUE" : "FALSE"; }

// --- Hex, bytes and single-byte texts ---

std::vector<uint8_t> strtobytes(std::string_view text) {
  std::vector<uint8_t> out;
  out.reserve(text.size());
  // One byte per character, not per UTF-8 byte; a code above 255 loses its upper bits, so U+0141
  // becomes 0x41.
  for (char32_t cp : code_points(text)) out.push_back(static_cast<uint8_t>(cp & 0xFF));
  return out;
}

// Undoes strtobytes() for characters up to code 255, each byte becoming the character of that
// code.
std::string bytestostr(const std::vector<uint8_t>& bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (uint8_t b : bytes) appendcodepoint(out, b);
  return out;
}

constexpr char kHexDigits[] = "0123456789ABCDEF";

std::string strtohex(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char32_t cp : code_points(text)) {
    // Takes the low 8 bits of the code point, so each character gives exactly two digits: "é"
    // (U+00E9) becomes "E9".
    out += kHexDigits[(cp >> 4) & 0xF];
    out += kHexDigits[cp & 0xF];
  }
  return out;
}

// A character that is no hex digit counts as 0, so hextostr() gives some text for any input
// instead of failing.
int hexchartonibble(char32_t c) {
  int v = hex_value(c);
  return v < 0 ? 0 : v;
}

std::string hextostr(std::string_view hex) {
  std::vector<char32_t> digits = code_points(hex);
  std::string out;
  out.reserve(digits.size() / 2);
  // Works in pairs and drops an odd last digit: "414" gives "A".
  for (size_t i = 0; i + 1 < digits.size(); i += 2)
    appendcodepoint(out, static_cast<char32_t>(hexchartonibble(digits[i]) * 16 +
                                               hexchartonibble(digits[i + 1])));
  return out;
}

std::string shortstringtostr(std::string_view bytes) {
  if (bytes.empty()) return std::string();
  // The first byte holds the length. It is capped at the bytes present, so 05 41 42 gives "AB"
  // rather than reading past the end.
  size_t len = std::min<size_t>(static_cast<unsigned char>(bytes[0]), bytes.size() - 1);
  return ansistringtostr(bytes.substr(1, len));
}

std::string strtoansistring(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t cp : code_points(text)) {
    if (cp < 256) {
      out += static_cast<char>(cp);
    } else {
      // A character above code 255 takes two bytes, a NUL and its low byte, so the result can be
      // longer than the text has characters. ansistringtostr() does not join them again.
      out += '\0';
      out += static_cast<char>(cp & 0xFF);
    }
  }
  return out;
}

std::string ansistringtostr(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  // The cast keeps bytes from 0x80 up from turning negative and becoming wrong code points; 0xE9
  // becomes U+00E9.
  for (char b : bytes) appendcodepoint(out, static_cast<unsigned char>(b));
  return out;
}

}  // namespace brevanth
