// Test fixture of the inventory tables: a fresh business database opened as
// the application opens it, a temporary folder, and questions to the server
// about a table's columns.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/recordtables/businessfixture.h"

namespace brevanth::test {

class InventoryTables : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(conn_.opened()); }

  const std::string& database() const { return conn_.name(); }
  tMysqlJardatabase& jardb() { return *conn_.get(); }

  // What the server says of a column; "<null>" when it has no such column.
  std::string column(const std::string& table, const std::string& name, const std::string& what) {
    return db_.cell("SELECT " + what + " FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND " +
                    "TABLE_NAME = '" + table + "' AND COLUMN_NAME = '" + name + "'");
  }
  std::string width(const std::string& table, const std::string& name) {
    return column(table, name, "CHARACTER_MAXIMUM_LENGTH");
  }
  std::string columncount(const std::string& table) {
    return db_.cell("SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND "
                    "TABLE_NAME = '" + table + "'");
  }
  // The first value of every row the query gives, joined by ",".
  std::string values(const std::string& sql) {
    std::string out;
    for (const auto& row : db_.query(sql)) {
      if (!out.empty()) out += ",";
      out += row.empty() ? std::string() : row[0].value_or("<null>");
    }
    return out;
  }

  TestDatabase db_;
  TempDir dir_;
  BusinessConnection conn_{db_, dir_};
};

}  // namespace brevanth::test
