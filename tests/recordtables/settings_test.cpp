/*
 * Checks the settings table object against a real database: look-ups with defaults, folder
 * placeholders, groups of ids sharing a prefix, writes with their log lines, and copies of the
 * table. The fixture fills the table before the object opens it, and the object then answers from
 * its loaded rows unless refreshonfind makes each find read again. Tests therefore look at two
 * sides, what the object answers and what the server holds. Several of them take the table away by
 * renaming it, to tell a failed read from a missing setting.
 */
#include "recordtables/tables/settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/conversions.h"
#include "recordtables/jarsession.h"
#include "recordtables/sessionloghook.h"
#include "recordtables/zyfolders.h"
#include "tests/recordtables/businessfixture.h"

namespace brevanth {
namespace {

// The hook is a plain function and cannot reach the fixture, so it finds the current test's list
// through this pointer. While the pointer is null, lines are dropped.
std::vector<std::string>* sessionlines = nullptr;
void capture(const std::string& s) {
  if (sessionlines) sessionlines->push_back(s);
}

// The rows cover the awkward cases: a flag with blanks round it, a flag written as a word, a
// department with a blank value, and _DIST, which shares only the start of the _DEPT prefix.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::createsettingstable(db_);
    // The rows go in before the object opens the table, because with refreshonfind off it would
    // not see later ones. The four backslashes become two in C++ and one in SQL, so REPORTS2 holds
    // a single backslash.
    db_.exec(
        "INSERT INTO settings VALUES ('MINACCOUNTLENGTH','6'),('FLAGSPACED',' 1 '),('FLAGWORD','true'),"
        "('FLAGZERO','0'),('REPORTS','{files}reports'),('REPORTS2','{Files}\\\\reports'),"
        "('_DEPT01','Glazing'),('_DEPT02',' '),('_DEPTX','Surfacing'),('_DIST','5'),('_CODE','keep')");
    ASSERT_TRUE(conn_.opened());
    ASSERT_TRUE(s_.openprimary(conn_.name()));
    s_.refreshonfind = false;
    sessionlines = &lines_;
    setglobalsessionloghook(capture);
    // Log lines begin with this name, and the tests compare them word for word.
    zycurrentuser = "ANN";
  }
  void TearDown() override {
    // The hook goes first and the pointer after it, since lines_ dies with the fixture and a later
    // log line must not be written into it.
    setglobalsessionloghook(nullptr);
    sessionlines = nullptr;
    zycurrentuser.clear();
  }
  std::string stored(const std::string& id) {
    auto rows = db_.query("SELECT Setting FROM settings WHERE IDField='" + id + "'");
    return rows.empty() ? std::string("<none>") : rows[0][0].value_or("");
  }

  test::TestDatabase db_;
  test::TempDir dir_;
  test::BusinessConnection conn_{db_, dir_};
  tzysettings s_;
  std::vector<std::string> lines_;
};

TEST_F(SettingsTest, LookupsWithDefaults) {
  EXPECT_EQ(s_.findid("minaccountlength", "0"), "6");  // the key is upper-cased first
  EXPECT_EQ(s_.findid("nosuch", "dflt"), "dflt");
  EXPECT_EQ(s_.findtrueid("MINACCOUNTLENGTH", "dflt"), "6");
  // Blanks round the 1 do not matter, but the word "true" does not count as true. FlagWord gives
  // false although its default is true, so the default serves a missing row only, not an odd
  // value.
  struct Case {
    const char* id;
    bool defaultval;
    bool want;
  } cases[] = {
      {"FlagSpaced", false, true}, {"FlagWord", true, false}, {"FlagZero", true, false},
      {"NoSuch", true, true},      {"NoSuch", false, false},
  };
  for (const auto& c : cases) EXPECT_EQ(s_.findbool(c.id, c.defaultval), c.want) << c.id;
  // Starting from true shows that a miss writes false into the flag and does not just leave it
  // alone.
  bool exists = true;
  EXPECT_EQ(s_.findid2("nosuchid", "d", exists), "d");
  EXPECT_FALSE(exists);
  EXPECT_EQ(s_.findid2("MinAccountLength", "d", exists), "6");
  EXPECT_TRUE(exists);
  EXPECT_TRUE(s_.findbool2("flagspaced", false, exists));
  EXPECT_TRUE(exists);
}

