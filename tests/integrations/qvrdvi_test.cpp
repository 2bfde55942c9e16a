/*
 * Checks the XML order file that tQVRDVIObj writes for a supplier from an order, a code table and
 * a lens shape. Making the object loads the table and its index; makeDVIPrefRXfile then writes the
 * file into the output folder, returns its name, or an empty one on failure, and puts the outcome
 * in a log text. The SupplierExport tests need only a temporary folder and compare files, lookups
 * and index times. The SupplierExportCustomer tests also need the application object, because the
 * customer id written depends on the customer record and on the mode of the database.
 */
#include "integrations/supplierxml/qvrdvi.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "foundation/datetexts.h"
#include "foundation/folders.h"
#include "foundation/listfiles.h"
#include "lenscalc/shapes/radiilist.h"
#include "lenscalc/vca/omafile.h"
#include "recordtables/zydataapp.h"
#include "tests/integrations/dvifixture.h"
#include "tests/integrations/webfixture.h"
#include "tests/platform/xml10.h"
#include "tests/recordtables/businessfixture.h"
#include "tests/recordtables/stubworkday.h"
#include "tests/support/privateserver.h"
#include "tests/support/statementcut.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

namespace fs = std::filesystem;

// The golden texts leave open what differs between runs or cases: today's date and the
// circumference. Only the first occurrence of each key is replaced, and a text without the key
// passes through unchanged, so cases without a circumference give an empty one.
std::string filled(std::string text, const std::string& circ) {
  for (auto [key, value] : {std::pair<std::string, std::string>{"{date}", formatlocaldateyy(getyymmdd(0), true)},
                            {"{circ}", circ}}) {
    const size_t at = text.find(key);
    if (at != std::string::npos) text.replace(at, key.size(), value);
  }
  return text;
}

// A circle of that radius (hundredths of a mm) in 400 points.
tradiilist circle(int32_t radius) {
  tradiilist shape;
  // The step is 360 / 400 = 0.9 degrees, so the last point lies at 359.1 and the first is not
  // repeated. A radius of 2400 means 24.00 mm.
  for (int i = 0; i < 400; ++i) shape.addradiilist(i * 360.0 / 400, radius);
  return shape;
}

class SupplierExport : public ::testing::Test {
 protected:
  void SetUp() override {
    // The table must be in place before a tQVRDVIObj is made, because the constructor reads it and
    // writes the index beside it.
    dir_.write("codes/DVI.CSV", test::kDviCodeTable);
    // The export does not create its output folder; a missing one makes the write fail, as a later
    // test shows.
    fs::create_directories(dir_.path() / "out");
  }
  std::string codes() const { return (dir_.path() / "codes").string(); }
  std::string out() const { return (dir_.path() / "out").string(); }

  test::TempDir dir_;
};

TEST_F(SupplierExport, GoldenFilesOfTheFixtureOrders) {
  // One object writes all the orders, so anything it kept from one would show in the golden
  // comparison of the next.
  tQVRDVIObj dvi(codes(), out());
  struct Case {
    tDVIorderdefn order;
    bool traced;  // the shape comes with a VCA record, else from the order input
    bool doleft;
    bool redo;
    const char* golden;
    std::string circ;
  };
  // The circumference is that of the 400-sided shape: 400 chords of 2 x 24 x sin(0.45 degrees) add
  // up to 150.795 mm, written 150.79, where a true circle of radius 24 would give 150.80.
  const std::vector<Case> cases = {
      {test::progressiveorder(), true, true, false, test::kProgressiveFile, "157.08"},
      {test::singlevisionorder(), false, false, false, test::kSingleVisionFile, "150.79"},
      {test::uncutorder(), false, true, false, test::kUncutFile, ""},
      {test::remakeorder(), false, true, true, test::kRemakeFile, ""},
  };
  for (const Case& c : cases) {
    tomafileobj oma;
    tradiilist inpshape;
    // A shape reaches the export by one way at a time: as a record in `oma`, or as radii in
    // `inpshape` when the order names a shape source other than "0". Otherwise both stay empty.
    if (c.traced) {
      oma.addcircle("50", "50", "1;400;E;R;F");
      oma.listtoomastr();
    } else if (c.order.shapesource != "0" && !c.order.shapesource.empty()) {
      inpshape = circle(2400);
    }
    std::string log;
    const std::string name = dvi.makeDVIPrefRXfile(c.order, oma, inpshape, true, c.doleft, c.redo, log);
    EXPECT_EQ(name, out() + "/" + c.order.jobnum + "_corv.xml");
    EXPECT_EQ(log, "Saved:" + name + " TRUE");
    EXPECT_EQ(dir_.read("out/" + c.order.jobnum + "_corv.xml"), filled(c.golden, c.circ)) << c.order.jobnum;
    // `oma` is an output as well as an input: it went in empty here and comes back holding a
    // record.
    if (!c.traced && inpshape.radiilist.size() > 1) {
      // The session's record is rebuilt from the input shape.
      EXPECT_EQ(oma.omastr.rfind("REQ=FIL\r\nJOB=1234568\r\nDO=B\r\n", 0), 0u) << oma.omastr;
    }
  }
}

