// Test base of the inventory object: a fresh test database with the main
// database's tables (orders, settings), the business database object open
// on it with its settings, the data module that hands out transaction
// numbers, and the inventory tables opened through the factory; the files
// folder is the test's own.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "foundation/cmdline.h"
#include "operations/inventory/invenobj.h"
#include "operations/zyoperations.h"
#include "orderdb/qvrdatamodule.h"
#include "recordtables/jardatabase.h"
#include "recordtables/jarsession.h"
#include "recordtables/tables/settings.h"
#include "recordtables/zydataapp.h"
#include "recordtables/zyfolders.h"
#include "tests/orderdb/orderdbfixture.h"
#include "tests/support/testdb.h"

namespace brevanth::test {

// The business side and the data module opened on one database; both
// closed and put back when the object goes. A process may hold one at a
// time.
class InventoryConnection {
 public:
  InventoryConnection(TestDatabase& db, const TempDir& files, const std::string& user)
      : InventoryConnection(db.address(), db.name(), files, user) {}
  // The same on the database `name` of the server at `a`.
  InventoryConnection(const ServerAddress& a, const std::string& name, const TempDir& files,
                      const std::string& user) {
    zyfilesfolder = files.path().string() + "/";
    zymasterdatafolder = zyfilesfolder + "masterdata/";
    installzyoperations();
    makezydataapp();
    zyapp->dbobj = std::make_unique<tMysqlJardatabase>(name, nullptr, std::to_string(a.port));
    zyapp->dbobj->configure(name, a.user, a.password, a.host, static_cast<int32_t>(a.port));
    zyapp->dbobj->open();
    zyapp->settingsobj = std::make_unique<tzysettings>();
    zyapp->settingsobj->openprimary(name);
    zyapp->settingsobj->refreshonfind = false;
    zyapp->InventoryConfigured = true;
    opened_ = zyapp->OpenInventorytables(user);
    StringList log;
    module_.initialisesql(zyfilesfolder, "", &log);
    QVRDataModule = &module_;
  }
  ~InventoryConnection() {
    QVRDataModule = nullptr;
    module_.closesql();
    closezydataapp();
    jarfinalization();
  }
  InventoryConnection(const InventoryConnection&) = delete;
  InventoryConnection& operator=(const InventoryConnection&) = delete;

  bool opened() const { return opened_ && module_.fDBConnected; }
  tInvenObj& inv() const { return *zyinvenobj(); }
  TQVRDataModule& module() { return module_; }

 private:
  TQVRDataModule module_;
  bool opened_ = false;
};

// A configuration naming the database in `files`, as the data module reads it.
inline void writeinventoryconfig(const ServerAddress& a, const std::string& name, const TempDir& files) {
  files.write("Labconfig.data", "[DATABASE]\r\nDATABASENAME=" + name + "\r\nHOSTNAME=" + a.host +
                                    "\r\nMYSQLPORT=" + std::to_string(a.port) + "\r\nUSERNAME=" + a.user +
                                    "\r\nUSERPASSWORD=" + encrypttohex(a.password) + "\r\n");
}

// The main database's tables, and the configuration naming the database.
inline void makeinventorydatabase(TestDatabase& db, const TempDir& files) {
  db.exec(keyedordersddl());
  db.exec(kSettingsTableDdl);
  writeinventoryconfig(db.address(), db.name(), files);
}

class InventoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    jarfinalization();
    makeinventorydatabase(db_, files_);
    open();
  }
  void TearDown() override {
    conn_.reset();
    setcmdlineparams(std::vector<std::string>{});
  }
  void open() {
    conn_.reset();
    conn_ = std::make_unique<InventoryConnection>(db_, files_, "TESTER");
    ASSERT_TRUE(conn_->opened());
  }

  tInvenObj& inv() { return conn_->inv(); }
  std::string cell(const std::string& sql) { return db_.cell(sql); }
  // A product default row and its lens item, written as another program would.
  void item(const std::string& code, int level, const std::string& extracolumns = "",
            const std::string& extravalues = "") {
    db_.exec("INSERT INTO inv_header (Code, Description, Level, Supplier1Cost" + extracolumns + ") VALUES ('" +
             code + "', 'Item " + code + "', " + std::to_string(level) + ", 2.5" + extravalues + ")");
  }
  std::string level(const std::string& code) { return cell("SELECT Level FROM inv_header WHERE Code = '" + code + "'"); }

  TestDatabase db_;
  TempDir files_;
  std::unique_ptr<InventoryConnection> conn_;
};

}  // namespace brevanth::test
