// The export-customs summary over real jobs and orders rows, customers and
// settings on the test server and a small lens catalogue: areas, origins,
// commodity look-ups, and the output columns of fixture jobs.
#include "operations/common/eoriobj.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "operations/common/commondata.h"
#include "orderdb/dbjobs.h"
#include "orderdb/dborder.h"
#include "orderdb/priceline.h"
#include "orderdb/qvrdatamodule.h"
#include "orderrules/session/qvrdatadefn.h"
#include "recordtables/jardatabase.h"
#include "recordtables/jarsession.h"
#include "recordtables/tables/customer.h"
#include "recordtables/tables/settings.h"
#include "recordtables/zydataapp.h"
#include "recordtables/zyfolders.h"
#include "tests/orderdb/orderdbfixture.h"
#include "tests/orderrules/sessionfixture.h"
#include "tests/recordtables/businessfixture.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

// Books jobs into the customs summary and compares the commodity columns it gives for an area with
// fixed texts. The fixture puts customers, settings, jobs and orders on a test database and this
// small catalogue in the lab folder. process() stores a job, loads it into the data module and
// books it; columns() then groups what was booked. Booked sales add up until clearsales(), so
// cases that share a fixture clear them first. The later tests go through the common record, which
// makes a summary of its own at the first use and keeps it until done().
constexpr const char* kLenses =
    "Code,Material,Colour,Style,Design,Description,AR,Hard,Tint,UV,Index,Form,O/M,Coat Reqd.,Source,Min.Ht.\n"
    "L1,CR39,Clear,SV,Std,Lens one,1,1,1,1,1500,1,O,,LabA,\n"
    "L3,CR39,Clear,PR,Std,Lens three,1,1,1,1,1500,4,M,,LabC,16\n";

// Encodes one price line, with the code doubling as its description. List and nett are both given
// because the summary falls back on the list price where nett is zero; an eye of 0 marks goods
// that belong to neither eye.
std::string line(const std::string& code, int qty, double list, double nett, char eye) {
  pricelinedefn p;
  p.acode = code;
  p.adescrip = code;
  p.aquant = qty;
  p.alist = list;
  p.anett = nett;
  p.eyechar = eye;
  return p.pricelineencode();
}

struct tjobfixture {
  int64_t jobnum;
  std::string jobdata;  // lines joined by CR LF
  // Encoded price lines, which process() joins with a bar into the one PriceData text.
  std::vector<std::string> prices;
  // Stored as the order's SupplierCode. When it is empty, the lens maker in the catalogue decides
  // the origin.
  std::string supplier;
};