TEST_F(SettingsTest, FolderPlaceholder) {
  // The placeholder is found in any case of letters and replaced by the folder. REPORTS relies on
  // the folder ending in a separator, while REPORTS2 brings its own and so goes with a folder that
  // has none.
  EXPECT_EQ(s_.findfolder("REPORTS", "", "C:\\lab\\"), "C:\\lab\\reports");
  EXPECT_EQ(s_.findfolder("REPORTS2", "", "C:\\lab"), "C:\\lab\\reports");
  EXPECT_EQ(s_.findfolder("REPORTS", "", "/srv/lab/"), "/srv/lab/reports");
  // The default passes through the same replacement as a stored value, so it may hold the
  // placeholder too.
  EXPECT_EQ(s_.findfolder("NOSUCH", "{files}x", "/srv/lab/"), "/srv/lab/x");
}

// The table of an older database keeps a setting in 50 characters; the open
// widens the column first, so a folder the program stores is kept whole.
TEST_F(SettingsTest, ALongFolderIsStoredWholeInATableOfTheOldWidth) {
  auto width = [this] {
    auto rows = db_.query("SELECT CHARACTER_MAXIMUM_LENGTH FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = '" +
                          db_.name() + "' AND TABLE_NAME = 'settings' AND COLUMN_NAME = 'Setting'");
    return rows.empty() ? std::string() : rows[0][0].value_or("");
  };
  EXPECT_EQ(width(), "255");  // the fixture's table was made with 50 and opened
  // The path has 5 + 120 + 6 = 131 characters, too many for the old width of 50 and well within
  // 255.
  const std::string folder = "/srv/" + std::string(120, 'd') + "/axis/";
  EXPECT_TRUE(s_.setid("AXISOUTFOLDER", folder));
  EXPECT_EQ(stored("AXISOUTFOLDER"), folder);
  EXPECT_EQ(s_.findid("AxisOutFolder", ""), folder);
}

// The free functions accept a null object and then answer as if the setting were missing, so
// callers need no check of their own. The folder form still fills in the placeholder of its
// default.
TEST_F(SettingsTest, MissingObjectGivesDefaults) {
  tzysettings* none = nullptr;
  bool exists = true;
  EXPECT_EQ(findid(none, "MINACCOUNTLENGTH", "d"), "d");
  EXPECT_TRUE(findbool(none, "FLAGSPACED", true));
  EXPECT_EQ(findid2(none, "MINACCOUNTLENGTH", "d", exists), "d");
  EXPECT_FALSE(exists);
  EXPECT_EQ(findfolder(none, "REPORTS", "{files}r", "/lab/"), "/lab/r");
  std::vector<std::string> codes = {"old"}, values = {"old"};
  EXPECT_EQ(findmatchingid(none, "_DEPT", &codes, &values), treadanswer::notread);
  // Without an object the lists are left as they were. A read that fails on a real object empties
  // them instead.
  EXPECT_EQ(codes, std::vector<std::string>{"old"});
  EXPECT_EQ(findid(&s_, "MINACCOUNTLENGTH", "d"), "6");
}

TEST_F(SettingsTest, PrefixGroups) {
  std::vector<std::string> codes, values;
  // Codes are the ids without their prefix, and the two lists run in step. _DEPT02 has a blank
  // value and is left out of both.
  EXPECT_EQ(s_.findmatchingid("_DEPT", &codes, &values), treadanswer::found);
  EXPECT_EQ(codes, (std::vector<std::string>{"01", "X"}));
  EXPECT_EQ(values, (std::vector<std::string>{"Glazing", "Surfacing"}));
  // This form keeps the blank entry. The first list pairs code with value, the second value with
  // code.
  EXPECT_EQ(s_.findmatchingnamevalue("_DEPT", &codes, &values), treadanswer::found);
  EXPECT_EQ(codes, (std::vector<std::string>{"01=Glazing", "02= ", "X=Surfacing"}));
  EXPECT_EQ(values, (std::vector<std::string>{"Glazing=01", " =02", "Surfacing=X"}));
  // Both lists are required. With one missing nothing is read, and the other still has its three
  // entries.
  EXPECT_EQ(s_.findmatchingid("_DEPT", nullptr, &values), treadanswer::notread);
  EXPECT_EQ(values.size(), 3u);

  std::vector<std::string> newcodes = {"01", "a3"}, newvalues = {"Glaze", "Assembly"};
  // Saving replaces the whole group: 02 and X are gone afterwards, and code a3 is stored in upper
  // case as _DEPTA3.
  EXPECT_TRUE(s_.setmatchingid("_DEPT", &newcodes, &newvalues));
  // The underscore is a wildcard in LIKE, so it is escaped to match itself.
  auto rows = db_.query("SELECT IDField, Setting FROM settings WHERE IDField LIKE '\\_DEPT%' ORDER BY IDField");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][0].value_or(""), "_DEPT01");
  EXPECT_EQ(rows[0][1].value_or(""), "Glaze");
  EXPECT_EQ(rows[1][0].value_or(""), "_DEPTA3");
  EXPECT_EQ(stored("_DIST"), "5");
  int adds = 0;
  // Code 01 existed before, yet it is logged as an add like a3, because the old entries are
  // deleted before the new ones are written.
  for (const auto& l : lines_) adds += l.find("ANN Add setting _DEPT") == 0;
  EXPECT_EQ(adds, 2);

  // A value list shorter than the codes deletes nothing.
  std::vector<std::string> shortvalues = {"only one"};
  EXPECT_FALSE(s_.setmatchingid("_DEPT", &newcodes, &shortvalues));
  EXPECT_EQ(stored("_DEPTA3"), "Assembly");
}

