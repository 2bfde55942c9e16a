// Fixed-point texts over a sweep of values where rounding is close (halves
// held exactly, values held just beside a half, the edges of the precision,
// hundredths of every size), pinned by a digest of all the texts as the
// general conversion wrote them. Any change in any text fails here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/conversions.h"
#include "foundation/decimaltext.h"
#include "foundation/qvrlib.h"
#include "platform/formatsettings.h"
#include "tests/foundation/defaultsettings.h"

namespace brevanth {
namespace {

class FixedTextTest : public test::DefaultSettingsTest {};

struct Digest {
  uint64_t h = 1469598103934665603ull;
  void add(const std::string& text) {
    for (unsigned char c : text + "|") {
      h ^= c;
      h *= 1099511628211ull;
    }
  }
};

TEST_F(FixedTextTest, TextsOverASweepStayAsTheyWere) {
  Digest d;
  for (int32_t h = -300000; h <= 300000; h += 7) d.add(hundredthstostr(h));
  for (int32_t h : {INT32_MIN, INT32_MIN + 1, -999999999, 99999999, 100000000, 999999995, INT32_MAX})
    d.add(hundredthstostr(h));
  for (int decimals : {0, 1, 2, 3, 4}) {
    for (int precision : {4, 8, 10, 16, 18}) {
      for (int k = -4000; k <= 4000; ++k) {
        d.add(floattostrfixed(decimals, precision, k / 8.0));           // halves held exactly
        d.add(floattostrfixed(decimals, precision, (k + 0.5) / 1000));  // halves not held
        d.add(floattostrfixed(decimals, precision, k * 0.37));
        d.add(floattostrfixed(decimals, precision, k * 123.4567891));
        d.add(floattostrfixed(decimals, precision, std::ldexp(k, -30)));
        d.add(floattostrfixed(decimals, precision, 1e11 + k * 0.0625));
        d.add(floattostrfixed(decimals, precision, 9999.5 + k * 1e-4));
        d.add(floattostrfixed(decimals, precision, std::pow(10.0, k % 20) - 0.5));
        d.add(floattostrfixed(decimals, precision, std::nextafter(k / 200.0, 1e9)));
        d.add(floattostrfixed(decimals, precision, std::nextafter(k / 200.0, -1e9)));
      }
    }
  }
  for (int k = -3000; k <= 3000; ++k) d.add(floattostr2dp(k / 64.0 + k * 1e-7));
  EXPECT_EQ(d.h, 9305185910575973351ull);
}

// Counts of hundredths, small, around 10^7 and across the whole range, with
// the decimal point, the decimal comma and the two settings apart: each text
// is the general conversion's of the count over 100.
TEST_F(FixedTextTest, HundredthsTextsAreTheGeneralConversions) {
  std::vector<int32_t> counts;
  for (int32_t h = -200000; h <= 200000; ++h) counts.push_back(h);
  for (int32_t h = 9999000; h <= 10001000; ++h) {
    counts.push_back(h);
    counts.push_back(-h);
  }
  for (int64_t h = INT32_MIN; h <= INT32_MAX; h += 99991) counts.push_back(static_cast<int32_t>(h));
  counts.push_back(INT32_MIN);
  counts.push_back(INT32_MAX);
  struct Separators { char process, system; };
  for (Separators s : {Separators{'.', '.'}, Separators{',', ','}, Separators{',', '.'}}) {
    ProcessFormatSettings().DecimalSeparator = s.system;
    qvrlibstartup();
    ProcessFormatSettings().DecimalSeparator = s.process;
    size_t differ = 0;
    for (int32_t h : counts) {
      const long double value = static_cast<long double>(h) / 100.0L;
      const std::string text = fixedpointtext(value, 2, 8, s.process);
      std::string padded = floattostr2dp(h / 100.0);
      if (padded.size() < 6) padded.insert(0, 6 - padded.size(), ' ');
      differ += hundredthstostr(h) != text;
      differ += hundredthstostrpadded(h) != padded;
    }
    EXPECT_EQ(differ, 0u) << s.process << s.system;
  }
}

}  // namespace
}  // namespace brevanth
