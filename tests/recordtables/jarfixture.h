// Test base for the MySQL record tables: a fresh record-table session, the
// local data folder in a temporary folder (scripts and dumps go there) and a
// tMysqlJardatabase connected to a test database of its own.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/cmdline.h"
#include "recordtables/jardatabase.h"
#include "recordtables/jarsession.h"
#include "tests/support/testdb.h"

namespace brevanth::test {

class JarTestBase : public ::testing::Test {
 protected:
  void SetUp() override {
    jarfinalization();
    setcmdlineparams({"LOCALFOLDER=" + folder.path().string() + "/"});
    jdb = connect(db);
  }
  void TearDown() override {
    delete jdb;
    jarfinalization();
    setcmdlineparams(std::vector<std::string>{});
  }

  static tMysqlJardatabase* connect(TestDatabase& target) {
    const auto& a = target.address();
    auto* d = new tMysqlJardatabase(target.name(), nullptr, std::to_string(a.port));
    d->configure(target.name(), a.user, a.password, a.host, static_cast<int32_t>(a.port));
    d->open();
    return d;
  }

  std::string cell(const std::string& sql) { return db.cell(sql); }

  TestDatabase db;
  TempDir folder;
  tMysqlJardatabase* jdb = nullptr;
};

}  // namespace brevanth::test