class EoriTest : public ::testing::Test {
 protected:
  // The order matters: the rows are written before the tables are opened, the database object is
  // open before the tables that use it, and the areas are generated last because they are built
  // from customers, settings and catalogue together.
  void SetUp() override {
    jarfinalization();
    db_.exec(test::keyedordersddl());
    db_.exec(test::kJobsTableDdl);
    db_.exec(test::kSettingsTableDdl);
    test::createcustomertable(db_);
    // The fixture's customer table comes without the two customs columns, so they are added before
    // the rows that fill them.
    db_.exec("ALTER TABLE customer ADD EORIArea VARCHAR(10) NULL, ADD EORIBox VARCHAR(10) NULL");
    // ACC1 and ACC2 share an area, box B1 occurs in two areas, and ACC4 has neither area nor box
    // and so must show up in no list.
    db_.exec("INSERT INTO customer (Account, Name, EORIArea, EORIBox) VALUES ('ACC1', 'One', 'UK', 'B1'), "
             "('ACC2', 'Two', 'UK', 'B2'), ('ACC3', 'Three', 'FR', 'B1'), ('ACC4', 'Four', NULL, NULL)");
    // An origin is keyed by the maker and a commodity by area, class and origin:
    // EORICodeUKLensSVDE is UK, LensSV, DE, and its value is the code, a colon and the
    // description. LabC is left without an origin on purpose, so that its lenses fall back on
    // defaults.
    setting("EORIOriginLabA", "DE");
    setting("EORICodeUKLensSVDE", "9001:Spectacle lenses SV");
    setting("EORICodeUKSpecPL", "9004:Plastic spectacles");
    lab_.dir.write("Lenses.data", kLenses);
    const test::ServerAddress& a = db_.address();
    dbfiles_.write("Labconfig.data", "[DATABASE]\r\nDATABASENAME=" + db_.name() + "\r\nHOSTNAME=" + a.host +
                                         "\r\nMYSQLPORT=" + std::to_string(a.port) + "\r\nUSERNAME=" + a.user +
                                         "\r\nUSERPASSWORD=" + encrypttohex(a.password) + "\r\n");
    zyfilesfolder = dbfiles_.path().string() + "/";
    makezydataapp();
    zyapp->dbobj = std::make_unique<tMysqlJardatabase>(db_.name(), nullptr, std::to_string(a.port));
    zyapp->dbobj->configure(db_.name(), a.user, a.password, a.host, static_cast<int32_t>(a.port));
    zyapp->dbobj->open();
    zyapp->settingsobj = std::make_unique<tzysettings>();
    ASSERT_TRUE(zyapp->settingsobj->openprimary(db_.name()));
    zyapp->customerobj = std::make_unique<tzycustomer>();
    ASSERT_TRUE(zyapp->customerobj->openprimary(db_.name()));
    StringList log;
    module_.initialisesql(zyfilesfolder, "", &log);
    ASSERT_TRUE(module_.dbconnected()) << test::alllines(log);
    // The global points at the fixture's own member, which it does not own; TearDown clears it
    // before the module is closed.
    QVRDataModule = &module_;
    session_ = lab_.session();
    eori_ = std::make_unique<TEoriobj>();
    eori_->generateareas(*session_);
  }
  // Takes things down in the reverse order of SetUp: the summary and the session first, then the
  // module, and the shared database objects last.
  void TearDown() override {
    eori_.reset();
    session_.reset();
    QVRDataModule = nullptr;
    module_.closesql();
    closezydataapp();
    jarfinalization();
  }
  // Writes straight to the server, past the open settings object. A test that calls this after
  // SetUp closes and reopens the settings, then loads the origins again.
  void setting(const std::string& id, const std::string& value) {
    db_.exec("REPLACE INTO settings (IDField, Setting) VALUES ('" + id + "', '" + value + "')");
  }
  // Writes the job and its order, loads both into the data module and books it.
  void process(const tjobfixture& job) {
    // Each job is booked for ACC1, a UK customer, which is why the cases ask for the UK columns.
    // The job number goes into the reference, so two jobs never share an order key.
    const std::string key = makeorderidkey("ACC1", "REF" + std::to_string(job.jobnum), false);
    std::string prices;
    for (const std::string& p : job.prices) prices += (prices.empty() ? "" : "|") + p;
    db_.exec("INSERT INTO jobs (AutoJobnum, OrderId, JobData, PriceData) VALUES (" + std::to_string(job.jobnum) +
             ", '" + key + "', '" + job.jobdata + "', '" + prices + "')");
    db_.exec("INSERT INTO orders (AutoJobnum, OrderId, AccountNo, Reference, OrderStatus, SupplierCode) VALUES (" +
             std::to_string(job.jobnum) + ", '" + key + "', 'ACC1', 'REF" + std::to_string(job.jobnum) + "', 1, '" +
             job.supplier + "')");
    // Both records have to be loaded first, since processjob() is handed nothing but the session.
    ASSERT_TRUE(module_.DBJobs->readjobnumviaSQL(job.jobnum));
    ASSERT_TRUE(module_.DBOrder->readOrderdataviaSQL(key));
    module_.DBOrder->readrecord();
    eori_->processjob(*session_);
  }
  // The five columns and the totals, one text.
  std::string columns(const std::string& area) {
    // This call fills the column texts and totals that are read below. Inside a column the
    // commodity lines are parted by a bar, and the columns themselves by a slash.
    eori_->getcommoditycodes(area);
    const TEoriobj& e = *eori_;
    return e.plinenostr + " / " + e.pcodestr + " / " + e.pdescripstr + " / " + e.pqtystr + " / " + e.pnettstr +
           " / " + std::to_string(e.totalqty) + " " + fmt::format("{:.2f}", e.totalnett);
  }

  test::TestDatabase db_;
  test::TempDir dbfiles_;
  test::LabFolder lab_;
  TQVRDataModule module_;
  std::unique_ptr<tQVRDatadefn> session_;
  std::unique_ptr<TEoriobj> eori_;
};

