// zydataapp's table groups on the test server: a full open opens every group
// and closing leaves no table open and no "__TMP" table; groups that fail,
// that their switches keep shut, and the business-object groups with and
// without an installed object.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>

#include <gtest/gtest.h>

#include "foundation/folders.h"
#include "foundation/namevaluelist.h"
#include "recordtables/jardatabase.h"
#include "recordtables/jarsession.h"
#include "recordtables/tables/checkout.h"
#include "recordtables/tables/erp.h"
#include "recordtables/tables/hotel.h"
#include "recordtables/tables/sendout.h"
#include "recordtables/tables/statistics.h"
#include "recordtables/tables/voucher.h"
#include "recordtables/zydataapp.h"
#include "tests/recordtables/businessfixture.h"
#include "tests/recordtables/stubworkday.h"

namespace brevanth {
namespace {

namespace fs = std::filesystem;

// A business object that opens the vouchers table into its caller's field,
// as the voucher object of operations/ does, and counts itself.
class StubVouchers : public tzybusinessobject {
 public:
  // Only a reference is kept, so the application object must outlive this one. The count lets a
  // test see whether objects are freed.
  explicit StubVouchers(zydataapp& app) : app_(app) { ++alive; }
  ~StubVouchers() override { --alive; }
  void opengroup(const std::string& userid) override {
    // Thrown before the field is touched, so a refused open leaves no half-made table behind. The
    // user id is in the text so that a test can find it in the log.
    if (failing) throw std::runtime_error("stub refused " + userid);
    app_.vouchertableobj = std::make_unique<tzyvoucher>();
    // Created before it is opened. Neither answer is used here; groupopened reports the result
    // from the table's own state.
    app_.vouchertableobj->createvouchertable(*app_.dbobj);
    app_.vouchertableobj->openprimary(app_.dbobj->databasename);
  }
  bool groupopened() const override { return app_.vouchertableobj && app_.vouchertableobj->TableOpen; }
  void closegroup() override {
    // Bears an empty field, so closing a group that was not opened, or closing it twice, does
    // nothing.
    if (app_.vouchertableobj) app_.vouchertableobj->close();
    app_.vouchertableobj.reset();
  }
  // Has the form setzybusinessfactory takes; the caller gets ownership of the new object.
  static std::unique_ptr<tzybusinessobject> make(zydataapp& app) { return std::make_unique<StubVouchers>(app); }
  // Shared by the whole test process, as is failing, so a test has to set its starting value and
  // TearDown has to reset the switch.
  static inline int alive = 0;
  static inline bool failing = false;

 private:
  zydataapp& app_;
};

class ZydataappGroups : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = getfilesfolder();
    lock_.emplace(fs::path(folder_) / ".labconfig.lock");
    configfile_ = fs::path(folder_) / "Labconfig.data";
    std::ofstream(configfile_, std::ios::binary) << test::labconfigtext(db_);
    test::createpricestable(db_);
    test::createsettingstable(db_);
    test::createcustomertable(db_);
    // Made by hand because the application does not create a missing tray table; without it
    // CheckTrayOpen would fail.
    db_.exec("CREATE TABLE tray (TrayId VARCHAR(6) NOT NULL PRIMARY KEY, OrderId VARCHAR(40))");
    makezydataapp();
    // The tables above must exist by now. An ASSERT that fails in SetUp keeps the test body from
    // running, so the tests can rely on an opened object.
    ASSERT_TRUE(zyapp->openzydatabase()) << log();
  }
  void TearDown() override {
    closezydataapp();
    // Taken out again after the close, so that a following test finds no voucher object installed.
    setzybusinessfactory(tzybusiness::vouchers, nullptr);
    StubVouchers::failing = false;
    fs::remove(configfile_);
  }
  std::string log() {
    std::string all;
    for (const auto& l : zyapp->Openlog) all += l + "\n";
    return all;
  }
  // Compared with the exact name because LIKE treats "_" as a wildcard: the pattern inv_back would
  // also match a name with another character in that place.
  bool hastable(const std::string& name) { return db_.cell("SHOW TABLES LIKE '" + name + "'") == name; }

  test::TestDatabase db_;
  std::string folder_;
  std::optional<test::FileLock> lock_;
  fs::path configfile_;
  test::StubWorkdayFactory workdays_;
};

