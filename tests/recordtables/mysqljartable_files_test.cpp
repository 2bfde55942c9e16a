// The files a record table writes and reads back itself (dumps, import
// scripts, CSV files) against the real server: every character comes back,
// the caller's files are left alone, and a file that cannot be written is a
// failure the caller hears about.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fmt/core.h>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/datetexts.h"
#include "foundation/folders.h"
#include "recordtables/jarsession.h"
#include "recordtables/mysqljartable.h"
#include "tests/recordtables/jarfixture.h"
#include "tests/support/plantednames.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

namespace fs = std::filesystem;

const std::string kBom = "\xEF\xBB\xBF";
const std::string kPolish = "\xC5\x81\xC3\xB3" "d\xC5\xBA";                              // Łódź
const std::string kRussian = "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0";        // Москва
const std::string kWestern = "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xC3\x9F";                 // été € ß

tjarerror& err() { return *jarsession().jarerror; }

// The text as a literal no escaping can get wrong.
std::string hexliteral(const std::string& text) {
  static const char* digits = "0123456789ABCDEF";
  std::string out = "_utf8mb4 X'";
  for (unsigned char c : text) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out + "'";
}

class MysqlJarFilesTest : public test::JarTestBase {
 protected:
  void makenotes(test::TestDatabase& d) {
    d.exec("CREATE TABLE notes (id VARCHAR(10) NOT NULL PRIMARY KEY, body VARCHAR(200) NULL, n INT NULL)");
  }
  void fillnotes(const std::vector<std::string>& bodies) {
    int i = 0;
    for (const std::string& b : bodies) {
      const std::string n = std::to_string(++i);
      db.exec("INSERT INTO notes VALUES ('N" + n + "', " + hexliteral(b) + ", " + n + ")");
    }
  }
  static std::vector<test::Row> rows(test::TestDatabase& d) {
    return d.query("SELECT id, body, n FROM notes ORDER BY id");
  }
  std::string path(const std::string& name) const { return (folder.path() / name).string(); }
};

TEST_F(MysqlJarFilesTest, EveryCharacterComesBackThroughDumpsScriptsAndCsv) {
  makenotes(db);
  fillnotes({kPolish + " " + kRussian, kWestern, "plain", "it's \"q\" \\ ; --", "mixed " + kWestern + kRussian});
  tmysqljartable t;
  ASSERT_TRUE(t.open(db.name(), "notes", 0));

  const auto written = rows(db);

  // A dump read back into an empty database makes the table and its rows.
  {
    test::TestDatabase target;
    tMysqlJardatabase* other = connect(target);
    {
      tmysqljartable loader;
      loader.open(target.name(), "notes", 0);  // not there yet: opens inactive
      t.ExportSQL("", path("notes.sql"));
      err().clearerror();
      loader.ImportSQLwithoutUses(path("notes.sql"));
      EXPECT_TRUE(err().pp()) << err().errormess;
      EXPECT_EQ(rows(target), written);
    }
    delete other;
  }

  // The other files go back into the table they came from.
  struct Way {
    const char* name;
    std::function<void()> write, read;
  };
  const Way ways[] = {
      {"csv", [&] { t.SaveToCsv(path("notes.csv"), '"', ',', true); },
       [&] { t.LoadfromCSV(path("notes.csv"), 'I'); }},
      {"import script from lines", [&] {
         std::vector<std::string> lines;
         for (const auto& r : written) lines.push_back(*r[0] + "|\"" + *r[1] + "\"|" + *r[2]);
         t.MakeImportSQL(lines, '|', path("import.sql"), "INSERT INTO ");
       },
       [&] { EXPECT_TRUE(t.runsqlfromfile(path("import.sql"))); }},
      {"sync script, statement by statement", [&] { t.MakeSyncSQL(path("sync.sql"), "INSERT INTO "); },
       [&] { EXPECT_TRUE(t.runsqlfromfile(path("sync.sql"))); }},
      {"sync script, whole", [&] { t.MakeSyncSQL(path("sync.sql"), "INSERT INTO "); },
       [&] { t.ImportSQL(path("sync.sql")); }},
      {"sync script, command-line client", [&] { t.MakeSyncSQL(path("sync.sql"), "INSERT INTO "); },
       [&] { EXPECT_TRUE(t.runsqlfromcommand(path("sync.sql"))); }},
  };
  for (const Way& w : ways) {
    SCOPED_TRACE(w.name);
    t.clearlastsql();
    ASSERT_TRUE(t.runsql("SELECT * FROM `notes` ORDER BY id"));
    err().clearerror();
    w.write();
    db.exec("DELETE FROM notes");
    w.read();
    EXPECT_TRUE(err().pp()) << err().errormess;
    EXPECT_EQ(rows(db), written);
  }
}