TEST_F(SupplierExport, TheFileIsXml10AndTheLogSaysWhatWasReplaced) {
  // A control character, and a NUL that would otherwise end the value there.
  const struct {
    std::string reference, name;
  } cases[] = {
      {"Smith\r\nJones\x01", "Smith\r\nJones?"},
      {std::string("Smith\0Jones", 11), "Smith?Jones"},
  };
  // The second value is given its length, 5 + 1 + 5 = 11, as a plain literal would end at the NUL.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tQVRDVIObj dvi(codes(), out());
    tDVIorderdefn order = test::singlevisionorder();
    order.jobreference = c.reference;
    tomafileobj oma;
    tradiilist inpshape = circle(2400);
    std::string log;
    const std::string name = dvi.makeDVIPrefRXfile(order, oma, inpshape, true, false, false, log);
    // One character is counted in either case: the CR and LF of the first are allowed in XML 1.0
    // and are kept.
    EXPECT_EQ(log, "Saved:" + name + " TRUE; 1 character that XML 1.0 cannot carry replaced in Name");
    const std::string file = dir_.read("out/" + order.jobnum + "_corv.xml");
    EXPECT_EQ(test::xml10problem(file), "") << file;
    pugi::xml_document back;
    // The parser turns a raw CR LF into a single LF, so the name comes back with its CR only if
    // the file holds that character as a reference.
    ASSERT_TRUE(back.load_string(file.c_str()));
    EXPECT_EQ(std::string(back.first_element_by_path("RxPO/Job/Patient/Name").text().get()), c.name);
  }
}

TEST_F(SupplierExport, WithoutACodeTableTheOrdersOwnFieldsAreWritten) {
  // The folder does not exist: making the object must still succeed, with an empty list.
  tQVRDVIObj dvi((dir_.path() / "nothing").string(), out());
  EXPECT_TRUE(dvi.DVICSVList.empty());
  tomafileobj oma;
  tradiilist inpshape = circle(2500);
  std::string log;
  dvi.makeDVIPrefRXfile(test::progressiveorder(), oma, inpshape, true, true, false, log);
  const std::string file = dir_.read("out/1234567_corv.xml");
  // Only the start of the file is compared as a whole; the parts further on are looked for one by
  // one.
  EXPECT_EQ(file.rfind(filled(test::kNoTableFile, ""), 0), 0u) << file;
  for (const char* part : {"<Style>*Star</Style>", "<Edge>MT</Edge>", "<Mat>METL</Mat>", "<Bridge>18.0</Bridge>",
                           "<EyeSize>52.0</EyeSize>"})
    EXPECT_NE(file.find(part), std::string::npos) << part;
  // Without a table no index is written either.
  EXPECT_FALSE(fs::exists(dir_.path() / "nothing" / "DVIhash.txt"));
}

TEST_F(SupplierExport, TheIndexIsRebuiltUnlessNewerThanTheTable) {
  const fs::path table = dir_.path() / "codes/DVI.CSV";
  const fs::path index = dir_.path() / "codes/DVIhash.txt";
  {
    // The constructor does the work, so making the object is the whole step under test. The block
    // ends its life before the index is replaced below.
    tQVRDVIObj dvi(codes(), out());  // no index: built and written
    ASSERT_TRUE(fs::exists(index));
    StringList lines;
    loadlistfromfile(lines, index.string());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "SV1=3:11"), lines.end());
  }
  const auto now = fs::file_time_type::clock::now();
  // A newer index is loaded as it stands (here one that sends SV1 elsewhere).
  dir_.write("codes/DVIhash.txt", "SV1=2\r\n");
  // The times are set after the write, which would otherwise stamp the file with the current time.
  // An hour between them leaves no doubt about which file is newer.
  fs::last_write_time(table, now - std::chrono::hours(1));
  fs::last_write_time(index, now);
  std::string mat, style, color, treatment, descrip;
  {
    tQVRDVIObj dvi(codes(), out());
    // The lower-case "sv1" finds the entry "SV1", so the case of letters does not matter. The
    // style can only come from the planted index, which must also be left unwritten.
    EXPECT_TRUE(dvi.getDVICodes("sv1", 'L', mat, style, color, treatment, descrip));
    EXPECT_EQ(style, "ORBIVEX");
    EXPECT_EQ(dir_.read("codes/DVIhash.txt"), "SV1=2\r\n");
  }
  // Of the same age or older: rebuilt and written again.
  for (auto indextime : {now - std::chrono::hours(1), now - std::chrono::hours(2)}) {
    // The planted index has to be written again in each pass, since the pass before left a rebuilt
    // one.
    dir_.write("codes/DVIhash.txt", "SV1=2\r\n");
    fs::last_write_time(index, indextime);
    tQVRDVIObj dvi(codes(), out());
    EXPECT_TRUE(dvi.getDVICodes("SV1", 'L', mat, style, color, treatment, descrip));
    EXPECT_EQ(style, "SVSTYLE2");
    // The comma belongs to the value, so it must not be taken for the end of the field.
    EXPECT_EQ(color, "GREY, DARK");
    EXPECT_NE(dir_.read("codes/DVIhash.txt"), "SV1=2\r\n");
  }
}

