/*
 * Splits catalogue lines with a given delimiter and converts the numbers and flags they hold,
 * against fixed expected values. The number checks run under the default format first, then under
 * a decimal comma.
 */
#include "catalogue/catalogueline.h"

#include <gtest/gtest.h>

#include "tests/catalogue/catalogfixture.h"

namespace brevanth {
namespace {

class CatalogueLineTest : public test::CatalogueTest {};

TEST_F(CatalogueLineTest, OneFieldLinesAreSplitAgainWithTheOtherSeparator) {
  struct Case {
    const char* line;
    char delimiter;
    char retry;
    StringList fields;
  };
  // A retry is reported even when it gains nothing: "abc" stays one field yet returns ';', while
  // an empty line returns 0 and no fields.
  const Case cases[] = {{"a;b;c", ',', ';', {"a", "b", "c"}},
                        {"a,b,c", ';', ',', {"a", "b", "c"}},
                        {"a;b,c", ',', 0, {"a;b", "c"}},  // two fields: no retry
                        {"\"a,b\"", ',', ';', {"a,b"}},   // one quoted field stays one
                        {"a;\"b;c\"", ',', ';', {"a", "b;c"}},
                        {"a,b", '|', 0, {"a,b"}},  // only "," and ";" are tried
                        {"", ',', 0, {}},
                        {"abc", ',', ';', {"abc"}}};
  for (const Case& c : cases) {
    StringList fields;
    EXPECT_EQ(splitwithretry(c.line, fields, c.delimiter), c.retry) << c.line;
    EXPECT_EQ(fields, c.fields) << c.line;
  }
}

TEST_F(CatalogueLineTest, NumbersInLines) {
  // 1.6 becomes 1.6 * 1000 = 1600, while the whole 2 and the negative -1.5 come back unchanged.
  EXPECT_EQ(indextothousandths("1.6"), "1600");
  EXPECT_EQ(indextothousandths("2"), "2");
  EXPECT_EQ(indextothousandths("1600"), "1600");
  EXPECT_EQ(indextothousandths("-1.5"), "-1.5");
  EXPECT_EQ(hundredthstofiletext(-1234), "-12.34");
  UseDecimalComma();
  // File text keeps its point under a decimal comma; the index below is read with the comma.
  EXPECT_EQ(hundredthstofiletext(-1234), "-12.34");
  EXPECT_EQ(indextothousandths("1,6"), "1600");
  EXPECT_TRUE(catalogueflag("1"));
  EXPECT_FALSE(catalogueflag("TRUE"));
  EXPECT_TRUE(catalogueflagunlesszero(""));
  EXPECT_FALSE(catalogueflagunlesszero("0"));
}

}  // namespace
}  // namespace brevanth
