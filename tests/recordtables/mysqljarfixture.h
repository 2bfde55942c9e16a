// Test base for the MySQL record table's own tests: the session and test
// database of JarTestBase, a small table `items` to open, and a value with
// everything a naive SQL writer breaks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "recordtables/jarsession.h"
#include "recordtables/mysqljartable.h"
#include "tests/recordtables/jarfixture.h"

namespace brevanth::test {

class MysqlJarTest : public JarTestBase {
 protected:
  // Quotes of both kinds, backslashes, "%" and ";": what a naive writer breaks.
  static inline const std::string kAwkward = "it's \"q\" \\ back\\slash 100% ; DROP TABLE x; --";

  static tjarerror& err() { return *jarsession().jarerror; }

  // A table with a text key, a nullable text, a number and a short text.
  void makeitems() {
    db.exec(
        "CREATE TABLE items (code VARCHAR(20) NOT NULL PRIMARY KEY, descr VARCHAR(200) NULL, "
        "qty INT NULL, shortcol VARCHAR(5) NULL)");
    db.exec("INSERT INTO items VALUES ('A100','first',1,'a'),('B200',NULL,2,'b'),('C300','third',NULL,'c')");
  }

  std::unique_ptr<tmysqljartable> openitems(int32_t index = 0) {
    auto t = std::make_unique<tmysqljartable>();
    t->refreshonfind = false;
    EXPECT_TRUE(t->open(db.name(), "items", index));
    EXPECT_TRUE(t->TableOpen) << err().errormess;
    return t;
  }
};

}  // namespace brevanth::test