TEST_F(ZydataappGroups, EveryGroupOpensAndClosingLeavesNothingOpen) {
  zydataapp& app = *zyapp;
  // Switched on before the checks run; without it the inventory side tables refuse to open, as the
  // next test shows.
  app.InventoryConfigured = true;
  using check = bool (zydataapp::*)(const std::string&);
  // The flag is a pointer into app, so it shows the value after the check has run. It must not be
  // read once closezydataapp has freed the object. Hotel and checkout share one check, as do erp
  // and erplog, so the second call of a pair finds its group already open.
  struct Group {
    const char* table;  // made when missing
    check op;
    const bool* flag;
  } groups[] = {
      {"invoice", &zydataapp::CheckInvoiceOpen, &app.InvoiceOpened},
      {"hotel", &zydataapp::CheckHotelOpen, &app.HotelOpened},
      {"checkout", &zydataapp::CheckHotelOpen, &app.CheckOutOpened},
      {"courier", &zydataapp::CheckCourierOpen, &app.CourierOpened},
      {"chase", &zydataapp::CheckChaseOpen, &app.ChaseOpened},
      {"Messages", &zydataapp::CheckMessageOpen, &app.MessageOpened},
      {"inv_back", &zydataapp::CheckBackOrderOpen, &app.BackOrderOpened},
      {"inv_alloc", &zydataapp::CheckInvAllocOpen, &app.InvAllocOpened},
      {"inv_snap", &zydataapp::CheckInvSnapopen, &app.INVSnapOpened},
      {"cyclecount", &zydataapp::CheckCycleCountOpen, &app.Cyclecountopened},
      {"consignment", &zydataapp::CheckConsignmentOpen, &app.ConsignmentOpened},
      {"location", &zydataapp::CheckLocationOpen, &app.LocationOpened},
      {"tray", &zydataapp::CheckTrayOpen, &app.TrayOpened},
      {"vca", &zydataapp::CheckVCAOpen, &app.VCAOpened},
      {"sendout", &zydataapp::CheckSendOutOpen, &app.SendoutOpened},
      {"erp", &zydataapp::CheckERPOpen, &app.ERPOpened},
      {"erplog", &zydataapp::CheckERPOpen, &app.ERPOpened},
  };
  for (const auto& g : groups) {
    EXPECT_TRUE((app.*g.op)("OP1")) << g.table << "\n" << log();
    EXPECT_TRUE(*g.flag) << g.table;
    EXPECT_TRUE(hastable(g.table)) << g.table;
  }
  EXPECT_TRUE(app.OpenCouriersettings("OP1"));
  EXPECT_TRUE(app.OpenDash(""));
  EXPECT_TRUE(app.CheckVoucherRecordOpen("OP1"));
  EXPECT_TRUE(hastable("vouchers"));
  // The casts to the common base give the list one element type; hotel and checkout objects are of
  // different classes.
  for (tmysqljartable* t : {static_cast<tmysqljartable*>(app.hotelobj.get()),
                            static_cast<tmysqljartable*>(app.checkoutobj.get())}) {
    EXPECT_TRUE(t->discarderrors);
    EXPECT_FALSE(t->refreshonfind);
  }
  ASSERT_NE(zysendoutobj(), nullptr);
  ASSERT_NE(zyerplogobj(), nullptr);
  EXPECT_EQ(app.ERPobj->erplog, zyerplogobj());
  EXPECT_NE(zyvouchertableobj(), nullptr);
  // Opening again changes nothing.
  tzyhotel* hotel = app.hotelobj.get();
  EXPECT_TRUE(app.OpenHoteltable("OP1"));
  // The same pointer means the object was kept and not made anew, so pointers handed out earlier
  // stay valid.
  EXPECT_EQ(app.hotelobj.get(), hotel);

  // A merge of progress extracts goes through a temporary lookup table.
  tnamevaluelist extracts;
  // The value is split at colons, and its second field S1 is what the query finds in Suppcode. The
  // sendout table was empty until now, so the merge has to add the row.
  extracts.setnamevalue("0000000000000101", "2405301000:S1:240603090000:::::");
  EXPECT_TRUE(zysendoutobj()->ApplySendOutExtract(extracts, {"0000000000000101"})) << zylayererror();
  EXPECT_EQ(db_.cell("SELECT Suppcode FROM sendout"), "S1");

  closezydataapp();
  EXPECT_EQ(zyapp, nullptr);
  EXPECT_EQ(jarsession().finddatabase(db_.name()), nullptr);
  for (const auto& row : db_.query("SHOW TABLES")) EXPECT_NE(row[0].value_or("").substr(0, 5), "__TMP");
}

TEST_F(ZydataappGroups, InventorySideTablesWaitForTheirSwitch) {
  zydataapp& app = *zyapp;
  // InventoryConfigured is left off here. The check of inv_back below shows that the refusal comes
  // before a missing table would be made.
  EXPECT_FALSE(app.OpenBackOrdertable("OP1"));
  EXPECT_FALSE(app.CheckInvAllocOpen("OP1"));
  EXPECT_FALSE(app.CheckInvSnapopen("OP1"));
  EXPECT_FALSE(app.CheckCycleCountOpen("OP1"));
  EXPECT_FALSE(app.CheckConsignmentOpen("OP1"));
  EXPECT_EQ(app.invbackobj, nullptr);
  EXPECT_EQ(app.consignmentobj, nullptr);
  EXPECT_FALSE(hastable("inv_back"));
}