TEST_F(EoriTest, AreasOriginsAndCommoditiesComeFromCustomersSettingsAndTheCatalogue) {
  const TEoriobj& e = *eori_;
  // FR stands before UK although the first customer row is a UK one, so the list does not follow
  // the order of the rows.
  EXPECT_EQ(e.arealist, (StringList{"FR", "UK"}));
  EXPECT_EQ(e.areanv.getvalue("UK"), "ACC1;ACC2");
  // Boxes are keyed by area and box together, because B1 alone would mix the UK's ACC1 with the
  // FR's ACC3.
  EXPECT_EQ(e.areabox.getvalue("UK:B2"), "ACC2");
  EXPECT_EQ(e.areabox.getvalue("FR:B1"), "ACC3");
  // DE comes from LabA; the empty origin comes from LabC, which has no setting, and counts as an
  // origin of its own.
  EXPECT_EQ(e.originlist, (StringList{"DE", ""}));
  EXPECT_EQ(e.getorigin("LabA"), "DE");
  EXPECT_EQ(e.getorigin("LabC"), "");
  std::string code, descrip;
  e.findcommodity("UK", "LensSVDE", code, descrip);
  EXPECT_EQ(code + "|" + descrip, "9001|Spectacle lenses SV");
  e.findcommodity("FR", "LensMFDE", code, descrip);  // not configured: the class and its description
  EXPECT_EQ(code + "|" + descrip, "LensMFDE|MF Lenses (DE)");
  e.findcommodity("DE", "SpecPL", code, descrip);  // an area no customer carries
  EXPECT_EQ(code + "|" + descrip, "|");
  e.findcommodity("UK", "LensSVIT", code, descrip);  // an origin outside the list
  EXPECT_EQ(code + "|" + descrip, "|");
}

TEST_F(EoriTest, AnOriginSettingForAMakerOutsideTheCatalogueIsKept) {
  setting("EORIOriginLabZ", "CN");
  zyapp->settingsobj->close();
  ASSERT_TRUE(zyapp->settingsobj->openprimary(db_.name()));
  // Loading a second time must not list DE twice. The new origin is added behind those of the
  // catalogue's makers.
  eori_->loadorigins(*session_);
  EXPECT_EQ(eori_->originlist, (StringList{"DE", "", "CN"}));
  EXPECT_EQ(eori_->getorigin("LabZ"), "CN");
}

TEST_F(EoriTest, WithoutOriginsOrMakersTheLensClassesArePlain) {
  db_.exec("DELETE FROM settings");
  zyapp->settingsobj->close();
  ASSERT_TRUE(zyapp->settingsobj->openprimary(db_.name()));
  // A lab folder without the catalogue. With the settings gone too, the empty origin is the only
  // one left, so the class names carry no country and get the default descriptions.
  test::LabFolder empty;
  std::unique_ptr<tQVRDatadefn> session = empty.session();
  TEoriobj e;
  e.generateareas(*session);
  EXPECT_EQ(e.originlist, StringList{""});
  std::string code, descrip;
  e.findcommodity("UK", "LensSV", code, descrip);
  EXPECT_EQ(code + "|" + descrip, "LensSV|SV Lenses");
  e.findcommodity("UK", "LensMF", code, descrip);
  EXPECT_EQ(code + "|" + descrip, "LensMF|MF Lenses");
}

TEST(EoriDescriptions, EachClassHasItsDefaultDescription) {
  // A lens class carries its origin at the end, which the description shows in brackets. The match
  // ignores case, as specpl shows, and an unknown class gives an empty text.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"LensSVDE", "SV Lenses (DE)"}, {"LensMF", "MF Lenses"},     {"SemiFin", "Semi-finished"},
      {"FinLens", "Finished lenses"}, {"Case", "Case"},            {"Cloth", "Cloth"},
      {"Clean", "Cleaner"},           {"SpecMT", "Metal Frame Spectacle"},
      {"SpecPL", "Plastic Frame Spectacle"}, {"Sunglass", "Sunglasses"},
      {"EmpFrMT", "Metal Frame Empty"}, {"EmpFrPL", "Plastic Frame Empty"},
      {"FrameParts", "Frame parts"},  {"specpl", "Plastic Frame Spectacle"},
      {"Other", ""}};
  for (const auto& [code, descrip] : cases) EXPECT_EQ(TEoriobj::finddescripforcode(code), descrip) << code;
}

TEST_F(EoriTest, LongDescriptionsAreCutToFiftyCharacters) {
  // Put directly into the loaded list, where the key is area and class without the settings
  // prefix. Of the 60 letters 50 remain, while the code before the colon is untouched.
  eori_->commoditiesnv.setnamevalue("UKCase", "4202:" + std::string(60, 'd'));
  std::string code, descrip;
  eori_->findcommodity("UK", "Case", code, descrip);
  EXPECT_EQ(code, "4202");
  EXPECT_EQ(descrip, std::string(50, 'd'));
}

// One row of the table below. Rows stay in the database from case to case, so a new case needs a
// job number that no other case uses.
struct tjobcase {
  const char* what;
  std::vector<tjobfixture> jobs;
  const char* expected;  // columns("UK")
};

