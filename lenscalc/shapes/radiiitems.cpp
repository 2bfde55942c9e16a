#include "lenscalc/shapes/radiiitems.h"

#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "foundation/conversions.h"

namespace brevanth {

namespace {

// The widest angles whose text keeps to 7 characters.
constexpr double kLowestAngle = -99.999;
constexpr double kHighestAngle = 999.999;

std::string padded7(std::string_view text) {
  std::string out(text.substr(0, 7));
  if (out.size() < 7) out.insert(0, 7 - out.size(), ' ');
  return out;
}

}  // namespace

tradiiitems::operator StringList() const {
  StringList lines;
  lines.reserve(items_.size());
  for (const item& p : items_) lines.push_back(itemtext(p));
  return lines;
}

bool operator==(const tradiiitems& a, const tradiiitems& b) {
  if (a.items_.size() != b.items_.size()) return false;
  for (size_t i = 0; i < a.items_.size(); ++i) {
    const tradiiitems::item& p = a.items_[i];
    const tradiiitems::item& q = b.items_[i];
    if (p.text.empty() && q.text.empty()) {
      if (p.angle != q.angle || std::signbit(p.angle) != std::signbit(q.angle) || p.value != q.value)
        return false;
    } else if (tradiiitems::itemtext(p) != tradiiitems::itemtext(q)) {
      return false;
    }
  }
  return true;
}

bool operator==(const tradiiitems& a, const StringList& b) {
  if (a.items_.size() != b.size()) return false;
  for (size_t i = 0; i < b.size(); ++i) {
    if (tradiiitems::itemtext(a.items_[i]) != b[i]) return false;
  }
  return true;
}

std::string tradiiitems::valuetext(int32_t value) { return fmt::format("{:>5}", value); }

std::string tradiiitems::angletext(double angle) {
  if (!std::isfinite(angle) || angle == 0) angle = 0;
  return fmt::format("{:7.3f}", angle);
}

double tradiiitems::itemangle(double angle) {
  if (!std::isfinite(angle) || angle == 0) return 0;
  // A whole degree is written with three zero decimals and reads back as
  // itself (a x 1000 and its division by 1000 are exact), the usual case.
  if (std::abs(angle) < 1e9 && angle == std::trunc(angle)) return angle;
  const double scaled = angle * 1000;
  if (!(std::abs(scaled) < 1e15)) return readangle(angletext(angle));
  // The text rounds the exact binary value to thousandths, halves to even.
  // scaled + error is that value exactly, and scaled - whole is exact too.
  const double error = std::fma(angle, 1000, -scaled);
  double whole = std::floor(scaled);
  const double above = (scaled - whole) - 0.5;
  if (above > 0 || (above == 0 && (error > 0 || (error == 0 && std::fmod(whole, 2) != 0)))) whole += 1;
  // The digits over a power of ten, as readangle takes them.
  if (whole == 0) return angle < 0 ? -0.0 : 0.0;
  return whole < 0 ? -(-whole / 1000) : whole / 1000;
}

double tradiiitems::readangle(std::string_view item) {
  const std::string_view text = item.substr(0, 7);
  // The items this class writes ("  0.000", "-12.5") are read directly: the
  // digits as one integer divided by a power of ten is the same correctly
  // rounded double the general conversion gives. Anything else goes there.
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  const bool negative = i < text.size() && text[i] == '-';
  if (negative) ++i;
  int64_t digits = 0;
  int ndigits = 0;
  int decimals = -1;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digits = digits * 10 + (c - '0');
      ++ndigits;
      if (decimals >= 0) ++decimals;
    } else if (c == '.' && decimals < 0) {
      decimals = 0;
    } else {
      return strtofloatsafe(text);
    }
  }
  if (ndigits == 0) return strtofloatsafe(text);
  static constexpr double kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
  const double value = static_cast<double>(digits) / kPowers[decimals < 0 ? 0 : decimals];
  return negative ? -value : value;
}

int32_t tradiiitems::readvalue(std::string_view item) {
  if (item.size() <= 7) return 0;
  return strtointsafe(item.substr(7, 5));
}

tradiiitems::item tradiiitems::make(double angle, int32_t value) {
  const double read = itemangle(angle);
  if (read >= kLowestAngle && read <= kHighestAngle) return {read, value, {}};
  return fromtext(angletext(angle) + valuetext(value));
}

tradiiitems::item tradiiitems::fromtext(std::string_view text) {
  item p{readangle(text), readvalue(text), {}};
  if (itemtext(p) != text) p.text = std::string(text);
  return p;
}

std::string tradiiitems::itemtext(const item& p) {
  if (!p.text.empty()) return p.text;
  // A negative angle that rounds to nothing keeps its sign in the text.
  if (p.angle == 0 && std::signbit(p.angle)) return " -0.000" + valuetext(p.value);
  return angletext(p.angle) + valuetext(p.value);
}

bool tradiiitems::before(const item& p, const item& q) {
  // Angles of 0..under 1000 are written in 7 characters with three decimals,
  // so their texts sort as the numbers do; ties go to the values' texts.
  const auto plain = [](const item& i) { return i.text.empty() && !std::signbit(i.angle); };
  if (plain(p) && plain(q)) {
    if (p.angle != q.angle) return p.angle < q.angle;
    if (p.value >= 0 && q.value >= 0) return p.value < q.value;
    return valuetext(p.value) < valuetext(q.value);
  }
  const std::string a = itemtext(p);
  const std::string b = itemtext(q);
  const std::string ua = uppercasestr(a);
  const std::string ub = uppercasestr(b);
  return ua != ub ? ua < ub : a < b;
}

void tradiiitems::setvalue(item& p, int32_t value) {
  if (p.text.empty()) {
    p.value = value;
    return;
  }
  p = fromtext(padded7(p.text) + valuetext(value));
}

}  // namespace brevanth
