/*
 * Checks Base64 both ways against known pairs, then the decoder's tolerance for stray characters
 * and missing padding.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/base64.h"

namespace brevanth {
namespace {

TEST(Base64, EncodesAndDecodesTheStandardAlphabet) {
  struct Case {
    std::string bytes, text;
  };
  // Texts of no to four bytes go through the three padding forms. The bytes FB FF bring out "+"
  // and "/", and the zero byte after them must not end the text.
  const Case cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {std::string("\xfb\xff\x00\xe9", 4), "+/8A6Q=="},
      {"JOB=7\r\nREF=abc\r\n", "Sk9CPTcNClJFRj1hYmMNCg=="},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(base64encode(c.bytes), c.text);
    EXPECT_EQ(base64decode(c.text), c.bytes) << c.text;
  }
}

TEST(Base64, DecodingSkipsWhatIsNotInTheAlphabet) {
  EXPECT_EQ(base64decode("Zm9v\r\nYg=="), "foob");
  EXPECT_EQ(base64decode(" Zm 9v "), "foo");
  EXPECT_EQ(base64decode("Zm9vYg"), "foob");    // padding left out
  EXPECT_EQ(base64decode("Zm9vY"), "foo");      // a last lone character holds no byte
  EXPECT_EQ(base64decode("Zg==Zm9v"), "f");     // stops at the padding
  EXPECT_EQ(base64decode("***"), "");
}

}  // namespace
}  // namespace brevanth