TEST_F(MysqlJarFilesTest, FilesOfEightBitTextStayEightBit) {
  makenotes(db);
  tmysqljartable t;
  ASSERT_TRUE(t.open(db.name(), "notes", 0));
  struct Case {
    std::string body;
    bool utf8;
  };
  // "Ã© Ñ…" fits Windows-1252, but its 8-bit bytes are the UTF-8 of "é х".
  const Case cases[] = {{kWestern, false}, {"plain", false}, {kWestern + kPolish, true},
                        {"\xC3\x83\xC2\xA9 \xC3\x91\xE2\x80\xA6", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    db.exec("DELETE FROM notes");
    fillnotes({c.body});
    t.clearlastsql();
    ASSERT_TRUE(t.runsql("SELECT * FROM `notes`"));
    t.SaveToCsv(path("n.csv"), '"', ';', false);
    const std::string csv = folder.read("n.csv");
    t.ExportSQL("", path("n.sql"));
    const std::string dump = folder.read("n.sql");
    if (c.utf8) {
      EXPECT_EQ(csv, kBom + "\"N1\";\"" + c.body + "\";1\r\n");
      EXPECT_EQ(dump.rfind(kBom, 0), 0u);
      EXPECT_NE(dump.find("'" + c.body + "'"), std::string::npos);
      EXPECT_NE(dump.find(") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;\r\n"), std::string::npos) << dump;
    } else {
      // Windows-1252, byte for byte as before: "é" is one byte.
      const std::string ansi = c.body == "plain" ? c.body : std::string("\xE9t\xE9 \x80 \xDF");
      EXPECT_EQ(csv, "\"N1\";\"" + ansi + "\";1\r\n");
      EXPECT_EQ(dump.substr(0, 2), "\r\n");
      EXPECT_NE(dump.find("'" + ansi + "'"), std::string::npos);
      EXPECT_NE(dump.find(") ENGINE=InnoDB DEFAULT CHARSET=latin1;\r\n"), std::string::npos) << dump;
    }
  }
}

TEST_F(MysqlJarFilesTest, CsvLoadKeepsBlankLinesInQuotedValuesAndLeavesTheFileAlone) {
  makenotes(db);
  fillnotes({"a\r\n\r\nb", "\r\n\r\nleading", "x\n\ny", "trailing\r\n\r\n", "one\r\ntwo"});
  tmysqljartable t;
  ASSERT_TRUE(t.open(db.name(), "notes", 0));
  t.SaveToCsv(path("blank.csv"), '"', ',', true);
  const std::string saved = folder.read("blank.csv");

  test::TestDatabase target;
  makenotes(target);
  tMysqlJardatabase* other = connect(target);
  {
    tmysqljartable loader;
    ASSERT_TRUE(loader.open(target.name(), "notes", 0));
    err().clearerror();
    loader.LoadfromCSV(path("blank.csv"), 'I');
    EXPECT_TRUE(err().pp()) << err().errormess;
    EXPECT_EQ(rows(target), rows(db));
    EXPECT_EQ(folder.read("blank.csv"), saved);

    // Blank lines between the records of a file made by hand are no rows;
    // the file itself stays as it was.
    target.exec("DELETE FROM notes");
    const std::string byhand =
        "\"id\",\"body\",\"n\"\r\n\r\n\"H1\",\"first\",1\r\n\r\n\r\n\"H2\",\"second\r\n\r\npart\",2\r\n\r\n";
    folder.write("hand.csv", byhand);
    loader.LoadfromCSV(path("hand.csv"), 'I');
    EXPECT_TRUE(err().pp()) << err().errormess;
    EXPECT_EQ(target.query("SELECT id, body, n FROM notes ORDER BY id"),
              (std::vector<test::Row>{{"H1", "first", "1"}, {"H2", "second\r\n\r\npart", "2"}}));
    EXPECT_EQ(folder.read("hand.csv"), byhand);
  }
  delete other;
}

// Records are counted as the server's load splits them: a separator or a
// line end inside a quoted field is data, a quote inside an unquoted field
// is data, and a doubled quote is one. A record of another width than the
// header is not loaded and named by the line it starts on; blank lines are
// no records; the file stays as it was. A file whose lines end in "\n"
// alone (written on Linux) loads the same, not as one record.
TEST_F(MysqlJarFilesTest, CsvRecordsOfAnotherWidthThanTheHeaderAreNamedNotLoaded) {
  makenotes(db);
  tmysqljartable t;
  ASSERT_TRUE(t.open(db.name(), "notes", 0));
  const std::string crlf =
      "\"id\",\"body\",\"n\"\r\n"              // 1
      "\"A1\",\"plain\",1\r\n"                 // 2
      "A2,cut\r\n"                             // 3: 2 fields
      "\"A3\",\"comma, inside\",3\r\n"         // 4
      "\"A4\",\"two\r\nlines\",4\r\n"          // 5-6
      "A5,5\" lens,5\r\n"                      // 7
      "\"A6\",\"say \"\"hi\"\", then\",6\r\n"  // 8
      "\"A7\",\"a\"b,c\",7\r\n"                // 9
      "\r\n"                                   // 10: blank
      "A8,x,8,extra\r\n"                       // 11: 4 fields
      "\"B1\",\"last cut";                     // 12: 2 fields
  for (const std::string lineend : {"\r\n", "\n"}) {
    SCOPED_TRACE(lineend == "\n" ? "LF" : "CRLF");
    db.exec("DELETE FROM notes");
    std::string text = crlf;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + lineend.size()))
      text.replace(at, 2, lineend);
    folder.write("widths.csv", text);
    std::vector<tcsvunfitrow> unfit = {{99, 99, 99}};
    err().clearerror();
    t.LoadfromCSV(path("widths.csv"), 'I', &unfit);
    EXPECT_TRUE(err().pp()) << err().errormess;
    EXPECT_EQ(rows(db), (std::vector<test::Row>{{"A1", "plain", "1"},
                                                {"A3", "comma, inside", "3"},
                                                {"A4", "two" + lineend + "lines", "4"},
                                                {"A5", "5\" lens", "5"},
                                                {"A6", "say \"hi\", then", "6"},
                                                {"A7", "a\"b,c", "7"}}));
    std::vector<std::array<int32_t, 3>> named;
    for (const tcsvunfitrow& r : unfit) named.push_back({r.line, r.fields, r.headerfields});
    EXPECT_EQ(named, (std::vector<std::array<int32_t, 3>>{{3, 2, 3}, {11, 4, 3}, {12, 2, 3}}));
    EXPECT_EQ(folder.read("widths.csv"), text);
  }
}