TEST_F(SettingsTest, AGroupNotReadIsToldFromAnEmptyOne) {
  std::vector<std::string> codes{"stale"}, values{"stale"};
  EXPECT_EQ(s_.findmatchingid("_NONE", &codes, &values), treadanswer::none);
  EXPECT_TRUE(codes.empty());
  // Rows whose value is blank are no entries of the group.
  db_.exec("INSERT INTO settings VALUES ('_BLANK1', ' ')");
  // The row above was inserted past the object, which with refreshonfind off sees it only after a
  // refresh.
  ASSERT_TRUE(s_.refresh());
  EXPECT_EQ(s_.findmatchingid("_BLANK", &codes, &values), treadanswer::none);
  EXPECT_EQ(s_.findmatchingnamevalue("_BLANK", &codes, &values), treadanswer::found);
  EXPECT_EQ(s_.findmatchingnamevalue("_DEPT", &codes, &values), treadanswer::found);
  EXPECT_EQ(codes.size(), 3u);
  EXPECT_EQ(findmatchingid(nullptr, "_DEPT", &codes, &values), treadanswer::notread);

  // From here each find reads the table again, so renaming the table makes the next find fail.
  // With the loaded rows it would still have answered.
  s_.refreshonfind = true;
  db_.exec("RENAME TABLE settings TO elsewhere");
  // Cleared first, so that the error code checked below can only come from this read.
  jarsession().jarerror->clearerror();
  EXPECT_EQ(s_.findmatchingid("_DEPT", &codes, &values), treadanswer::notread);
  EXPECT_TRUE(codes.empty() && values.empty());
  EXPECT_NE(jarsession().jarerror->errorcode, 0);
  // Filled again so that the free function is shown to empty the lists by itself.
  codes = {"stale"};
  EXPECT_EQ(findmatchingnamevalue(&s_, "_DEPT", &codes, &values), treadanswer::notread);
  EXPECT_TRUE(codes.empty() && values.empty());
  db_.exec("RENAME TABLE elsewhere TO settings");
  // The object recovers at the next find once the table is back, without being opened again.
  EXPECT_EQ(s_.findmatchingid("_DEPT", &codes, &values), treadanswer::found);
  EXPECT_EQ(codes, (std::vector<std::string>{"01", "X"}));
}

// A setting whose default would stand in for a failed read.
TEST_F(SettingsTest, ASettingNotReadIsToldFromAMissingOne) {
  // The caller puts its default in the variable first. Only a found row overwrites it, so the
  // answer tells whether the value is a setting or still the default.
  std::string value = "dflt";
  EXPECT_EQ(s_.readid("minaccountlength", value), treadanswer::found);
  EXPECT_EQ(value, "6");
  value = "dflt";
  EXPECT_EQ(s_.readid("NoSuch", value), treadanswer::none);
  EXPECT_EQ(value, "dflt");
  EXPECT_EQ(readid(nullptr, "MINACCOUNTLENGTH", value), treadanswer::notread);
  EXPECT_EQ(value, "dflt");

  s_.refreshonfind = true;
  db_.exec("RENAME TABLE settings TO elsewhere");
  EXPECT_EQ(s_.readid("MINACCOUNTLENGTH", value), treadanswer::notread);
  EXPECT_EQ(value, "dflt");
  EXPECT_NE(jarsession().jarerror->errorcode, 0);
  db_.exec("RENAME TABLE elsewhere TO settings");
  EXPECT_EQ(s_.readid("NoSuch", value), treadanswer::none);
  // Found again after the failure: the value moves from the untouched default to "6".
  EXPECT_EQ(readid(&s_, "MinAccountLength", value), treadanswer::found);
  EXPECT_EQ(value, "6");
}