TEST_F(EoriTest, JobsGiveTheirCommodityLines) {
  // Three sums worth tracing. The free job has nett 0, so its list prices 40 and 25 give 65.00. In
  // the wholesale job FL1 counts at its list price 12 and NOFRAME at nett 7, together 19.00 under
  // FinLens, while postage and coating are left out. In the two jobs the cloth has nett 0 and is
  // valued at its list price 2.00, which is taken off the frame's 40: 75 + 38 gives 113.00, and
  // the total stays at 120.00.
  const std::vector<tjobcase> cases = {
      {"glazed with a case",
       {{1, "OT=1\r\nFtypecode=5\r\nCase=CASE1", {line("FR1", 1, 90, 75, 'F'), line("CASE1", 1, 5, 5, 0)}, ""}},
       "1|2 / Case|9004 / Case|Plastic spectacles /      1|     1 / 5.00|75.00 / 2 80.00"},
      {"glazed metal frame, postage left out",
       {{2, "OT=21\r\nFtypecode=2", {line("FR2", 1, 90, 60, 'F'), line("POST", 1, 4, 4, 'P')}, ""}},
       "1 / SpecMT / Metal Frame Spectacle /      1 / 60.00 / 1 60.00"},
      {"uncut, both lenses",
       {{3, "OT=0\r\nLens=L1;L3\r\nSph=-1.00;-2.00",
         {line("L1", 1, 35, 30, 'R'), line("L3", 1, 25, 20, 'L'), line("POST", 1, 4, 4, 'P')}, ""}},
       "1|2 / LensMF|9001 / MF Lenses|Spectacle lenses SV /      1|     1 / 20.00|30.00 / 2 50.00"},
      {"only a left lens",
       {{4, "OT=0\r\nLens=;L1\r\nSph=;-1.00", {line("L1", 1, 60, 50, 'L')}, ""}},
       "1 / 9001 / Spectacle lenses SV /      1 / 50.00 / 1 50.00"},
      {"free job valued by its list prices",
       {{5, "OT=11\r\nLens=L1;L1\r\nCyl=-0.50;-0.75", {line("L1", 1, 40, 0, 'R'), line("L1", 1, 25, 0, 'L')}, ""}},
       "1 / 9001 / Spectacle lenses SV /      2 / 65.00 / 2 65.00"},
      {"the supplier's origin wins over the maker's",
       {{6, "OT=0\r\nLens=L3;\r\nSph=+1.00;", {line("L3", 1, 50, 45, 'R')}, "LABA"}},
       "1 / LensMFDE / MF Lenses (DE) /      1 / 45.00 / 1 45.00"},
      {"the list's keys in capitals",
       {{12, "OT=1\r\nFTYPECODE=5\r\nCASE=CASE1", {line("FR1", 1, 90, 75, 'F'), line("CASE1", 1, 5, 5, 0)}, ""}},
       "1|2 / Case|9004 / Case|Plastic spectacles /      1|     1 / 5.00|75.00 / 2 80.00"},
      {"the list's keys in small letters",
       {{13, "ot=21\r\nftypecode=2", {line("FR2", 1, 90, 60, 'F'), line("POST", 1, 4, 4, 'P')}, ""}},
       "1 / SpecMT / Metal Frame Spectacle /      1 / 60.00 / 1 60.00"},
      {"credit books nothing", {{7, "OT=1\r\nFtypecode=5", {line("FR1", 1, 90, -10, 'F')}, ""}}, " /  /  /  /  / 0 0.00"},
      {"order type without goods", {{8, "OT=5", {line("FR1", 1, 90, 10, 'F')}, ""}}, " /  /  /  /  / 0 0.00"},
      {"wholesale",
       {{9,
         "OT=31\r\nW0=S,SF1,Semi,,,2,,\r\nW1=L,FL1,Fin,,,1,,\r\nW2=F,NOFRAME,Frame,,,1,,\r\nW3=P,POST,Post,,,1,,"
         "\r\nW4=T,AR1,Coat,,,1,,",
         {line("SF1", 2, 10, 18, 0), line("FL1", 1, 12, 0, 0), line("NOFRAME", 1, 9, 7, 0), line("POST", 1, 3, 3, 0),
          line("AR1", 1, 6, 6, 0)},
         ""}},
       "1|2 / FinLens|SemiFin / Finished lenses|Semi-finished /      2|     2 / 19.00|18.00 / 4 37.00"},
      {"two jobs add up",
       {{10, "OT=1\r\nFtypecode=5\r\nCase=CASE1", {line("FR1", 1, 90, 75, 'F'), line("CASE1", 1, 5, 5, 0)}, ""},
        {11, "OT=1\r\nFtypecode=6\r\nCth=CL1", {line("FR3", 1, 50, 40, 'F'), line("CL1", 1, 2, 0, 0)}, ""}},
       "1|2|3 / Case|Cloth|9004 / Case|Cloth|Plastic spectacles /      1|     1|     2 / 5.00|2.00|113.00 / 4 120.00"},
  };
  for (const tjobcase& k : cases) {
    SCOPED_TRACE(k.what);
    // Empties the booked sales but leaves areas and origins, which the fixture generated once for
    // all the cases.
    eori_->clearsales();
    for (const tjobfixture& job : k.jobs) process(job);
    EXPECT_EQ(columns("UK"), k.expected);
  }
}

