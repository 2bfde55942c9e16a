// Test base of the common options record and its members: a files folder of
// the test's own as zyfilesfolder (with its "masterdata" folder), and the
// record freshly initialised; both put back when the test ends.
#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "foundation/folders.h"
#include "operations/common/commondata.h"
#include "operations/zyoperations.h"
#include "recordtables/zydataapp.h"
#include "recordtables/zyfolders.h"
#include "tests/recordtables/businessfixture.h"
#include "tests/support/testdb.h"

namespace brevanth::test {

class CommonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedfiles_ = zyfilesfolder;
    savedmaster_ = zymasterdatafolder;
    zyfilesfolder = files();
    zymasterdatafolder = files() + "masterdata/";
    std::filesystem::create_directories(dir_.path() / "masterdata");
    zycommondata.init();
  }
  void TearDown() override {
    zycommondata.done();
    zyfilesfolder = savedfiles_;
    zymasterdatafolder = savedmaster_;
  }

  std::string files() const { return dir_.path().string() + "/"; }
  std::filesystem::path write(const std::string& relative, const std::string& text) const {
    return dir_.write(relative, text);
  }
  std::string read(const std::string& relative) const { return dir_.read(relative); }
  bool exists(const std::string& relative) const {
    return std::filesystem::exists(dir_.path() / relative);
  }

  TempDir dir_;

 private:
  std::string savedfiles_, savedmaster_;
};

// As CommonTest, with the business database open on a test database of its
// own that has the settings and customer tables. zydataapp reads
// "Labconfig.data" from the files folder every test process shares, so the
// test holds that folder's lock while it runs.
class CommonDbTest : public CommonTest {
 protected:
  void SetUp() override {
    lock_.emplace(std::filesystem::path(getfilesfolder()) / ".labconfig.lock");
    installzyoperations();  // the working-day calendar the full opening needs
    createpricestable(db_);
    createsettingstable(db_);
    createcustomertable(db_);
    std::ofstream(config_, std::ios::binary) << labconfigtext(db_);
    CommonTest::SetUp();
  }
  void TearDown() override {
    CommonTest::TearDown();
    closezydataapp();
    std::filesystem::remove(config_);
  }
  void setting(const std::string& id, const std::string& value) {
    db_.exec("REPLACE INTO settings VALUES ('" + id + "', '" + value + "')");
  }
  // Opens the business database; the files folder stays the test's own.
  bool open() {
    makezydataapp();
    const bool opened = zyapp->openzydatabase();
    if (!opened)
      for (const std::string& line : zyapp->Openlog) ADD_FAILURE() << line;
    zyfilesfolder = files();
    zymasterdatafolder = files() + "masterdata/";
    return opened;
  }

  TestDatabase db_;
  std::optional<FileLock> lock_;
  std::filesystem::path config_ = std::filesystem::path(getfilesfolder()) / "Labconfig.data";
};

}  // namespace brevanth::test
