// Test base of the tables that cut every write of the record tables at each
// of its statements (tests/support/writercuts.h): a private server with an
// empty business database, a relay in front of it, the business database
// object opened as the application opens it, and the steps the rows share
// (what the layer said, a run's answer, the rows of a state).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "recordtables/jardatabase.h"
#include "recordtables/jarsession.h"
#include "recordtables/mysqljartable.h"
#include "tests/support/privateserver.h"
#include "tests/support/statementcut.h"
#include "tests/support/testdb.h"
#include "tests/support/writercuts.h"

namespace brevanth {

inline constexpr const char* kLab = "lab";

// The business database object through `a`, opened as the application
// opens it, from a configuration file in `folder`; null when it did not.
inline std::unique_ptr<tMysqlJardatabase> connect(const test::ServerAddress& a, const std::filesystem::path& folder) {
  const std::filesystem::path config = folder / "Labconfig.data";
  {
    std::ofstream out(config, std::ios::binary | std::ios::trunc);
    out << "[DATABASE]\r\nUSERNAME=" << a.user << "\r\nUSERPASSWORD=\r\nDATABASENAME=" << kLab
        << "\r\nHOSTNAME=" << a.host << "\r\nMYSQLPORT=" << a.port << "\r\n";
  }
  std::unique_ptr<tMysqlJardatabase> db;
  if (!openzyconnection(db, config.string(), nullptr)) db.reset();
  return db;
}

// What the layer said since the run began: its first failure and its newest.
inline std::string said() {
  const tjarerror& e = *jarsession().jarerror;
  if (e.pp() && e.lasterror().empty()) return std::string();
  return e.errormess + (e.errormess == e.lasterror() ? std::string() : " / " + e.lasterror());
}

inline void begin() {
  jarsession().jarerror->clearerror();
  jarsession().jarerror->lasterrormess.clear();
}

inline test::Outcome answer(bool ok, const std::string& value = std::string()) {
  return {ok, value, ok ? std::string() : said()};
}

// One table object of class T on its own database object.
template <class T>
struct Opened {
  std::unique_ptr<tMysqlJardatabase> db;
  T t;
  ~Opened() { t.close(); }
};

// A table object of class T on its own database object through `a`, opened
// by `open` (which answers whether it opened).
template <class T, class Open>
std::unique_ptr<Opened<T>> openedthrough(const test::ServerAddress& a, const std::filesystem::path& folder, Open open) {
  auto o = std::make_unique<Opened<T>>();
  o->db = connect(a, folder);
  if (o->db) {
    EXPECT_TRUE(open(o->t)) << said();
  }
  return o;
}

// The rows of `table` in `state` whose text begins with `prefix`.
inline std::vector<std::string> rowsof(const test::Snapshot& state, const std::string& table,
                                       const std::string& prefix) {
  std::vector<std::string> out;
  const auto it = state.find(std::string(kLab) + "." + table);
  if (it == state.end()) return out;
  for (const std::string& row : it->second)
    if (row.rfind(prefix, 0) == 0) out.push_back(row);
  return out;
}

class WriterCutFixture : public ::testing::Test {
 protected:
  // The database, with no table yet: each test makes the tables it writes,
  // so that the states compared hold no others.
  void SetUp() override { server_.exec("CREATE DATABASE IF NOT EXISTS lab"); }

  // The tables the program creates itself, made as it makes them, on the
  // server's own link.
  void maketables(const std::function<bool(tMysqlJardatabase&)>& make) {
    std::unique_ptr<tMysqlJardatabase> db = connect(server_.address(), dir_.path());
    ASSERT_TRUE(db) << said();
    ASSERT_TRUE(make(*db)) << said();
  }
  void makesettings() {
    server_.exec("CREATE TABLE settings (IDField VARCHAR(50) NOT NULL PRIMARY KEY, Setting VARCHAR(255) NULL)", kLab);
  }
  void maketray() {
    server_.exec("CREATE TABLE tray (TrayId VARCHAR(8) NOT NULL PRIMARY KEY, OrderId VARCHAR(40))", kLab);
  }

  void run(const std::vector<test::WriterCase>& cases) {
    for (const test::WriterCase& c : cases) test::runwritercase(server_, relay_, c, dir_.path());
  }

  test::PrivateServer server_;
  test::StatementCut relay_{server_};
  test::TempDir dir_;
};

}  // namespace brevanth
