#include "foundation/decimaltext.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace brevanth {

namespace {

// The decimal digits of a positive finite value and its decimal exponent
// (value = d.ddd x 10^exponent), `count` digits, correctly rounded.
void decimal_digits(long double a, int count, std::string& digits, int& exponent) {
  std::vector<char> buf(static_cast<size_t>(count) + 16);
  std::snprintf(buf.data(), buf.size(), "%.*Le", count - 1, a);
  std::string s = buf.data();
  size_t e = s.find('e');
  exponent = std::atoi(s.c_str() + e + 1);
  digits = s.substr(0, 1) + (e > 2 ? s.substr(2, e - 2) : std::string());
}

// Whether rounding `a` to `kept` significant digits goes up, halves away from
// zero on the exact value held. A tie seen in the first digits is checked on
// the full expansion, which is exact in glibc.
bool rounds_up(long double a, const std::string& digits, int kept) {
  if (kept >= static_cast<int>(digits.size())) return false;
  char first = digits[static_cast<size_t>(kept)];
  if (first != '5') return first > '5';
  for (size_t k = static_cast<size_t>(kept) + 1; k < digits.size(); ++k)
    if (digits[k] != '0') return true;
  std::string full;
  int exp;
  decimal_digits(a, 480, full, exp);
  if (full[static_cast<size_t>(kept)] != '5') return full[static_cast<size_t>(kept)] > '5';
  return true;  // at or above the half: away from zero
}

void add_one(std::string& n) {
  for (size_t k = n.size(); k-- > 0;) {
    if (n[k] == '9') {
      n[k] = '0';
    } else {
      ++n[k];
      return;
    }
  }
  n.insert(n.begin(), '1');
}

std::string scientific_text(long double a, bool negative, int precision, char decsep) {
  std::string digits;
  int exponent;
  decimal_digits(a, 41, digits, exponent);
  std::string n = digits.substr(0, static_cast<size_t>(precision));
  if (rounds_up(a, digits, precision)) {
    add_one(n);
    if (static_cast<int>(n.size()) > precision) {
      n.pop_back();
      ++exponent;
    }
  }
  while (n.size() > 1 && n.back() == '0') n.pop_back();
  std::string out = negative ? "-" : "";
  out += n[0];
  if (n.size() > 1) {
    out += decsep;
    out += n.substr(1);
  }
  out += exponent < 0 ? "E-" : "E+";
  std::string e = std::to_string(std::abs(exponent));
  if (e.size() < 2) e.insert(e.begin(), '0');
  out += e;
  return out;
}

// The rounded value times 10^decimals read straight off the scaled value.
// Taken only where that is certain: the scaled value under 10^12, so its one
// rounding error in extended precision stays below 10^-7, and at least 10^-6
// away from a half; its digits within `precision`. False otherwise.
bool quick_fixed(long double a, int decimals, int precision, std::string& n) {
  static constexpr long double kTens[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,
                                          1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
                                          1e14L, 1e15L, 1e16L, 1e17L, 1e18L};
  const long double scaled = a * kTens[decimals];
  if (!(scaled < 1e12L) || !(scaled < kTens[precision] - 1)) return false;
  const long double whole = std::floor(scaled);
  if (std::fabs(scaled - whole - 0.5L) < 1e-6L) return false;
  n = std::to_string(static_cast<int64_t>(scaled - whole > 0.5L ? whole + 1 : whole));
  return true;
}

}  // namespace

std::string fixedpointtext(long double v, int decimals, int precision, char decsep) {
  if (!std::isfinite(v)) return std::string();
  if (decimals < 0) decimals = 0;
  if (decimals > 18) decimals = 18;
  if (precision < 1) precision = 1;
  if (precision > 18) precision = 18;
  bool negative = v < 0;
  long double a = std::fabs(v);

  std::string n = "0";  // the rounded value times 10^decimals
  if (a != 0 && !quick_fixed(a, decimals, precision, n)) {
    std::string digits;
    int exponent;
    decimal_digits(a, 41, digits, exponent);
    if (exponent + 1 > precision) return scientific_text(a, negative, precision, decsep);
    int kept = std::min(precision, exponent + 1 + decimals);
    if (kept >= 0) {
      n = digits.substr(0, static_cast<size_t>(kept));
      bool up = rounds_up(a, digits, kept);
      if (n.empty()) n = "0";
      if (up) add_one(n);
      // The last kept digit stands for 10^(exponent + 1 - kept); scale to 10^-decimals.
      int zeros = exponent + 1 - kept + decimals;
      if (n != "0") n.append(static_cast<size_t>(zeros), '0');
    }
    size_t start = n.find_first_not_of('0');
    n = start == std::string::npos ? "0" : n.substr(start);
    if (static_cast<int>(n.size()) - decimals > precision)
      return scientific_text(a, negative, precision, decsep);
  }
  if (n == "0") negative = false;
  if (static_cast<int>(n.size()) <= decimals)
    n.insert(n.begin(), static_cast<size_t>(decimals + 1) - n.size(), '0');
  std::string out = negative ? "-" : "";
  out += n.substr(0, n.size() - static_cast<size_t>(decimals));
  if (decimals > 0) {
    out += decsep;
    out += n.substr(n.size() - static_cast<size_t>(decimals));
  }
  return out;
}

}  // namespace brevanth