TEST_F(ZydataappGroups, HotelIsOpenOnlyWithItsCheckouts) {
  // A checkout "table" that cannot be read.
  db_.exec("CREATE TABLE gone (a INT)");
  // A view whose base table is dropped afterwards still occupies the name checkout, but reading it
  // fails. The order matters: gone must exist when the view is created.
  db_.exec("CREATE VIEW checkout AS SELECT a FROM gone");
  db_.exec("DROP TABLE gone");
  // The answer covers both tables: the hotel table did open and keeps its flag, yet the check is
  // false because checkout did not.
  EXPECT_FALSE(zyapp->CheckHotelOpen("OP1"));
  EXPECT_TRUE(zyapp->HotelOpened);
  EXPECT_FALSE(zyapp->CheckOutOpened);
  EXPECT_NE(log().find("Open failed checkout"), std::string::npos) << log();
  // The tray table is never made: without it the group stays shut.
  db_.exec("DROP TABLE tray");
  EXPECT_FALSE(zyapp->CheckTrayOpen("OP1"));
  EXPECT_FALSE(hastable("tray"));
}

TEST_F(ZydataappGroups, BusinessGroupsWithoutTheirObjectAnswerFalse) {
  zydataapp& app = *zyapp;
  using check = bool (zydataapp::*)(const std::string&);
  for (check op : {&zydataapp::CheckInventoryOpen, &zydataapp::CheckPOOpen, &zydataapp::CheckAdvopen,
                   &zydataapp::CheckVoucheropen, &zydataapp::CheckSafetyOpen, &zydataapp::CheckReturnOpen})
    EXPECT_FALSE((app.*op)("OP1"));
  // One loop can cover these fields because they have the same type. They stay null: with no
  // factory installed, the checks make no object.
  for (auto* object : {&app.invenobj, &app.POObj, &app.Advobj, &app.Vouchobj, &app.SafetyObj, &app.Returndataobj})
    EXPECT_EQ(*object, nullptr);
  EXPECT_EQ(zyvouchobj(), nullptr);
}

TEST_F(ZydataappGroups, BusinessGroupOpensThroughItsObjectAndIsFreedOnClose) {
  setzybusinessfactory(tzybusiness::vouchers, &StubVouchers::make);
  // Reset because the count is static and outlives a single test.
  StubVouchers::alive = 0;
  StubVouchers::failing = true;
  // The exception does not reach the caller: the check answers false and the stub's text goes to
  // the log.
  EXPECT_FALSE(zyapp->CheckVoucheropen("OP1"));
  EXPECT_NE(log().find("stub refused OP1"), std::string::npos) << log();
  StubVouchers::failing = false;
  // A refusal is not remembered: the same check succeeds once the stub agrees. The count of 1
  // below shows that the refused attempt left no extra object alive.
  EXPECT_TRUE(zyapp->CheckVoucheropen("OP1"));
  EXPECT_TRUE(zyapp->Voucheropened);
  EXPECT_NE(zyvouchobj(), nullptr);
  EXPECT_EQ(StubVouchers::alive, 1);
  closezydataapp();
  EXPECT_EQ(StubVouchers::alive, 0);
}

TEST_F(ZydataappGroups, DashCoversTheSixtyTwoDaysUpToItsDate) {
  db_.exec("CREATE TABLE dash (Key1 CHAR(20) PRIMARY KEY, `Date` CHAR(6), Page CHAR(6), `Row` CHAR(4), Col CHAR(4), "
           "Value VARCHAR(20))");
  // Counted back from 240301, 62 days are 29 in February, 31 in January and 2 in December, which
  // gives 231230. Row a lies one day before that and row d one day after the end, so b and c
  // remain and the count is 2.
  db_.exec("INSERT INTO dash VALUES ('a', '231229', '', '', '', '1'), ('b', '231230', '', '', '', '2'), "
           "('c', '240301', '', '', '', '3'), ('d', '240302', '', '', '', '4')");
  ASSERT_TRUE(zyapp->OpenDash("240301"));
  EXPECT_EQ(zyapp->dashobj->numberofrecords(), 2);
  EXPECT_NE(zyapp->dashobj->lastsql().find("231230"), std::string::npos);
  EXPECT_FALSE(zyapp->OpenDash("2403"));  // no date: nothing is run
}

TEST(ZydataappUnopened, GroupsOfAnUnopenedObjectAnswerFalse) {
  // A local object, not zyapp, and without a database. The checks must answer false by themselves
  // and leave the table fields null.
  zydataapp app;
  EXPECT_FALSE(app.CheckHotelOpen("OP1"));
  EXPECT_FALSE(app.CheckERPOpen("OP1"));
  EXPECT_FALSE(app.OpenVoucherRecord());
  EXPECT_FALSE(app.OpenDash(""));
  EXPECT_EQ(app.hotelobj, nullptr);
}

}  // namespace
}  // namespace brevanth
