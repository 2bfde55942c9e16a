// What the export's end-to-end tests share: a test database with the order,
// settings and prices tables, a folder for the run's sandbox, and readers
// of the run's memo and of the files it wrote.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/exportrun.h"
#include "tests/orderdb/ordertables.h"
#include "tests/recordtables/businessfixture.h"
#include "tests/support/testdb.h"

namespace brevanth::test {

// Memo lines without their leading date and time.
inline std::vector<std::string> memotexts(const ExportResult& r) {
  static const std::regex stamp(R"(^\d\d/\d\d/\d{4}( \d\d:\d\d:\d\d)? )");
  std::vector<std::string> out;
  for (const std::string& line : r.lines) {
    std::smatch m;
    EXPECT_TRUE(std::regex_search(line, m, stamp)) << "memo line without date and time: " << line;
    out.push_back(m.empty() ? line : line.substr(m.length(0)));
  }
  return out;
}

inline std::vector<std::string> orvikfiles(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  if (!std::filesystem::exists(folder)) return names;
  for (auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

inline std::string readfile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The day's request for DATE=211207.
inline constexpr const char* kRequest =
    "select * from orders where `entereddate` >= \"2108090000\" and `receiveddate` >= "
    "\"2112070000\" and `receiveddate` <= \"2112072359\"";

// An account of the test server for one test, dropped when it goes. Its
// name is made from the test database's, so tests running at once never
// share one.
class TestAccount {
 public:
  TestAccount(TestDatabase& db, const std::string& prefix, const std::string& password = "")
      : db_(db), name_(prefix + db.name().substr(db.name().size() - 12)) {
    db_.exec("CREATE USER '" + name_ + "'@'%' IDENTIFIED BY '" + password + "'");
  }
  ~TestAccount() {
    try {
      db_.exec("DROP USER IF EXISTS '" + name_ + "'@'%'");
    } catch (const std::exception&) {
      // The throwaway server of the test run goes with it anyway.
    }
  }
  TestAccount(const TestAccount&) = delete;
  TestAccount& operator=(const TestAccount&) = delete;
  const std::string& name() const { return name_; }
  // Grants `rights` on `what` of the test database ("*" for all of it).
  void grant(const std::string& rights, const std::string& what = "*") {
    db_.exec("GRANT " + rights + " ON `" + db_.name() + "`." + what + " TO '" + name_ + "'@'%'");
  }

 private:
  TestDatabase& db_;
  std::string name_;
};

class ExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_.exec(kOrdersTableDdl);
    db_.exec(kSettingsTableDdl);
    createpricestable(db_);  // the business database opens it in prices-only mode
    db_.exec("INSERT INTO settings (IDField, Setting) VALUES ('NextNum', '2000')");
  }
  TestDatabase db_;
  TempDir dir_;
};

}  // namespace brevanth::test
