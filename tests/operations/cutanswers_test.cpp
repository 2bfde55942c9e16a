// What the callers of the business tables answer when a statement of theirs
// is cut: by the server's restart, by its link killed, or by the statement
// alone killed on a live server. A list saved is saved whole or answers
// false saying what the server holds; a delete answers whether the row
// went; a look-up whose read failed never
// answers from the rows of the statement before it; a batch of writes logs
// as done only what the server took.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/delimited.h"
#include "integrations/erp/zydynamicbin.h"
#include "recordtables/jardatabase.h"
#include "recordtables/jarsession.h"
#include "recordtables/tables/checkout.h"
#include "recordtables/tables/courier.h"
#include "recordtables/tables/customer.h"
#include "recordtables/tables/settings.h"
#include "recordtables/zydataapp.h"
#include "recordtables/zyfolders.h"
#include "tests/recordtables/businessfixture.h"
#include "tests/support/privateserver.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

using cut = test::PrivateServer::cut;

class CutAnswers : public ::testing::Test {
 protected:
  void SetUp() override {
    jarfinalization();
    server_.exec("CREATE DATABASE lab");
    server_.exec("CREATE TABLE settings (IDField VARCHAR(50) NOT NULL PRIMARY KEY, Setting VARCHAR(255) NULL)", "lab");
    server_.exec(test::kCustomerTableDdl, "lab");
    zyfilesfolder = files_.path().string() + "/";
    std::filesystem::create_directories(files_.path() / "logs");
    makezydataapp();
    const test::ServerAddress& a = server_.address();
    zyapp->dbobj = std::make_unique<tMysqlJardatabase>("lab", nullptr, std::to_string(a.port));
    zyapp->dbobj->configure("lab", a.user, a.password, a.host, static_cast<int32_t>(a.port));
    zyapp->dbobj->open();
    zyapp->dbobj->sharedopeninfolist = {"GlazingPricing=FALSE", "CreditFloatStatuscode=", "CustomerMySQLAdd=TRUE"};
    zyapp->settingsobj = std::make_unique<tzysettings>();
    ASSERT_TRUE(zyapp->settingsobj->openprimary("lab")) << zylayererror();
    zyapp->settingsobj->refreshonfind = false;
    zyapp->customerobj = std::make_unique<tzycustomer>();
    ASSERT_TRUE(zyapp->customerobj->openprimary("lab")) << zylayererror();
    zyapp->customerobj->refreshonfind = false;
    ASSERT_TRUE(checkout_.createCheckouttable(*zyapp->dbobj)) << zylayererror();
    ASSERT_TRUE(checkout_.openprimary("lab")) << zylayererror();
    checkout_.refreshonfind = false;
    ASSERT_TRUE(courier_.createcouriertable(*zyapp->dbobj)) << zylayererror();
    courier_.openprimary("lab");
    ASSERT_TRUE(courier_.TableOpen) << zylayererror();
    courier_.refreshonfind = false;
  }
  void TearDown() override {
    checkout_.close();
    courier_.close();
    closezydataapp();
    jarfinalization();
  }

  std::string cell(const std::string& sql) { return server_.cell(sql, "lab"); }

  // Runs `call` while another session holds `table` locked, and cuts the
  // first statement that waits for it as `how` says. After a kill, with
  // `thenread`, the next statement that waits (the read that follows the
  // cut write) is killed too, so that it fails on a live server. A restart
  // ends every wait.
  void cutwhilewaiting(const std::string& table, cut how, bool thenread, const std::function<void()>& call) {
    server_.cutwhilewaiting("lab", table, std::string(), how, call, thenread);
  }

  test::PrivateServer server_;
  test::TempDir files_;
  tzycheckout checkout_;
  tzycourier courier_;
};

