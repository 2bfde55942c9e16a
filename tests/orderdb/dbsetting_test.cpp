// The settings rows through TDBSetting, and the laboratory settings record
// read from them, against the real server.
#include "orderdb/dbsetting.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "orderdb/labconfigrec.h"
#include "platform/db/clientdataset.h"
#include "tests/orderdb/orderdbfixture.h"

namespace brevanth {
namespace {

using test::OrderDbTest;

class SettingsTest : public OrderDbTest {
 protected:
  void SetUp() override { maketables(); }
  TDBSetting& settings() { return *m_.DBSetting; }
  // Reloads the module's settings rows from the server.
  void reload() {
    ASSERT_TRUE(settings().selectsetting(""));
    settings().checkfields();
  }
};

TEST_F(SettingsTest, KeysAreFoundByPrefixIgnoringCase) {
  db_.exec("INSERT INTO settings (IDField, Setting) VALUES ('Labadd1', 'High St'), ('Labname', 'Optics'), "
           "('NextNumber', '7'), ('nextnum', '1000')");
  open();
  TDBSetting& s = settings();
  ASSERT_EQ(s.numberofrecords(), 4);
  struct Case {
    const char* key;
    int code;
    const char* id;  // the row made current when found
  };
  const std::vector<Case> cases = {
      {"Labname", 0, "Labname"},
      {"LABNAME", 0, "Labname"},
      {"Lab", 0, "Labadd1"},        // the first row that begins with the key
      {"NextNum", 0, "nextnum"},    // key order: "nextnum" sorts before "NextNumber"
      {"NextNumberX", 6, nullptr},  // longer than every key
      {"Missing", 6, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    s.findrecord(c.key);
    EXPECT_EQ(s.pperr, c.code);
    EXPECT_EQ(s.pp, c.code == 0);
    if (c.id) {
      s.readrecord();
      EXPECT_EQ(s.Settingrec.ID, c.id);
    }
  }
  // The whole key, letter case ignored.
  s.findexactrecord("NEXTNUM");
  ASSERT_TRUE(s.pp);
  s.readrecord();
  EXPECT_EQ(s.Settingrec.Setting, "1000");
  s.findexactrecord("Lab");
  EXPECT_EQ(s.pperr, 6);

  // An empty key makes the first row current and succeeds.
  s.findrecord("");
  EXPECT_TRUE(s.pp);
  s.readrecord();
  EXPECT_EQ(s.Settingrec.ID, "Labadd1");
}

TEST_F(SettingsTest, NullValuesReadAsEmptyAndAreFlagged) {
  db_.exec("INSERT INTO settings VALUES ('A', NULL, NULL), ('B', '', 'note'), ('C', 'x', NULL)");
  open();
  TDBSetting& s = settings();
  struct Row {
    std::string id, setting, comment;
    bool null;
  };
  std::vector<Row> read;
  s.firstrecord();
  while (s.pp) {
    s.readrecord();
    EXPECT_TRUE(s.pp) << s.perrmess;
    read.push_back({s.Settingrec.ID, s.Settingrec.Setting, s.Settingrec.Comment, s.SettingisNull});
    s.nextrecord();
  }
  // Every row once; the walk ends with "End of file" on the first row.
  EXPECT_EQ(s.pperr, 7);
  EXPECT_EQ(s.perrmess, "End of file");
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[0].setting, "");
  EXPECT_TRUE(read[0].null);
  EXPECT_EQ(read[1].setting, "");
  EXPECT_FALSE(read[1].null);
  EXPECT_EQ(read[1].comment, "note");
  EXPECT_EQ(read[2].comment, "");
}

TEST_F(SettingsTest, UpdatesAddsAndKeyViolations) {
  db_.exec("INSERT INTO settings (IDField, Setting) VALUES ('Counter', '5')");
  open();
  TDBSetting& s = settings();

  // The one-row selection of a missing row: the update adds it.
  ASSERT_TRUE(s.selectsetting("NextInvennum"));
  EXPECT_EQ(s.numberofrecords(), 0);
  s.Settingrec = {"NextInvennum", "41", "made here"};
  s.updaterecord();
  ASSERT_TRUE(s.pp) << s.perrmess;
  s.flush();
  ASSERT_TRUE(s.pp) << s.perrmess;
  EXPECT_EQ(db_.cell("SELECT Setting FROM settings WHERE IDField = 'NextInvennum'"), "41");

  // Adding a key that is there already writes into that row instead.
  reload();
  s.Settingrec = {"Counter", "6", ""};
  s.addrecord();
  EXPECT_TRUE(s.pp) << s.pperr << " " << s.perrmess;
  s.flush();
  EXPECT_EQ(db_.cell("SELECT Setting FROM settings WHERE IDField = 'Counter'"), "6");
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM settings"), "2");

  // A value that holds quotes and a semicolon is stored as it is.
  const std::string awkward = "it's \"q\"; DROP TABLE settings; --";
  s.Settingrec = {"Awkward", awkward, ""};
  s.addrecord();
  s.flush();
  ASSERT_TRUE(s.pp) << s.perrmess;
  EXPECT_EQ(db_.cell("SELECT Setting FROM settings WHERE IDField = 'Awkward'"), awkward);
  ASSERT_TRUE(s.selectsetting("Awkward' OR '1'='1"));
  EXPECT_EQ(s.numberofrecords(), 0);

  // A change the server refuses is reported, not taken for success.
  reload();
  s.findexactrecord("Counter");
  s.readrecord();
  s.Settingrec.Comment = std::string(150, 'c');  // longer than the column
  s.updaterecord();
  ASSERT_TRUE(s.pp);
  s.flush();
  EXPECT_EQ(s.pperr, 11);
  EXPECT_EQ(db_.cell("SELECT Comment FROM settings WHERE IDField = 'Counter'"), "");
  // With nothing pending, flush leaves that outcome in place.
  s.flush();
  EXPECT_EQ(s.pperr, 11);

  s.findexactrecord("Counter");
  s.deleterecord();
  s.flush();
  EXPECT_TRUE(s.pp) << s.perrmess;
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM settings WHERE IDField = 'Counter'"), "0");
}

// Rows a refresh could not read are not the server's: the finds after it
// read them first, and one that cannot says why rather than "not found".
TEST_F(SettingsTest, AFindAfterAFailedRefreshReadsTheServer) {
  db_.exec("INSERT INTO settings (IDField, Setting) VALUES ('Labname', 'Optics')");
  open();
  TDBSetting& s = settings();
  db_.exec("RENAME TABLE settings TO settings_away");
  s.refresh();
  EXPECT_EQ(s.pperr, dberrrefresh);
  s.findexactrecord("Labname");
  EXPECT_EQ(s.pperr, dberrnotfound);
  EXPECT_NE(s.perrmess.find("doesn't exist"), std::string::npos) << s.perrmess;
  db_.exec("RENAME TABLE settings_away TO settings");
  db_.exec("UPDATE settings SET Setting = 'Lenses' WHERE IDField = 'Labname'");
  s.findexactrecord("Labname");
  ASSERT_TRUE(s.pp) << s.perrmess;
  s.readrecord();
  EXPECT_EQ(s.Settingrec.Setting, "Lenses");
}

// A change whose apply lost its link is dropped, never sent with a later
// flush.
TEST_F(SettingsTest, AChangeWhoseApplyLostItsLinkIsNotSentLater) {
  db_.exec("INSERT INTO settings (IDField, Setting) VALUES ('Labname', 'Lenses')");
  open();
  TDBSetting& s = settings();
  s.findexactrecord("Labname");
  ASSERT_TRUE(s.pp) << s.perrmess;
  s.readrecord();
  s.Settingrec.Setting = "Mine";
  s.updaterecord();
  ASSERT_TRUE(s.pp) << s.perrmess;
  const std::string link = std::to_string(m_.SQLConnection1.ConnectionId());
  db_.exec("KILL CONNECTION " + link);
  for (int wait = 0; wait < 100 && db_.cell("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = " +
                                            link) != "0";
       ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  s.flush();
  EXPECT_EQ(s.pperr, dberrflush);
  m_.RunSQLRequest("select * from orders");  // the module's next call, on a new link
  ASSERT_TRUE(m_.RunSQLSuccess) << test::alllines(m_.sqlerrorlist);
  s.flush();
  EXPECT_EQ(db_.cell("SELECT Setting FROM settings WHERE IDField = 'Labname'"), "Lenses");
}

TEST_F(SettingsTest, UnboundObjectReportsNotConnected) {
  TDBSetting s;
  struct Case {
    const char* name;
    void (*op)(TDBSetting&);
    const char* message;
  };
  const std::vector<Case> cases = {
      {"add", [](TDBSetting& x) { x.addrecord(); }, "Not Connected"},
      {"find", [](TDBSetting& x) { x.findrecord("a"); }, "Not connected"},
      {"refresh", [](TDBSetting& x) { x.refresh(); }, "Not connected"},
      {"delete", [](TDBSetting& x) { x.deleterecord(); }, "Not connected"},
      {"update", [](TDBSetting& x) { x.updaterecord(); }, ""},
      {"nearest", [](TDBSetting& x) { x.findnearest("a"); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.op(s);
    EXPECT_EQ(s.pperr, 10);
    EXPECT_EQ(s.perrmess, c.message);
  }
  s.readrecord();
  EXPECT_EQ(s.pperr, 3);
}

TEST_F(SettingsTest, CommentsInUtfTablesAndTablesWithoutComments) {
  open();
  TDBSetting& s = settings();
  s.UTFTable = true;
  const std::string accented = "Café Zürich €";
  s.Settingrec = {"Note", "1", accented};
  s.addrecord();
  s.flush();
  ASSERT_TRUE(s.pp) << s.perrmess;
  reload();
  s.findexactrecord("Note");
  s.readrecord();
  EXPECT_EQ(s.Settingrec.Comment, accented);
  m_.closesql();

  // A table without the Comment column: reads give an empty comment, writes leave it out.
  db_.exec("ALTER TABLE settings DROP COLUMN Comment");
  TQVRDataModule m;
  open(m);
  TDBSetting& t = *m.DBSetting;
  EXPECT_FALSE(t.CommentinSQL);
  t.findexactrecord("Note");
  t.readrecord();
  EXPECT_TRUE(t.pp) << t.perrmess;
  EXPECT_EQ(t.Settingrec.Comment, "");
  t.Settingrec = {"Other", "2", "dropped"};
  t.addrecord();
  t.flush();
  EXPECT_TRUE(t.pp) << t.perrmess;
  EXPECT_EQ(db_.cell("SELECT Setting FROM settings WHERE IDField = 'Other'"), "2");
  m.closesql();
}

TEST_F(SettingsTest, IndexesAndNavigation) {
  db_.exec("INSERT INTO settings (IDField, Setting) VALUES ('a', '3'), ('b', '1'), ('c', '2')");
  open();
  TDBSetting& s = settings();
  EXPECT_EQ(TDBSetting::MakeIndexname("Setting"), "Setting__Idx");
  EXPECT_TRUE(s.SetIndex("Setting"));   // made, not yet current
  EXPECT_TRUE(s.AddIndex("Setting"));   // now current
  s.findnearest("2");
  ASSERT_TRUE(s.pp);
  s.readrecord();
  EXPECT_EQ(s.Settingrec.ID, "c");
  s.firstrecord();
  s.prevrecord();
  EXPECT_EQ(s.pperr, 8);
  EXPECT_EQ(s.perrmess, "Start of file");
  s.readrecord();
  EXPECT_EQ(s.Settingrec.ID, "a");  // on to the last row by value
  EXPECT_FALSE(s.AddIndex(""));
}

// The laboratory record: defaults, whole-key look-ups, NULL values and rates.
TEST_F(SettingsTest, LaboratoryRecordFromTheSettingsRows) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;  // "key=value", value "NULL" for NULL
    void (*check)(const tlabconfigrec&);
  };
  const std::vector<Case> cases = {
      {"an empty table gives the defaults", {},
       [](const tlabconfigrec& r) {
         EXPECT_EQ(r.wantedmessage, "Wanted Date ");
         EXPECT_EQ(r.Finishedmess, "Finished");
         EXPECT_EQ(r.Inhousemess, "Inhouse");
         EXPECT_EQ(r.Orderedinmess, "Ordered");
         EXPECT_EQ(r.TrafficNorestrictionsmess, "");
         EXPECT_EQ(r.TrafficNotSuitablemess, "Not suitable for driving");
         EXPECT_EQ(r.TrafficDaytimeOnlymess, "Not suitable for driving at night");
         EXPECT_EQ(r.VATStandardRate, 2000);
         EXPECT_EQ(r.VATStandardPostRate, 2000);
         for (int32_t rate : {r.VATZeroRate, r.VATOther1Rate, r.VATOther2Rate, r.VATZeroPostRate,
                              r.VATOther1PostRate, r.VATOther2PostRate})
           EXPECT_EQ(rate, 0);
         EXPECT_EQ(r.VATStandardcode, "S1");
         EXPECT_EQ(r.VATZerocode, "S0");
         EXPECT_EQ(r.VATOther1code, "S2");
         EXPECT_EQ(r.VATOther2code, "S3");
         EXPECT_EQ(r.labemail, " ");
         EXPECT_FALSE(r.useglazingshape);
         EXPECT_FALSE(r.CalcSettlefromgoods);
       }},
      {"an unset postage rate follows the goods rate", {"VATStandard=17.5"},
       [](const tlabconfigrec& r) {
         EXPECT_EQ(r.VATStandardRate, 1750);
         EXPECT_EQ(r.VATStandardPostRate, 1750);
       }},
      {"only 1 switches a flag on", {"PrintUseGlazingShape=true", "INVCalcSettfromGoods=1"},
       [](const tlabconfigrec& r) {
         EXPECT_FALSE(r.useglazingshape);
         EXPECT_TRUE(r.CalcSettlefromgoods);
       }},
      {"NULL values keep the defaults", {"Labadd1=1 High St", "Labadd2=NULL", "Labwantedmessage=NULL"},
       [](const tlabconfigrec& r) {
         EXPECT_EQ(r.labadd1, "1 High St");
         EXPECT_EQ(r.labadd2, "");
         EXPECT_EQ(r.wantedmessage, "Wanted Date ");
       }},
      {"a longer key is another setting", {"VATZeroPost=5", "VATStandardPost=7", "LabnameX=wrong"},
       [](const tlabconfigrec& r) {
         EXPECT_EQ(r.VATZeroRate, 0);
         EXPECT_EQ(r.VATZeroPostRate, 500);
         EXPECT_EQ(r.VATStandardRate, 2000);
         EXPECT_EQ(r.VATStandardPostRate, 700);
         EXPECT_EQ(r.labname, "");
       }},
      {"keys in another letter case", {"LABNAME=Optics Ltd", "invtax1code=T1"},
       [](const tlabconfigrec& r) {
         EXPECT_EQ(r.labname, "Optics Ltd");
         EXPECT_EQ(r.VATStandardcode, "T1");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db_.exec("DELETE FROM settings");
    for (const std::string& row : c.rows) {
      const size_t eq = row.find('=');
      const std::string value = row.substr(eq + 1);
      db_.exec("INSERT INTO settings (IDField, Setting) VALUES ('" + row.substr(0, eq) + "', " +
               (value == "NULL" ? std::string("NULL") : "'" + value + "'") + ")");
    }
    TQVRDataModule m;
    open(m);
    c.check(m.LabConfigrec);
    m.closesql();
  }
}

// Settings rows that could not be read give no defaults: the record keeps
// what it held and says which setting was not read, and the module's next
// read for a print reads the rows again (opened again when closed).
TEST_F(SettingsTest, ALaboratoryRecordNotReadTakesNoDefaults) {
  struct Case {
    const char* name;
    bool closed;  // the rows closed; else stale, with the table gone when read again
    const char* why;
  };
  const Case cases[] = {
      {"the rows closed", true, "setting Labname not read: the settings rows are not open"},
      {"the rows stale and the table gone", false, "setting Labname not read: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db_.exec("DELETE FROM settings");
    db_.exec("INSERT INTO settings (IDField, Setting) VALUES ('Labname', 'Optics Ltd'), ('VATStandard', '17.5')");
    TQVRDataModule m;
    open(m);
    ASSERT_EQ(m.LabConfigrec.labname, "Optics Ltd");
    if (c.closed) {
      m.cdsSettings.Close();
    } else {
      m.cdsSettings.MarkStale();
      db_.exec("RENAME TABLE settings TO settings_away");
    }
    EXPECT_FALSE(m.LabConfigrec.readsetting(*m.DBSetting));
    EXPECT_EQ(m.LabConfigrec.notread.rfind(c.why, 0), 0u) << m.LabConfigrec.notread;
    EXPECT_EQ(m.LabConfigrec.labname, "Optics Ltd");
    EXPECT_EQ(m.LabConfigrec.VATStandardRate, 1750);
    if (!c.closed) db_.exec("RENAME TABLE settings_away TO settings");
    db_.exec("UPDATE settings SET Setting = 'Optics Two' WHERE IDField = 'Labname'");
    std::string why;
    EXPECT_TRUE(m.readlabsettings(why)) << why;
    EXPECT_EQ(m.LabConfigrec.labname, "Optics Two");
    EXPECT_EQ(m.LabConfigrec.notread, "");
    m.closesql();
  }
}

TEST(LabConfigRecord, ClearSetsTheInvoiceDefaultsAndKeepsTheRest) {
  tlabconfigrec r;
  r.labname = "x";
  r.VATZeroRate = 5;
  r.alwaysminuscyl = true;
  r.Finishedmess = "Done";
  r.clear();
  EXPECT_EQ(r.labname, "");
  EXPECT_EQ(r.VATZeroRate, 0);
  EXPECT_EQ(r.VATStandardRate, 2000);
  EXPECT_EQ(r.VATStandardPostRate, 2000);
  EXPECT_EQ(r.VATOther2code, "S3");
  EXPECT_TRUE(r.alwaysminuscyl);
  EXPECT_EQ(r.Finishedmess, "Done");
}

}  // namespace
}  // namespace brevanth