// Each read form, over a row, a missing row and rows that could not be read
// (the table gone, the rows read again at each find): the value as the
// caller's default look-up would give it, and only then.
TEST_F(SettingsTest, TheReadFormsTellNotReadFromMissing) {
  s_.refreshonfind = true;
  struct Case {
    const char* form;
    std::function<treadanswer(const std::string& id, std::string& shown)> read;
    const char* id;
    const char* want;      // the answer and the value after it
    const char* wantgone;  // the same with the table gone
  };
  // The reader takes a pointer, so the same form can be run with a null object in the last three
  // cases.
  auto text = [](tzysettings* s) {
    return [s](const std::string& id, std::string& shown) { return readid(s, id, shown); };
  };
  // The flag is appended to the text, so one string shows both results. FlagSpaced gives
  // "dflt=true", and a missing or failed read leaves the flag at its starting false.
  auto flag = [](tzysettings* s) {
    return [s](const std::string& id, std::string& shown) {
      bool value = false;
      const treadanswer read = readbool(s, id, value);
      shown += value ? "=true" : "=false";
      return read;
    };
  };
  auto folder = [](tzysettings* s) {
    return [s](const std::string& id, std::string& shown) { return readfolder(s, id, "/lab/", shown); };
  };
  const std::vector<Case> cases = {
      {"text", text(&s_), "MinAccountLength", "found 6", "notread dflt"},
      {"text", text(&s_), "NoSuch", "none dflt", "notread dflt"},
      {"Boolean", flag(&s_), "FlagSpaced", "found dflt=true", "notread dflt=false"},
      {"Boolean", flag(&s_), "FlagWord", "found dflt=false", "notread dflt=false"},
      {"Boolean", flag(&s_), "NoSuch", "none dflt=false", "notread dflt=false"},
      {"folder", folder(&s_), "Reports", "found /lab/reports", "notread dflt"},
      {"folder", folder(&s_), "NoSuch", "none dflt", "notread dflt"},
      {"text without settings", text(nullptr), "MinAccountLength", "notread dflt", "notread dflt"},
      {"Boolean without settings", flag(nullptr), "FlagSpaced", "notread dflt=false", "notread dflt=false"},
      {"folder without settings", folder(nullptr), "Reports", "notread dflt", "notread dflt"},
  };
  // Every run starts again from "dflt", so a value kept from an earlier case cannot pass for a
  // fresh one.
  auto run = [](const Case& c) {
    std::string shown = "dflt";
    const treadanswer read = c.read(c.id, shown);
    const char* answer = read == treadanswer::found ? "found" : read == treadanswer::none ? "none" : "notread";
    return std::string(answer) + " " + shown;
  };
  // The same cases run three times: with the table there, gone and back. The last pass shows that
  // a failed read leaves nothing behind that spoils later ones.
  for (const Case& c : cases) EXPECT_EQ(run(c), c.want) << c.form << " " << c.id;
  db_.exec("RENAME TABLE settings TO elsewhere");
  for (const Case& c : cases) EXPECT_EQ(run(c), c.wantgone) << c.form << " " << c.id << ", the table gone";
  db_.exec("RENAME TABLE elsewhere TO settings");
  for (const Case& c : cases) EXPECT_EQ(run(c), c.want) << c.form << " " << c.id << ", the table back";
}