TEST_F(CutAnswers, ACutStatementIsNeverAnsweredAsDoneOrFromTheRowsBeforeIt) {
  tzysettings& settings = *zyapp->settingsobj;
  tzycustomer& customers = *zyapp->customerobj;
  struct Scenario {
    const char* what;
    const char* table;  // the one the cut statement waits for
    bool thenread;      // the read that follows a killed write fails too
    std::function<void()> fill;
    std::function<void()> run;
    std::function<void()> check;
  };
  bool saved = false;
  int32_t highest = 0;
  std::string number = "not asked";
  StringList alog;
  auto box = [&](const std::string& account) {
    return cell("SELECT DeliveryBox FROM customer WHERE Account = '" + account + "'");
  };
  auto logged = [&](const std::string& line) {
    for (const std::string& l : alog)
      if (l == line) return true;
    return false;
  };
  auto loggedstart = [&](const std::string& start) {
    for (const std::string& l : alog)
      if (l.rfind(start, 0) == 0) return true;
    return false;
  };
  const Scenario scenarios[] = {
      {"a list saved over an old one", "settings", true,
       [&] {
         server_.exec("DELETE FROM settings; INSERT INTO settings VALUES ('_GRPA', 'a'), ('_GRPB', 'b'), "
                      "('_GRPC', 'c'), ('OTHER', 'x')",
                      "lab");
         ASSERT_TRUE(settings.refresh()) << zylayererror();
       },
       [&] {
         std::vector<std::string> codes{"A", "B"}, values{"a2", "b2"};
         saved = settings.setmatchingid("_GRP", &codes, &values);
       },
       [&] {
         const std::string group = cell(
             "SELECT GROUP_CONCAT(CONCAT(IDField, '=', Setting) ORDER BY IDField) FROM settings WHERE IDField "
             "LIKE '\\_GRP%'");
         if (saved) {
           EXPECT_EQ(group, "_GRPA=a2,_GRPB=b2") << "the list answered saved";
         } else {
           // Nothing new is written over what the cut left of the old list
           // (a killed delete may have let the others of its batch go), and
           // the answer says what the server holds, or that it could not
           // be read.
           EXPECT_EQ(group.find('2'), std::string::npos) << group;
           const std::string said = zylayererror();
           EXPECT_EQ(said.rfind("The list _GRP was not saved, ", 0), 0u) << said;
           std::string held = replaceallcopy(group, ",", ", ");
           if (group == "<null>") held = "none";
           EXPECT_TRUE(said.find("; the server holds " + held) != std::string::npos ||
                       said.find("; the server holds could not be read") != std::string::npos)
               << said << " / " << group;
         }
         EXPECT_EQ(cell("SELECT Setting FROM settings WHERE IDField = 'OTHER'"), "x");
       }},
      {"a setting deleted", "settings", false,
       [&] {
         server_.exec("DELETE FROM settings; INSERT INTO settings VALUES ('GONE', 'x'), ('OTHER', 'x')", "lab");
         ASSERT_TRUE(settings.refresh()) << zylayererror();
       },
       [&] { saved = settings.deleteid("GONE"); },
       [&] {
         EXPECT_EQ(saved, cell("SELECT COUNT(*) FROM settings WHERE IDField = 'GONE'") == "0")
             << "the delete's answer and the server disagree";
         if (!saved) {
           EXPECT_FALSE(zylayererror().empty());
         }
       }},
      {"the highest checkout number", "checkout", false,
       [&] {
         server_.exec("DELETE FROM checkout; INSERT INTO checkout (CheckOutKey, CheckOutnum, Linenum) VALUES "
                      "('00002001001', 2001, 1), ('00002007001', 2007, 1), ('00002003001', 2003, 1)",
                      "lab");
         // The table holds one checkout's lines, as after a look at it.
         ASSERT_TRUE(checkout_.readcheckout(2001)) << zylayererror();
       },
       [&] { highest = checkout_.maxvalue(); },
       [&] {
         if (highest != 2007) {
           EXPECT_EQ(highest, tzycheckout::kMaxNotRead) << "a number that is not the highest";
           EXPECT_FALSE(zylayererror().empty());
         }
       }},
      {"a consignment number to share", "courier", false,
       [&] {
         server_.exec("DELETE FROM courier; INSERT INTO courier (OrderID, Veza, Customer, CourierID, CourierNum, "
                      "CourierService) VALUES ('ORDERAAAA1-1', '240101', 'A', 'XKR', 'C100', 'NX')",
                      "lab");
         // Customer A's consignment is the one loaded.
         ASSERT_EQ(courier_.GetTrackingNumber("XKR", "240101", "A", "NX", "ORDERAAAA1-2"), "C100") << zylayererror();
       },
       [&] { number = courier_.GetTrackingNumber("XKR", "240101", "B", "NX", "ORDERBBBB1-1"); },
       [&] { EXPECT_EQ(number, "") << "customer B was given another customer's consignment"; }},
      {"the day's customer boxes taken back", "customer", false,
       [&] {
         server_.exec("DELETE FROM customer; INSERT INTO customer (Account, Name, MatchName, DeliveryBox) VALUES "
                      "('C1', 'Shop C1', 'M1', '12'), ('C2', 'Shop C2', 'M2', '7'), ('C3', 'Shop C3', 'M3', '')",
                      "lab");
         ASSERT_TRUE(customers.forcereload()) << zylayererror();
         alog.clear();
       },
       [&] {
         dynamicbindefn bins;
         bins.resetcustomers(alog, "261101");
       },
       [&] {
         for (const std::string account : {"C1", "C2"}) {
           SCOPED_TRACE(account);
           const bool reset = box(account).empty();
           EXPECT_EQ(logged(account), reset) << "the day's log and the server disagree: " << box(account);
           EXPECT_EQ(loggedstart("Box of " + account + " not reset: "), !reset);
         }
         EXPECT_EQ(box("C3"), "");
       }},
  };
  const struct {
    const char* what;
    cut how;
  } cuts[] = {
      {"the server restarting", cut::restart},
      {"its link killed", cut::killconnection},
      {"the statement killed", cut::killquery},
  };
  for (const Scenario& s : scenarios) {
    for (const auto& c : cuts) {
      SCOPED_TRACE(std::string(s.what) + ", " + c.what);
      s.fill();
      if (::testing::Test::HasFatalFailure()) return;
      jarsession().jarerror->clearerror();
      EXPECT_NO_THROW(cutwhilewaiting(s.table, c.how, s.thenread, s.run));
      s.check();
    }
  }
}

}  // namespace
}  // namespace brevanth
