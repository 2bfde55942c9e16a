// The two databases of an export run: whatever ends the run closes both
// connections and frees both objects.
#include "app/exportdatabases.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "app/businessdb.h"
#include "foundation/cipher.h"
#include "foundation/folders.h"
#include "orderdb/qvrdatamodule.h"
#include "recordtables/zydataapp.h"
#include "tests/orderdb/ordertables.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

namespace fs = std::filesystem;

// Both databases read the laboratory configuration of the files folder,
// which every test process shares: it is written under the folder's lock.
class ExportDatabases : public ::testing::Test {
 protected:
  void SetUp() override {
    db_.exec(test::kOrdersTableDdl);
    db_.exec(test::kSettingsTableDdl);
    const fs::path folder = getfilesfolder();
    lock_.emplace(folder / ".labconfig.lock");
    config_ = folder / "Labconfig.data";
    const auto& a = db_.address();
    std::ofstream(config_, std::ios::binary)
        << "[DATABASE]\r\nDATABASENAME=" << db_.name() << "\r\nHOSTNAME=" << a.host
        << "\r\nMYSQLPORT=" << a.port << "\r\nUSERNAME=" << a.user
        << "\r\nUSERPASSWORD=" << (a.password.empty() ? std::string() : encrypttohex(a.password)) << "\r\n";
  }
  void TearDown() override { fs::remove(config_); }

  // The links the server holds on the test database.
  std::string links() {
    return db_.cell("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE DB = '" + db_.name() +
                    "' AND ID <> CONNECTION_ID()");
  }
  // The same, once the server has let go of the links just closed.
  std::string linksleft() {
    std::string n = links();
    for (int i = 0; i < 100 && n != "0"; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      n = links();
    }
    return n;
  }

  test::TestDatabase db_;
  std::optional<test::FileLock> lock_;
  fs::path config_;
};

TEST_F(ExportDatabases, EveryWayOutOfARunClosesBothConnections) {
  struct Case {
    const char* name;
    bool throws;
  };
  for (const Case c : {Case{"closed", false}, Case{"an exception", true}}) {
    SCOPED_TRACE(c.name);
    try {
      texportdatabases run;
      EXPECT_EQ(QVRDataModule, &run.module());
      run.module().initialisesql(getfilesfolder(), "Tolvask", nullptr);
      ASSERT_TRUE(run.module().dbconnected());
      openbusinessdatabase();
      ASSERT_NE(zyapp, nullptr);
      EXPECT_NE(links(), "0");
      if (c.throws) throw std::runtime_error("the run failed");
      run.close();
      run.close();  // once only
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(QVRDataModule, nullptr);
    EXPECT_EQ(zyapp, nullptr);
    EXPECT_EQ(linksleft(), "0");
  }
}

}  // namespace
}  // namespace brevanth
