/*
 * Checks which SQL texts count as reads: the first whole word decides, in any case and after
 * blanks, line ends or a parenthesis, so SELECTED and an INSERT with a SELECT inside answer false.
 */
#include "recordtables/readstatement.h"

#include <gtest/gtest.h>

namespace brevanth {
namespace {

TEST(ReadStatement, OnlyReadsMayBeRunAgain) {
  struct Case { const char* sql; bool read; } cases[] = {
      {"SELECT * FROM orders", true},
      {"  select 1", true},
      {"(SELECT a FROM t) UNION (SELECT b FROM u)", true},
      {"\r\nShow columns from orders", true},
      {"SELECTED", false},
      {"UPDATE orders SET x=1", false},
      {"DELETE FROM orders", false},
      {"CALL makejob()", false},
      {"INSERT INTO t SELECT * FROM u", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isreadstatement(c.sql), c.read) << c.sql;
}

}  // namespace
}  // namespace brevanth