// A failure recorded before a read and not yet looked at is still there
// after a read that came; a read that failed says its own failure.
TEST_F(SettingsTest, AReadKeepsAnEarlierFailureAndSaysItsOwn) {
  s_.refreshonfind = true;
  tjarerror& record = *jarsession().jarerror;
  std::string value;
  bool flag = false;
  // These are reads that come, whether or not the row exists, through the text, flag and folder
  // forms.
  const std::vector<std::pair<const char*, std::function<treadanswer()>>> reads = {
      {"a row found", [&] { return s_.readid("MinAccountLength", value); }},
      {"a row missing", [&] { return s_.readid("NoSuch", value); }},
      {"a Boolean found", [&] { return s_.readbool("FlagZero", flag); }},
      {"a folder missing", [&] { return s_.readfolder("NoSuch", "/lab/", value); }},
  };
  for (const auto& [what, read] : reads) {
    record.clearerror();
    // Plants a failure before each read. A read that comes, even one that finds no row, must leave
    // both the code and the words in place.
    zyseterror(7, "the earlier failure");
    EXPECT_TRUE(readcame(read())) << what;
    EXPECT_EQ(record.errorcode, 7) << what;
    EXPECT_EQ(record.errormess, "the earlier failure") << what;
  }
  db_.exec("RENAME TABLE settings TO elsewhere");
  record.clearerror();
  zyseterror(7, "the earlier failure");
  EXPECT_EQ(s_.readid("MinAccountLength", value), treadanswer::notread);
  EXPECT_NE(record.errorcode, 0);
  EXPECT_NE(record.errormess, "the earlier failure");
  // The new message must name the table, so that whoever reads it knows which read failed.
  EXPECT_NE(record.errormess.find("settings"), std::string::npos) << record.errormess;
  db_.exec("RENAME TABLE elsewhere TO settings");
}

TEST_F(SettingsTest, AListSaveThatDeletedTheOldEntriesSaysWhatFailed) {
  // The trigger refuses one id only, so the deletes and any other insert are still accepted by the
  // server.
  db_.exec(
      "CREATE TRIGGER refuse BEFORE INSERT ON settings FOR EACH ROW BEGIN IF NEW.IDField = 'REFUSED' THEN "
      "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused here'; END IF; END");
  s_.refreshonfind = true;
  // A change batched earlier, which the save's first search applies and
  // the server refuses.
  s_.flushcount = 5;
  s_.d.idfield = "REFUSED";
  s_.d.setting = "v";
  // With batching on, this reports success although the server has not seen the row, so the
  // refusal comes later, inside setmatchingid.
  ASSERT_TRUE(s_.adddata());
  std::vector<std::string> codes{"01"}, values{"Glaze"};
  EXPECT_FALSE(s_.setmatchingid("_DEPT", &codes, &values));
  const std::string line = zylayererror();
  // The deletes did succeed, so the message must not blame them. It has to name the earlier change
  // and say that the group is now empty on the server.
  EXPECT_EQ(line.find("its old entries could not be deleted"), std::string::npos) << line;
  EXPECT_NE(line.find("an earlier change was not stored"), std::string::npos) << line;
  EXPECT_NE(line.find("the server holds none"), std::string::npos) << line;
  // The old entry is deleted and the new one was not written, which is the state the message
  // describes.
  EXPECT_EQ(stored("_DEPT01"), "<none>");
  EXPECT_EQ(stored("REFUSED"), "<none>");
}

TEST_F(SettingsTest, WritesAreLoggedAndSeenAtOnce) {
  EXPECT_TRUE(s_.setid("MinAccountLength", "6"));
  ASSERT_EQ(lines_.size(), 1u);
  // Writing the value already stored still counts as an update and is logged, with the id in upper
  // case.
  EXPECT_EQ(lines_[0], "ANN Update setting MINACCOUNTLENGTH from 6 to 6");
  EXPECT_TRUE(s_.setid("newone", "v1"));
  EXPECT_EQ(lines_.back(), "ANN Add setting NEWONE as v1");
  EXPECT_EQ(stored("NEWONE"), "v1");
  // The object finds its own write without a refresh, although refreshonfind is off.
  EXPECT_EQ(s_.findid("NEWONE", ""), "v1");
  EXPECT_TRUE(s_.setbool("NewFlag", true));
  EXPECT_EQ(stored("NEWFLAG"), "1");
  EXPECT_TRUE(s_.setid("NEWONE", "v2"));
  EXPECT_EQ(stored("NEWONE"), "v2");

  EXPECT_TRUE(s_.deleteid("newone"));
  EXPECT_EQ(stored("NEWONE"), "<none>");
  // The second delete finds no row and returns false, so the result tells whether something was
  // removed.
  EXPECT_FALSE(s_.deleteid("newone"));
}

