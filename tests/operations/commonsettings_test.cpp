// The common options record and its members over the settings and customer
// tables of an open business database.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "catalogue/dataobj.h"
#include "foundation/folders.h"
#include "operations/common/commondata.h"
#include "operations/common/engrave.h"
#include "operations/common/previoustray.h"
#include "orderdb/vocabularies.h"
#include "orderrules/session/qvrdatadefn.h"
#include "recordtables/customersettings.h"
#include "recordtables/jarerror.h"
#include "recordtables/jarsession.h"
#include "recordtables/tables/customer.h"
#include "recordtables/tables/settings.h"
#include "tests/operations/commonfixture.h"
#include "tests/orderrules/sessionfixture.h"

namespace brevanth {
namespace {

using test::CommonDbTest;

TEST_F(CommonDbTest, ShippingGroupsComeFromTheShipRows) {
  setting("_SHIPPARCO", "Parcel service");
  setting("_SHIPKWIK", "Courier");
  setting("_SHOP", "not shipping");
  // No database yet: nothing read, so nothing kept as read.
  EXPECT_EQ(zycommondata.loadcustomersettings(), treadanswer::notread);
  EXPECT_TRUE(zycommondata.shippingcodelist.empty());
  EXPECT_FALSE(zycommondata.customersettingsloaded);
  ASSERT_TRUE(open());
  EXPECT_EQ(zycommondata.loadcustomersettings(), treadanswer::found);
  EXPECT_TRUE(zycommondata.customersettingsloaded);
  EXPECT_EQ(zycommondata.shippingcodelist, (StringList{"KWIK=Courier", "PARCO=Parcel service"}));
  EXPECT_EQ(zycommondata.shippingdescriplist, (StringList{"Courier=KWIK", "Parcel service=PARCO"}));
  EXPECT_EQ(findcustomersetting("PARCO", zycustomersettings.shippingcodelist), "Parcel service");
  EXPECT_EQ(findcustomersetting("ZOOMEX", zycustomersettings.shippingcodelist), "ZOOMEX");
}

// Lists kept for the process: one whose rows could not be read is not kept
// as read, and the next use reads the rows.
TEST_F(CommonDbTest, ListsNotReadAreReadAgainAtTheirNextUse) {
  setting("_SHIPPARCO", "Parcel service");
  setting("OUTSOURCEACME", "1");
  ASSERT_TRUE(open());
  zyapp->settingsobj->refreshonfind = true;
  struct Case {
    const char* name;
    std::function<bool()> use;  // true when the answer is the server's row
    bool& loaded;
  } cases[] = {
      {"shipping groups",
       [] {
         if (!zycustomersettings.customersettingsloaded) static_cast<void>(zycommondata.loadcustomersettings());
         return findcustomersetting("PARCO", zycustomersettings.shippingcodelist) == "Parcel service";
       },
       zycommondata.customersettingsloaded},
      {"outsourced makers", [] { return zycommondata.outsourced("ACME"); }, zycommondata.Outsourcelistloaded},
  };
  db_.exec("RENAME TABLE settings TO elsewhere");
  for (const Case& c : cases) {
    EXPECT_FALSE(c.use()) << c.name;
    EXPECT_FALSE(c.loaded) << c.name;
  }
  db_.exec("RENAME TABLE elsewhere TO settings");
  for (const Case& c : cases) {
    EXPECT_TRUE(c.use()) << c.name;
    EXPECT_TRUE(c.loaded) << c.name;
  }
}

// Single settings whose values go to a file, to a supplier or into a value
// kept for the object's life: while their rows cannot be read nothing is
// done or kept on a default, the answer says so, and the next use reads them.
TEST_F(CommonDbTest, SettingsNotReadAreNeitherActedOnNorKept) {
  setting("TRACEFILEEXT", ".vca");
  setting("VCAGLAZERFOLDER", "{files}glazer");
  setting("EXT2XP1", "G");
  setting("_ENGRAV_1001-ACME-PRO", "E1");
  setting("_STATUS0", "OK");
  setting("_STATUSH", "On hold");
  ASSERT_TRUE(open());
  zyapp->settingsobj->refreshonfind = true;
  test::LabFolder lab;
  auto session = lab.session();
  session->Addframedata->AddPlasticFramecodes = {"XP1"};
  session->Addframedata->AddPlasticFrameDescrips = {"Extra plastic"};
  previoustraydefn& tray = zycommondata.Previoustray;
  tray.clear();
  zyengraveobj engrave;
  tzycustomer customer;
  customer.d.statuscode = 'H';
  customer.d.creditallowed = true;
  struct Case {
    const char* name;
    std::function<bool()> use;   // true when the answer is the server's rows' and was acted on
    std::function<bool()> kept;  // whether anything is kept or answered as read, or was done
  };
  const Case cases[] = {
      {"the previous tray's files deleted",
       [&] {
         write("glazer/T1.vca", "REQ=FIL\r\n");
         return tray.removeprevioustrayfiles("T1") && !exists("glazer/T1.vca");
       },
       [&] { return tray.fileext != kNotReadYet || tray.vcafolder != kNotReadYet || !exists("glazer/T1.vca"); }},
      {"the added frame types made",
       [&] { return zycommondata.LoadAdditionalGlazing(*session) && session->dataobj->AdditionalGlazecodescreated; },
       [&] { return session->dataobj->AdditionalGlazecodescreated; }},
      {"the engraving data for a supplier",
       [&] {
         std::string data;
         return engrave.getdata("1001", "ACME", "PRO", data) == treadanswer::found && data == "\"\"|E1";
       },
       [&] {
         std::string data;
         return engrave.getdata("1001", "ACME", "PRO", data) != treadanswer::notread;
       }},
      {"the customer's status message",
       [&] { return customer.findcustomerstatus2(zyapp->settingsobj.get(), false, false) == "On hold"; },
       [&] { return !customer.customerstatuslist.empty() || !customer.goodcreditmess.empty(); }},
  };
  db_.exec("RENAME TABLE settings TO elsewhere");
  for (const Case& c : cases) {
    EXPECT_FALSE(c.use()) << c.name;
    EXPECT_FALSE(c.kept()) << c.name;
  }
  db_.exec("RENAME TABLE elsewhere TO settings");
  for (const Case& c : cases) EXPECT_TRUE(c.use()) << c.name;
  EXPECT_EQ(customer.goodcreditmess, "OK");
  EXPECT_EQ(*session->dataobj->AdditionalGlazecodeslist, StringList{"XP1"});
}

TEST_F(CommonDbTest, OutsourcedManufacturersAreTheRowsSetToOne) {
  setting("OUTSOURCEACME", "1");
  setting("OUTSOURCEBETA", "0");
  setting("OUTSOURCEGAMMA", " 1");
  setting("OUTSOURCE" + std::string(35, 'L'), "1");
  setting("OUTSTANDING", "1");
  EXPECT_FALSE(zycommondata.outsourced("ACME"));  // database closed: nothing, not loaded
  EXPECT_FALSE(zycommondata.Outsourcelistloaded);
  ASSERT_TRUE(open());
  EXPECT_TRUE(zycommondata.outsourced("acme"));
  EXPECT_TRUE(zycommondata.Outsourcelistloaded);
  EXPECT_FALSE(zycommondata.outsourced("BETA"));
  EXPECT_FALSE(zycommondata.outsourced("GAMMA"));
  EXPECT_TRUE(zycommondata.outsourced(std::string(30, 'L')));  // characters 10 to 39
  EXPECT_FALSE(zycommondata.outsourced("TANDING"));
}

TEST_F(CommonDbTest, TestCustomersFromTheFileAndTheCustomerTable) {
  // The flags are the customer's attributes, its 46th column.
  db_.exec("ALTER TABLE customer ADD COLUMN Owner CHAR(4), ADD COLUMN Alternate CHAR(10), "
           "ADD COLUMN PaymentTerms VARCHAR(30), ADD COLUMN Transportcode CHAR(3), "
           "ADD COLUMN VanCode CHAR(3), ADD COLUMN CustomerVAT CHAR(16), "
           "ADD COLUMN SettlementDiscount SMALLINT, ADD COLUMN SettlementDays SMALLINT, "
           "ADD COLUMN InvoiceMethod CHAR(1), ADD COLUMN CompletePricelists VARCHAR(30), "
           "ADD COLUMN ShippingGroup CHAR(4), ADD COLUMN Attributes VARCHAR(20)");
  db_.exec("INSERT INTO customer (Account, Name, Attributes) VALUES ('000111', 'Shop', '1'), "
           "('000999', 'Test shop', 'X')");
  // The file is the program's own files folder's; this test holds its lock.
  const std::filesystem::path listed = std::filesystem::path(getfilesfolder()) / "testcustomer.txt";
  std::ofstream(listed, std::ios::binary) << "000555\r\n";
  // Database closed: the table's customers not read, so the list not kept.
  zycommondata.loadtestcustomers();
  EXPECT_FALSE(zycommondata.Testcustomerchecked);
  ASSERT_TRUE(open());
  zycommondata.loadtestcustomers();
  EXPECT_TRUE(zycommondata.Testcustomerchecked);
  EXPECT_TRUE(zycommondata.testcustomer("000999"));
  EXPECT_FALSE(zycommondata.testcustomer("000111"));
  EXPECT_TRUE(zycommondata.testcustomer("000555"));
  std::filesystem::remove(listed);
}

TEST_F(CommonDbTest, MessageTablesAreStoredUnderTheirPrefixes) {
  setting("_LPCOLD", "gone");
  ASSERT_TRUE(open());
  zycommondata.LensProdcodelist = {"sv15"};
  zycommondata.LensProdmesslist = {"Single vision"};
  EXPECT_TRUE(zycommondata.SaveLensProdMess());
  EXPECT_EQ(db_.cell("SELECT Setting FROM settings WHERE IDField = '_LPCSV15'"), "Single vision");
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM settings WHERE IDField LIKE '\\_LPC%'"), "1");
}

TEST_F(CommonDbTest, EngravingCodesPerAccountSourceAndDesign) {
  zyengraveobj engrave;
  EXPECT_FALSE(engrave.setengrave("1001", "ACME", "PRO", "E1"));  // no settings table
  ASSERT_TRUE(open());
  EXPECT_TRUE(engrave.setengrave("1001", "ACME", "PRO", "E1"));
  EXPECT_TRUE(engrave.setaltdesign("1001", "ACME", "PRO", "PRO2"));
  EXPECT_TRUE(engrave.setsupprefcode("1001", "ACME", "R9"));
  EXPECT_EQ(db_.cell("SELECT Setting FROM settings WHERE IDField = '_ENGRAV_1001-ACME-PRO'"), "E1");
  EXPECT_EQ(db_.cell("SELECT Setting FROM settings WHERE IDField = '_SUPPREF_1001-ACME-'"), "R9");
  EXPECT_EQ(engrave.getengrave("1001", "ACME", "PRO"), "E1");
  EXPECT_EQ(engrave.getaltdesign("1001", "ACME", "PRO"), "PRO2");
  EXPECT_EQ(engrave.getsupprefcode("1001", "ACME"), "R9");
  auto data = [&](const std::string& account, const std::string& design) {
    std::string text = "<unread>";
    const treadanswer read = engrave.getdata(account, "ACME", design, text);
    return text + (read == treadanswer::notread ? " (not read)" : "");
  };
  EXPECT_EQ(data("1001", "PRO"), "R9|E1|PRO2");
  EXPECT_EQ(data("1001", "OTHER"), "R9");
  EXPECT_EQ(data("1002", "PRO"), "\"\"");
}

// An editor shows the three values and saves back what it shows. A value
// whose look-up did not come is shown empty: its save is refused rather
// than wipe the code, until a look-up reads it. A value never shown is
// saved as given, and a refusal of one keeps none of the others from it.
TEST_F(CommonDbTest, AnEngravingValueShownNotReadIsNotSavedBack) {
  setting("_ENGRAV_1001-ACME-PRO", "E1");
  setting("_ALTDES_1001-ACME-PRO", "PRO2");
  ASSERT_TRUE(open());
  zyapp->settingsobj->refreshonfind = true;
  zyengraveobj engrave;
  auto stored = [&](const std::string& id) {
    return db_.cell("SELECT IFNULL(MAX(Setting), '<none>') FROM settings WHERE IDField = '" + id + "'");
  };
  db_.exec("RENAME TABLE settings TO elsewhere");
  EXPECT_EQ(engrave.getengrave("1001", "ACME", "PRO"), "");
  db_.exec("RENAME TABLE elsewhere TO settings");
  EXPECT_EQ(engrave.getaltdesign("1001", "ACME", "PRO"), "PRO2");
  jarsession().jarerror->clearerror();
  EXPECT_FALSE(engrave.setengrave("1001", "ACME", "PRO", ""));
  EXPECT_EQ(jarsession().jarerror->errormess,
            "The engraving data shown for _ENGRAV_1001-ACME-PRO were not saved: they were not read from the server");
  EXPECT_TRUE(engrave.setaltdesign("1001", "ACME", "PRO", "PRO3"));
  EXPECT_TRUE(engrave.setsupprefcode("1001", "ACME", "R9"));  // never shown
  EXPECT_EQ(stored("_ENGRAV_1001-ACME-PRO"), "E1");
  EXPECT_EQ(stored("_ALTDES_1001-ACME-PRO"), "PRO3");
  EXPECT_EQ(stored("_SUPPREF_1001-ACME-"), "R9");
  EXPECT_EQ(engrave.getengrave("1001", "ACME", "PRO"), "E1");
  EXPECT_TRUE(engrave.setengrave("1001", "ACME", "PRO", "E2"));
  EXPECT_EQ(stored("_ENGRAV_1001-ACME-PRO"), "E2");
}

TEST_F(CommonDbTest, PreviousTrayFilesGoFromEveryDeviceFolder) {
  for (const char* f : {"glazer", "external", "hotel", "surface"})
    std::filesystem::create_directories(dir_.path() / f);
  db_.exec("ALTER TABLE settings MODIFY Setting VARCHAR(250) NULL");  // room for a whole path
  setting("TRACEFILEEXT", ".vca");
  setting("VCAGLAZERFOLDER", "{files}glazer");
  setting("VCAEXTERNALFOLDER", files() + "external");
  setting("HOTELVCAFOLDER", "{files}hotel/");
  setting("VCASURFFOLDER", "{files}surface");
  for (const char* f : {"glazer/T12.vca", "external/T12.VCA", "hotel/T12.vca", "surface/T12.vca",
                        "glazer/T13.vca", "glazer/T12.oma"})
    write(f, "REQ=FIL\r\n");
  ASSERT_TRUE(open());
  previoustraydefn& tray = zycommondata.Previoustray;
  EXPECT_TRUE(tray.removeprevioustrayfiles("   "));  // a blank tray: nothing read or deleted
  EXPECT_EQ(tray.fileext, "!*&");
  EXPECT_TRUE(tray.removeprevioustrayfiles("T12"));
  EXPECT_EQ(tray.fileext, ".vca");
  EXPECT_EQ(tray.surfacefolder, files() + "surface/");
  for (const char* f : {"glazer/T12.vca", "external/T12.VCA", "hotel/T12.vca", "surface/T12.vca"})
    EXPECT_FALSE(exists(f)) << f;
  EXPECT_TRUE(exists("glazer/T13.vca"));
  EXPECT_TRUE(exists("glazer/T12.oma"));
  // A tray that would name another file deletes nothing.
  write("T13.vca", "x");
  EXPECT_FALSE(tray.removeprevioustrayfiles("../T13"));
  EXPECT_TRUE(exists("T13.vca"));
  EXPECT_TRUE(exists("glazer/T13.vca"));
}

TEST_F(CommonDbTest, PreviousTraySettingsAreReadOnce) {
  ASSERT_TRUE(open());
  previoustraydefn& tray = zycommondata.Previoustray;
  EXPECT_TRUE(tray.removeprevioustrayfiles("T1"));
  EXPECT_EQ(tray.fileext, ".oma");
  EXPECT_EQ(tray.vcafolder, "");
  EXPECT_EQ(tray.surfacefolder, "");  // no folder: nothing searched
  setting("TRACEFILEEXT", ".vca");
  tray.removeprevioustrayfiles("T1");
  EXPECT_EQ(tray.fileext, ".oma");
}

TEST_F(CommonDbTest, AdditionalGlazingKeepsTheFrameTypesMarkedForGlazing) {
  ASSERT_TRUE(open());
  setting("EXT2XP1", "G");
  setting("EXT2XM1", "N");
  setting("EXT2XR1", "Glaze");
  closezydataapp();
  ASSERT_TRUE(open());
  test::LabFolder lab;
  auto session = lab.session();
  session->Addframedata->AddPlasticFramecodes = {"XP1", "XP2"};
  session->Addframedata->AddPlasticFrameDescrips = {"Extra plastic", "Other plastic"};
  session->Addframedata->AddMetalFrameCodes = {"XM1"};
  session->Addframedata->AddMetalFrameDescrips = {"Extra metal"};
  session->Addframedata->AddRimlessFrameCodes = {"XR1"};
  session->Addframedata->AddRimlessFrameDescrips = {"Extra rimless"};
  ASSERT_TRUE(zycommondata.LoadAdditionalGlazing(*session));
  ASSERT_TRUE(session->dataobj->AdditionalGlazecodescreated);
  EXPECT_EQ(*session->dataobj->AdditionalGlazecodeslist, (StringList{"XP1", "XR1"}));
  EXPECT_EQ(*session->dataobj->AdditionalGlazeDescriplist,
            (StringList{"Extra plastic", "Extra rimless"}));
  EXPECT_EQ(frametypetostr(101), "Extra rimless");
  // Once per catalogue object.
  session->Addframedata->AddMetalFrameCodes = {"XR1"};
  EXPECT_TRUE(zycommondata.LoadAdditionalGlazing(*session));
  EXPECT_EQ(session->dataobj->AdditionalGlazecodeslist->size(), 2u);
}

}  // namespace
}  // namespace brevanth