TEST_F(EoriTest, TheCommonRecordMakesTheSummaryOnceAndAnswersTheCodes) {
  zycommondata.init();
  // Books into the fixture's own summary, but also leaves the job loaded in the data module, which
  // is what the common record's answer rests on.
  process({20, "OT=1\r\nFtypecode=5", {line("FR1", 1, 90, 75, 'F')}, ""});
  EXPECT_EQ(zycommondata.getEoriCommodity(*session_, "UK"), "9004");
  ASSERT_TRUE(zycommondata.EORIData);
  EXPECT_EQ(zycommondata.EORIData->arealist, (StringList{"FR", "UK"}));
  // The address is compared to show that a second open keeps the summary already made.
  const TEoriobj* made = zycommondata.EORIData.get();
  zycommondata.CheckEORIOpen(*session_);
  EXPECT_EQ(zycommondata.EORIData.get(), made);
  zycommondata.done();
  EXPECT_FALSE(zycommondata.EORIData);
}

// Origins and commodity codes that could not be read are not kept for the
// process: the next use reads them, the sales booked meanwhile kept.
TEST_F(EoriTest, SettingsNotReadAreReadAgainAtTheNextUse) {
  zycommondata.init();
  // With this on, a look-up goes to the server again and so meets the missing table; otherwise the
  // rows read in SetUp could answer.
  zyapp->settingsobj->refreshonfind = true;
  // Renaming makes reads fail on a live server while the rows stay intact for the second half of
  // the test.
  db_.exec("RENAME TABLE settings TO elsewhere");
  process({21, "OT=1\r\nFtypecode=5", {line("FR1", 1, 90, 75, 'F')}, ""});
  // This answer stands on defaults; what matters is that none is kept.
  static_cast<void>(zycommondata.getEoriCommodity(*session_, "UK"));
  ASSERT_TRUE(zycommondata.EORIData);
  // Held across the next request, so the retry has to fill this same summary and not put a new one
  // in its place.
  const TEoriobj& e = *zycommondata.EORIData;
  EXPECT_FALSE(e.originsread && e.commoditiesread);
  EXPECT_EQ(e.getorigin("LabA"), "");
  db_.exec("RENAME TABLE elsewhere TO settings");
  EXPECT_EQ(zycommondata.getEoriCommodity(*session_, "UK"), "9004");
  EXPECT_TRUE(e.originsread && e.commoditiesread);
  EXPECT_EQ(e.getorigin("LabA"), "DE");
  zycommondata.done();
}

// Areas walked over customer rows that could not be read are not kept for
// the process: the next use walks the rows again.
TEST_F(EoriTest, CustomersNotReadAreWalkedAgainAtTheNextUse) {
  zycommondata.init();
  process({22, "OT=1\r\nFtypecode=5", {line("FR1", 1, 90, 75, 'F')}, ""});
  db_.exec("RENAME TABLE customer TO elsewhere");
  // An earlier read of the customers that failed.
  ASSERT_FALSE(zyapp->customerobj->refresh());
  // This answer stands on no areas; what matters is that none is kept.
  static_cast<void>(zycommondata.getEoriCommodity(*session_, "UK"));
  ASSERT_TRUE(zycommondata.EORIData);
  const TEoriobj& e = *zycommondata.EORIData;
  // The failed read leaves no areas at all, not a part of them.
  EXPECT_TRUE(e.arealist.empty());
  db_.exec("RENAME TABLE elsewhere TO customer");
  EXPECT_EQ(zycommondata.getEoriCommodity(*session_, "UK"), "9004");
  EXPECT_EQ(e.arealist, (StringList{"FR", "UK"}));
  // Shows that the whole walk was made again, not only the part for the area asked for.
  EXPECT_EQ(e.areanv.getvalue("FR"), "ACC3");
  zycommondata.done();
}

}  // namespace
}  // namespace brevanth
