// Test helper: the settings, customers and delivery bins of one program on
// one database, as the program has them: the business tables and the data
// module on links of their own, configured through the files folder's
// "Labconfig.data", which it writes.
//
// One program at a time in a process: it owns the process-wide business
// objects (zyapp, the ERP options, the module of the run) while it lives,
// and leaves them freed and reset.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "foundation/cipher.h"
#include "foundation/delimited.h"
#include "integrations/erp/erpoptions.h"
#include "orderdb/qvrdatamodule.h"
#include "recordtables/jardatabase.h"
#include "recordtables/jarsession.h"
#include "recordtables/tables/customer.h"
#include "recordtables/tables/settings.h"
#include "recordtables/zydataapp.h"
#include "recordtables/zyfolders.h"
#include "tests/support/testdb.h"

namespace brevanth::test {

// What differs between the programs the tests make.
struct binprogramoptions {
  // Opens the ERP log table, as a program that talks to the ERP does.
  bool erptable = false;
  // The customer table reads the server again at each find (its default).
  bool customerrefresh = true;
};

class BinProgram {
 public:
  // The program on `database` of the server at `a` (the server itself or a
  // relay in front of it), keeping its files in `folder`.
  BinProgram(const ServerAddress& a, const std::string& database, const std::filesystem::path& folder,
             binprogramoptions how) {
    jarfinalization();
    zyfilesfolder = folder.string() + "/";
    std::filesystem::create_directories(folder / "logs");
    const std::string config = "[DATABASE]\r\nUSERNAME=" + a.user +
                               "\r\nUSERPASSWORD=" + (a.password.empty() ? std::string() : encrypttohex(a.password)) +
                               "\r\nDATABASENAME=" + database +
                               "\r\nHOSTNAME=" + (a.host.empty() ? std::string("127.0.0.1") : a.host) +
                               "\r\nMYSQLPORT=" + std::to_string(a.port) + "\r\n";
    // Whole or not at all: programs in other processes may be reading it.
    const std::filesystem::path temporary = folder / ("Labconfig.data." + std::to_string(getpid()));
    std::ofstream(temporary, std::ios::binary) << config;
    std::filesystem::rename(temporary, folder / "Labconfig.data");
    makezydataapp();
    zyapp->dbobj = std::make_unique<tMysqlJardatabase>(database, nullptr, std::to_string(a.port));
    zyapp->dbobj->configure(database, a.user, a.password, a.host, static_cast<int32_t>(a.port));
    zyapp->dbobj->open();
    zyapp->dbobj->sharedopeninfolist = {"GlazingPricing=FALSE", "CreditFloatStatuscode=", "CustomerMySQLAdd=TRUE"};
    zyapp->settingsobj = std::make_unique<tzysettings>();
    zyapp->settingsobj->openprimary(database);
    zyapp->settingsobj->refreshonfind = false;
    zyapp->customerobj = std::make_unique<tzycustomer>();
    zyapp->customerobj->openprimary(database);
    if (!how.customerrefresh) zyapp->customerobj->refreshonfind = false;
    if (how.erptable) zyapp->OpenERPtable("TESTER");
    StringList log;
    module_.initialisesql(zyfilesfolder, "", &log);
    QVRDataModule = &module_;
    zyerpoptions = zyerpoptionsdefn();
  }
  ~BinProgram() {
    QVRDataModule = nullptr;
    module_.closesql();
    freedyncustomer();
    zyerpoptions = zyerpoptionsdefn();
    closezydataapp();
    jarfinalization();
  }
  BinProgram(const BinProgram&) = delete;
  BinProgram& operator=(const BinProgram&) = delete;

  bool opened() const { return module_.fDBConnected && zyapp->customerobj->TableOpen; }
  // The customer table's current row: `account`'s, as the server has it.
  bool select(const std::string& account) {
    tzycustomer& c = *zyapp->customerobj;
    c.clearlastsql();
    if (!c.runfindsql(0, account) || !c.gotofirst()) return false;
    c.readdata();
    return true;
  }
  erpdynamicbindefn& bins() { return zyerpoptions.DynamicBin; }

 private:
  TQVRDataModule module_;
};

}  // namespace brevanth::test
