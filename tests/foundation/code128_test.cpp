#include "foundation/code128.h"

#include <gtest/gtest.h>

namespace brevanth {
namespace {

// The font's start B and stop characters (codes 204 and 206) as UTF-8.
const std::string kStart = "\xC3\x8C";
const std::string kStop = "\xC3\x8E";

struct BarcodeCase {
  std::string data;
  std::string expected;
};

class MakeCode128Text : public ::testing::TestWithParam<BarcodeCase> {};

TEST_P(MakeCode128Text, FramesDataWithCheckCharacter) {
  EXPECT_EQ(makecode128text(GetParam().data), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MakeCode128Text,
    ::testing::Values(
        BarcodeCase{"ABC", kStart + "ABC!" + kStop},  // check value 1
        BarcodeCase{"0", kStart + "01" + kStop},      // (104 + 16) mod 103 = 17
        BarcodeCase{"", ""},
        BarcodeCase{"AB~", ""},                       // code 126 is outside set B here
        BarcodeCase{"A\tB", ""},
        BarcodeCase{"A\xC3\xA9", ""},                 // anything beyond ASCII
        // "}" has value 93: (104 + 93) mod 103 = 94, the last plain character.
        BarcodeCase{"}", kStart + "}~" + kStop},
        // " " has value 0: check 104 mod 103 = 1.
        BarcodeCase{" ", kStart + " !" + kStop},
        // "A" then "}": 104 + 33 + 2*93 = 323, mod 103 = 14 -> "."
        BarcodeCase{"A}", kStart + "A}." + kStop},
        // Check values 95..102 map to codes 195..202.
        BarcodeCase{" O", kStart + " O\xC3\x83" + kStop},   // 104 + 0 + 2*47 = 198 -> 95
        BarcodeCase{"!R", kStart + "!R\xC3\x8A" + kStop}));  // 104 + 1 + 2*50 = 205 -> 102

}  // namespace
}  // namespace brevanth