TEST_F(SettingsTest, WriteThatNeverReachesTheServerIsReported) {
  // Another program adds the id after this object loaded its rows: the add
  // is refused by the key, and the caller must hear that nothing was stored.
  db_.exec("INSERT INTO settings VALUES ('LATECOMER','theirs')");
  EXPECT_FALSE(s_.setid("LateComer", "mine"));
  EXPECT_EQ(stored("LATECOMER"), "theirs");
  // The object goes on working for other ids.
  EXPECT_TRUE(s_.setid("OTHER", "v"));
  EXPECT_EQ(stored("OTHER"), "v");
  // So does a group rewrite that meets such a row; the other codes are stored.
  db_.exec("INSERT INTO settings VALUES ('_GRPB','theirs')");
  std::vector<std::string> codes{"a", "b"}, values{"1", "2"};
  // The object has not seen _GRPB, so it does not delete it first, and the add of b meets the
  // existing key. The call reports failure although a is stored.
  EXPECT_FALSE(s_.setmatchingid("_GRP", &codes, &values));
  EXPECT_EQ(stored("_GRPA"), "1");
  EXPECT_EQ(stored("_GRPB"), "theirs");

  // With the table gone neither an update nor an add can be stored.
  db_.exec("DROP TABLE settings");
  EXPECT_FALSE(s_.setid("MINACCOUNTLENGTH", "7"));
  EXPECT_FALSE(s_.setbool("BRANDNEW", true));
}

TEST_F(SettingsTest, SecretValuesNeverReachTheSessionLog) {
  // The first write of each id is logged as an add and the second as an update, which would show
  // both the old and the new value.
  for (const char* id : {"SmtpPassword", "ApiKey", "BcToken", "ClientSecret"}) {
    lines_.clear();
    ASSERT_TRUE(s_.setid(id, "hunter2"));
    ASSERT_TRUE(s_.setid(id, "hunter3"));
    ASSERT_EQ(lines_.size(), 2u) << id;
    for (const auto& l : lines_) {
      // The search is for the part common to both values, so neither may appear, and each line
      // must carry the mask in its place.
      EXPECT_EQ(l.find("hunter"), std::string::npos) << l;
      EXPECT_NE(l.find("***"), std::string::npos) << l;
    }
    EXPECT_EQ(stored(uppercasestr(id)), "hunter3");  // stored as given
  }
}

TEST_F(SettingsTest, CloneMakesAnEmptySafelyNamedCopy) {
  const std::string name = s_.clone(conn_.name(), "T1", "ann");
  // The name is made of "__TMP", the first id, twelve digits, an underscore and the second id: 5 +
  // 2 + 12 + 1 + 3 = 23 characters. The checks below cut it at 7 and 19.
  ASSERT_EQ(name.size(), 5u + 2 + 12 + 1 + 3) << name;
  EXPECT_EQ(name.substr(0, 7), "__TMPT1");
  EXPECT_EQ(name.substr(19), "_ann");
  EXPECT_EQ(name.substr(7, 12).find_first_not_of("0123456789"), std::string::npos);
  EXPECT_EQ(db_.query("SELECT COUNT(*) FROM `" + name + "`")[0][0].value_or(""), "0");
  EXPECT_EQ(s_.findid("MINACCOUNTLENGTH", ""), "6");  // the object is open again

  // Ids cannot reach the statement.
  const std::string odd = s_.clone(conn_.name(), "x` LIKE settings; DROP TABLE settings; --", "a b");
  ASSERT_FALSE(odd.empty());
  // The table name goes into SQL text, so characters of the ids other than letters, digits and
  // underscores must not come through.
  EXPECT_EQ(odd.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_"),
            std::string::npos);
  EXPECT_EQ(stored("MINACCOUNTLENGTH"), "6");

  tzysettings copy;
  EXPECT_TRUE(copy.opentemporary(conn_.name(), name));
  EXPECT_TRUE(copy.TableOpen);
  // The copy has the columns but no rows, so a setting that exists in the original gives the
  // default here.
  EXPECT_EQ(copy.findid("MINACCOUNTLENGTH", "none"), "none");
}

TEST_F(SettingsTest, ShortSettingColumnIsWidened) {
  auto rows = db_.query(
      "SELECT CHARACTER_MAXIMUM_LENGTH FROM information_schema.COLUMNS WHERE TABLE_SCHEMA='" + db_.name() +
      "' AND TABLE_NAME='settings' AND COLUMN_NAME='Setting'");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0].value_or(""), "255");
  // The stored values are still readable after the column has been changed.
  EXPECT_EQ(s_.findid("_DIST", ""), "5");
}

}  // namespace
}  // namespace brevanth
