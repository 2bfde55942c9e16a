// Backquoted names: the server reads back exactly the name that was quoted.
#include "platform/sqlidentifier.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/testdb.h"

namespace brevanth {
namespace {

TEST(SqlIdentifier, DoublesABackquoteInsideTheName) {
  struct Case {
    std::string name, quoted;
  } cases[] = {
      {"orders", "`orders`"},
      {"x`y", "`x``y`"},
      {"`", "````"},
      {"a``b", "`a````b`"},
      {"Größe; --", "`Größe; --`"},
  };
  for (const auto& c : cases) EXPECT_EQ(quoteidentifier(c.name), c.quoted) << c.name;
}

TEST(SqlIdentifier, ServerTakesEachQuotedNameAsOneName) {
  test::TestDatabase db;
  db.exec("CREATE TABLE canary (i INT)");
  const std::string names[] = {"x` INT); DROP TABLE canary; #", "x`` INT); DROP TABLE canary; #", "``", "a b"};
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    db.exec("CREATE TABLE t (" + quoteidentifier(name) + " INT)");
    auto rows = db.query("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA='" + db.name() +
                         "' AND TABLE_NAME='t'");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].value_or("<null>"), name);
    db.exec("DROP TABLE t");
  }
  EXPECT_EQ(db.cell("SELECT COUNT(*) FROM canary"), "0");
}

}  // namespace
}  // namespace brevanth