TEST_F(MysqlJarFilesTest, AFileThatCannotBeWrittenIsAFailure) {
  makenotes(db);
  fillnotes({"one"});
  tmysqljartable t;
  ASSERT_TRUE(t.open(db.name(), "notes", 0));
  const std::string nowhere = path("missing/folder/");
  struct Case {
    const char* name;
    std::function<void(const std::string&)> write;
  };
  const Case cases[] = {
      {"dump.sql", [&](const std::string& f) { t.ExportSQL("", f); }},
      {"rows.csv", [&](const std::string& f) { t.SaveToCsv(f, '"', ',', true); }},
      {"import.sql", [&](const std::string& f) { t.MakeImportSQL({"A|b"}, '|', f, "INSERT INTO "); }},
      {"sync.sql", [&](const std::string& f) { t.MakeSyncSQL(f, "INSERT INTO "); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    err().clearerror();
    c.write(nowhere + c.name);
    EXPECT_FALSE(err().pp());
    EXPECT_NE(err().errormess.find(nowhere + c.name), std::string::npos) << err().errormess;
  }

  // A script that is not there runs nothing and says so.
  err().clearerror();
  EXPECT_FALSE(t.runsqlfromfile(path("never-written.sql")));
  EXPECT_FALSE(err().pp());
  EXPECT_NE(err().errormess.find("never-written.sql"), std::string::npos) << err().errormess;
}

// A script that is there but cannot be read (a FIFO is no file; a download
// that failed) runs nothing, and the caller hears why.
TEST_F(MysqlJarFilesTest, AScriptThatCannotBeReadRunsNothingAndSaysSo) {
  makenotes(db);
  fillnotes({"one"});
  tmysqljartable t;
  ASSERT_TRUE(t.open(db.name(), "notes", 0));
  const auto before = rows(db);
  ASSERT_EQ(::mkfifo(path("queue.sql").c_str(), 0600), 0);
  for (const std::string& script : {path("queue.sql"), std::string("http://127.0.0.1:1/notes.sql")}) {
    SCOPED_TRACE(script);
    err().clearerror();
    EXPECT_FALSE(t.runsqlfromfile(script));
    EXPECT_FALSE(err().pp());
    EXPECT_NE(err().errormess.find(script), std::string::npos) << err().errormess;
    err().clearerror();
    EXPECT_THROW(t.ImportSQLwithoutUses(script), std::runtime_error);
    EXPECT_FALSE(err().pp());
    EXPECT_NE(err().errormess.find(script), std::string::npos) << err().errormess;
  }
  EXPECT_EQ(rows(db), before);
}

TEST_F(MysqlJarFilesTest, CreateTableReportsAScriptThatCannotBeWritten) {
  // The local data folder, where the script goes, is one no one may write in.
  fs::create_directory_symlink("/proc", folder.path() / "Tarvemond");
  tmysqljartable t;
  t.open(db.name(), "fresh", 0);  // not there yet: opens inactive
  err().clearerror();
  t.CreateTable(jdb, "CREATE TABLE `fresh` (`id` INT NOT NULL)");
  EXPECT_FALSE(err().pp());
  EXPECT_NE(err().errormess.find("table_create"), std::string::npos) << err().errormess;
  EXPECT_EQ(jdb->tableexistsindatabase("fresh"), treadanswer::none);
}

// Another program shares the local data folder and made its files there in
// the seconds this one writes its scripts and copies: under each name the
// clock and the process alone gave (a file of its own, or a link to a file
// elsewhere). Each writer takes a name of its own, does its work and leaves
// the other program's entries as they were.
TEST_F(MysqlJarFilesTest, TemporaryFilesTakeNamesOfTheirOwn) {
  makenotes(db);
  fillnotes({"one", "two"});
  tmysqljartable t;
  ASSERT_TRUE(t.open(db.name(), "notes", 0));
  const auto written = rows(db);
  const std::string pid = "_" + std::to_string(::getpid());
  const auto hhmmss = [](TDateTime second) { return datetimetoyymmddhhmmss(second).substr(6); };
  struct Case {
    const char* name;
    // The names the writer built from the clock in one second.
    std::function<std::vector<std::string>(TDateTime)> names;
    std::function<void()> run;
    // "2" when the writer did its work.
    std::string check;
    bool fails = false;
    // Links only: a file at each of ten thousand names a second adds nothing
    // a link there does not show.
    bool linksonly = false;
  };
  const Case cases[] = {
      {"a dump's import copy",
       [&](TDateTime s) { return std::vector<std::string>{getlocalfolder() + "__TMP" + hhmmss(s) + pid + ".sql"}; },
       [&] {
         t.ExportSQL("", path("notes.sql"));
         db.exec("DELETE FROM notes");
         t.ImportSQLwithoutUses(path("notes.sql"));
       },
       "SELECT COUNT(*) FROM notes"},
      {"a CSV load's copy without blank lines",
       [&](TDateTime s) {
         return std::vector<std::string>{getlocalfolder() + "__TMP" + hhmmss(s) + "load" + pid + ".csv"};
       },
       [&] {
         folder.write("hand.csv", "\"id\",\"body\",\"n\"\r\n\r\n\"H1\",\"first\",1\r\n\r\n\"H2\",\"second\",2\r\n");
         db.exec("DELETE FROM notes");
         t.LoadfromCSV(path("hand.csv"), 'I');
       },
       "SELECT COUNT(*) FROM notes"},
      {"a table creation's script",
       [&](TDateTime s) {
         return std::vector<std::string>{getlocalfolder() + "__TMP" + hhmmss(s) + "table_create" + pid + ".sql"};
       },
       [&] {
         tmysqljartable fresh;
         fresh.open(db.name(), "fresh", 0);  // not there yet: opens inactive
         err().clearerror();
         fresh.CreateTable(jdb, "CREATE TABLE `fresh` (`id` INT NOT NULL)");
       },
       "SELECT COUNT(*) + 1 FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'fresh'"},
      {"a column upgrade's script",
       [&](TDateTime s) {
         return std::vector<std::string>{getlocalfolder() + "__tmp" + datetimetoyymmddhhmmss(s) + pid + ".sql"};
       },
       [&] { t.Addnewfield({"extra=VARCHAR(5) NULL"}, false); },
       "SELECT COUNT(*) + 1 FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND "
       "TABLE_NAME = 'notes' AND COLUMN_NAME = 'extra'"},
      {"the command-line client's error file",
       [&](TDateTime s) {
         // The stamp ended in a random number below 9999: every one of them.
         std::vector<std::string> names;
         for (int n = 0; n < 9999; ++n)
           names.push_back(fmt::format("{}__TMP{}{:04}{}.err", getlocalfolder(), datetimetoyymmddhhmmss(s), n, pid));
         return names;
       },
       [&] {
         folder.write("bad.sql", "INSERT INTO notes VALUES ('N9', 'x', 9);\nTHIS IS NO STATEMENT;\n");
         EXPECT_FALSE(t.runsqlfromcommand(path("bad.sql")));
         EXPECT_NE(err().errormess.find("ERROR"), std::string::npos) << err().errormess;
       },
       // The client ran the first statement and stopped at the second.
       "SELECT COUNT(*) - 1 FROM notes", true, true},
  };
  for (const Case& c : cases) {
    for (const auto what : {test::PlantedNames::kind::file, test::PlantedNames::kind::link}) {
      if (c.linksonly && what == test::PlantedNames::kind::file) continue;
      SCOPED_TRACE(std::string(c.name) + (what == test::PlantedNames::kind::file ? ", files" : ", links"));
      db.exec("DROP TABLE IF EXISTS fresh");
      db.exec("ALTER TABLE notes DROP COLUMN IF EXISTS extra");
      db.exec("DELETE FROM notes");
      db.exec("INSERT INTO notes VALUES ('N1', 'one', 1), ('N2', 'two', 2)");
      t.close();
      ASSERT_TRUE(t.open(db.name(), "notes", 0));
      t.clearlastsql();
      ASSERT_TRUE(t.runsql("SELECT * FROM `notes` ORDER BY id"));
      const test::PlantedNames planted(what, c.names);
      err().clearerror();
      c.run();
      if (!c.fails) {
        EXPECT_TRUE(err().pp()) << err().errormess;
      }
      EXPECT_EQ(cell(c.check), "2");
      EXPECT_EQ(planted.changed(), "");
    }
  }
  // Every file the writers made is gone again.
  for (const auto& entry : fs::directory_iterator(getlocalfolder())) {
    EXPECT_NE(entry.path().filename().string().rfind("__", 0), 0u) << entry.path();
  }
}

}  // namespace
}  // namespace brevanth