TEST_F(SupplierExport, LookUpsByKindAndTheirFallBacks) {
  tQVRDVIObj dvi(codes(), out());
  std::string mat, style, color, treatment, descrip;
  EXPECT_FALSE(dvi.getDVICodes("PROG1", 'X', mat, style, color, treatment, descrip));
  EXPECT_EQ(descrip, "another kind");
  EXPECT_FALSE(dvi.getDVICodes("PROG1", 'T', mat, style, color, treatment, descrip));
  // The call before left "another kind" in `descrip`. It comes back empty, so a failed lookup
  // overwrites its outputs rather than leaving old text in them.
  EXPECT_EQ(descrip, "");
  EXPECT_FALSE(dvi.getDVICodes("UNKNOWN", 'L', mat, style, color, treatment, descrip));
  // A line with nothing after the code leaves the type as a NUL character.
  dvi.decodedviline("AB");
  EXPECT_EQ(dvi.d.Corvadinecode, "AB");
  EXPECT_EQ(dvi.d.Corvadinetype, '\0');
}

TEST_F(SupplierExport, AJobNumberThatIsNoPlainNameAndAFolderThatCannotTakeTheFile) {
  tQVRDVIObj dvi(codes(), out());
  tomafileobj oma;
  tradiilist inpshape;
  tDVIorderdefn order = test::uncutorder();
  order.jobnum = "../escape";
  std::string log;
  EXPECT_EQ(dvi.makeDVIPrefRXfile(order, oma, inpshape, true, true, false, log), "");
  EXPECT_NE(log.find(" FALSE"), std::string::npos);
  // Seen from the "out" folder, "../escape" leads one level up, so this is where the file would
  // have landed.
  EXPECT_FALSE(fs::exists(dir_.path() / "escape_corv.xml"));

  tQVRDVIObj nowhere(codes(), (dir_.path() / "missing/folder").string());
  EXPECT_EQ(nowhere.makeDVIPrefRXfile(test::uncutorder(), oma, inpshape, true, true, false, log), "");
  // The log text is reused from the call before; matching at position 0 shows that the old text
  // does not stay in front.
  EXPECT_EQ(log.rfind("Saved:" + (dir_.path() / "missing/folder/1234569_corv.xml").string() + " FALSE", 0), 0u)
      << log;
}

TEST(SupplierExportCustomer, TheCustomersMatchCodeOrItsNumber) {
  test::WebSettings settings({});
  ASSERT_TRUE(settings.opened());
  // The added row of kind C gives the match code MATCHC the account ACC-MATCH, which must win over
  // the customer's number.
  settings.dir().write("codes/DVI.CSV", test::kDviCodeTable + std::string("MATCHC,C,,,,ACC-MATCH,\r\n"));
  tQVRDVIObj dvi((settings.dir().path() / "codes").string(), (settings.dir().path()).string());
  tomafileobj oma;
  tradiilist inpshape;
  std::string log;
  settings.customer().account = "C100";
  settings.customer().match = "MATCHC";
  dvi.makeDVIPrefRXfile(test::uncutorder(), oma, inpshape, true, true, false, log);
  EXPECT_NE(settings.dir().read("1234569_corv.xml").find("<Id>ACC-MATCH</Id>"), std::string::npos);
  // Another customer in the record, and this one cannot be read (the
  // customer table did not open): never the other's match code, nor its
  // own number for the code it may have; no file.
  settings.customer().account = "C999";
  // The first call left its file here, so it has to go before its absence can mean anything.
  fs::remove(settings.dir().path() / "1234569_corv.xml");
  EXPECT_EQ(dvi.makeDVIPrefRXfile(test::uncutorder(), oma, inpshape, true, true, false, log), "");
  EXPECT_FALSE(fs::exists(settings.dir().path() / "1234569_corv.xml"));
  EXPECT_NE(log.find("FALSE (customer C100 not read"), std::string::npos) << log;
  // A statistics database has no customer table: its own number.
  zyapp->statisticsonly = true;
  // The record still holds C999, but in this mode the mismatch no longer stops the file.
  EXPECT_NE(dvi.makeDVIPrefRXfile(test::uncutorder(), oma, inpshape, true, true, false, log), "");
  EXPECT_NE(settings.dir().read("1234569_corv.xml").find("<Id>ACC-77</Id>"), std::string::npos);
}

