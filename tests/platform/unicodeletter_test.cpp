#include "platform/unicodeletter.h"

#include <gtest/gtest.h>

namespace brevanth {
namespace {

TEST(UnicodeLetter, LettersOfAnyAlphabet) {
  for (char32_t c : {U'A', U'z', U'\u00c5', U'\u00e9', U'\u0416', U'\u03b1', U'\u4e2d'})
    EXPECT_TRUE(IsUnicodeLetter(c)) << static_cast<unsigned>(c);
  for (char32_t c : {U'0', U'9', U'-', U' ', U'/', U'.', U'\u00a3', U'\u20ac', U'\0'})
    EXPECT_FALSE(IsUnicodeLetter(c)) << static_cast<unsigned>(c);
}

}  // namespace
}  // namespace brevanth
