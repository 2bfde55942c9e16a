// The operation objects zydataapp opens through the factories this library
// installs: the working-day calendar.
#include "operations/zyoperations.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "foundation/folders.h"
#include "operations/workday.h"
#include "recordtables/zydataapp.h"
#include "tests/recordtables/businessfixture.h"

namespace brevanth {
namespace {

namespace fs = std::filesystem;

// zydataapp reads "Labconfig.data" from the files folder every test process
// shares; the test puts its own there for its duration.
class ZyOperations : public ::testing::Test {
 protected:
  void SetUp() override {
    lock_.emplace(fs::path(getfilesfolder()) / ".labconfig.lock");
    test::createpricestable(db_);
    std::ofstream(config_, std::ios::binary) << test::labconfigtext(db_);
  }
  void TearDown() override {
    closezydataapp();
    fs::remove(config_);
  }

  test::TestDatabase db_;
  std::optional<test::FileLock> lock_;
  fs::path config_ = fs::path(getfilesfolder()) / "Labconfig.data";
};

TEST_F(ZyOperations, ZydataappMakesAndFreesTheCalendarThroughTheInstalledFactory) {
  setzyworkdayfactory(nullptr);
  EXPECT_EQ(zyworkdayobj(), nullptr);
  installzyoperations();
  installzyoperations();  // a second start-up changes nothing
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    makezydataapp();
    EXPECT_TRUE(zyapp->openzydatabase(true, nullptr)) << ::testing::PrintToString(zyapp->Openlog);
    tzyworkday* calendar = zyworkdayobj();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->onemonthago.size(), 6u);
    EXPECT_EQ(calendar->startofthisweek.size(), 6u);
    closezydataapp();
    EXPECT_EQ(zyworkdayobj(), nullptr);
  }
}

}  // namespace
}  // namespace brevanth