// An application open that failed leaves no customer object, as a
// prices-only database has none; only the database's mode tells the two
// apart. After a failed open the customer's code is not read: no file, and
// the log says so; a prices-only database writes the customer's number.
TEST(SupplierExportCustomer, AfterAFailedOpenNoFileIsWritten) {
  using cut = test::StatementCut::cut;
  test::PrivateServer server;
  test::StatementCut relay(server);
  test::StubWorkdayFactory workdays;
  server.exec("CREATE DATABASE lab");
  server.exec(test::kPricesTableDdl, "lab");
  test::TempDir dir;
  // The application reads its configuration from the files folder, which
  // every test process shares.
  const fs::path files = getfilesfolder();
  test::FileLock lock(files / ".labconfig.lock");
  // Declared after the lock, so it is destroyed first: the shared configuration file is gone
  // before another process can take the lock. The error_code form keeps the destructor from
  // throwing.
  struct gone {
    fs::path path;
    ~gone() {
      std::error_code ec;
      fs::remove(path, ec);
    }
  } config{files / "Labconfig.data"};
  const test::ServerAddress& a = relay.address();
  {
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the application reads it. The address is the relay's, so that the statements pass
    // through it.
    std::ofstream(config.path, std::ios::binary)
        << "[DATABASE]\r\nUSERNAME=" << a.user
        << "\r\nUSERPASSWORD=\r\nDATABASENAME=lab\r\nHOSTNAME=" << (a.host.empty() ? std::string("127.0.0.1") : a.host)
        << "\r\nMYSQLPORT=" << a.port << "\r\n";
  }
  dir.write("codes/DVI.CSV", test::kDviCodeTable);
  fs::create_directories(dir.path() / "xml");
  tQVRDVIObj dvi((dir.path() / "codes").string(), (dir.path() / "xml").string());
  const fs::path file = dir.path() / "xml" / "1234569_corv.xml";
  struct Case {
    const char* name;
    bool pricesonly;
    size_t at;  // the statement of the open cut; 0: none
    cut how;
  };
  const Case cases[] = {
      {"a full open, its first statement killed", false, 1, cut::killquery},
      {"a full open, its first statement's link killed", false, 1, cut::killconnection},
      {"a prices-only open, its first statement killed", true, 1, cut::killquery},
      {"a prices-only open", true, 0, cut::killquery},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makezydataapp();
    // The relay is armed only around the open, so that the statement counted is one of the open's
    // own.
    relay.arm(c.at, c.how);
    const bool opened = zyapp->openzydatabase(c.pricesonly, nullptr);
    relay.disarm();
    // A cut that was never made would leave a failure case testing nothing.
    ASSERT_EQ(relay.cutmade(), c.at != 0);
    ASSERT_EQ(opened, c.at == 0) << ::testing::PrintToString(zyapp->Openlog);
    // The customer object is null in every case, so the different outcomes below cannot come from
    // it.
    ASSERT_EQ(zycustomerobj(), nullptr);
    fs::remove(file);
    tomafileobj oma;
    tradiilist inpshape;
    std::string log;
    const std::string name = dvi.makeDVIPrefRXfile(test::uncutorder(), oma, inpshape, true, true, false, log);
    if (opened) {
      EXPECT_EQ(name, file.string());
      EXPECT_EQ(log, "Saved:" + file.string() + " TRUE");
      EXPECT_NE(dir.read("xml/1234569_corv.xml").find("<Id>ACC-77</Id>"), std::string::npos);
    } else {
      EXPECT_EQ(name, "");
      EXPECT_FALSE(fs::exists(file));
      EXPECT_EQ(log,
                "Saved:" + file.string() + " FALSE (customer C100 not read: the application database did not open)");
    }
    closezydataapp();
  }
}

}  // namespace
}  // namespace brevanth
