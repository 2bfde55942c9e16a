#include "operations/orders/returnobj.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "foundation/datetexts.h"
#include "foundation/fileops.h"
#include "operations/orders/reasoncodes.h"
#include "recordtables/jardatabase.h"
#include "recordtables/jarsession.h"
#include "recordtables/tables/returns.h"
#include "recordtables/tables/settings.h"
#include "recordtables/zydataapp.h"
#include "recordtables/zyfolders.h"
#include "tests/orderdb/ordertables.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

class ReturnObj : public ::testing::Test {
 protected:
  void SetUp() override {
    zyfilesfolder = dir_.path().string() + "/";
    db_.exec(test::kSettingsTableDdl);
  }
  void TearDown() override {
    if (obj_) obj_->CloseReturn();
    obj_.reset();
    closezydataapp();
    jarfinalization();
    zyfilesfolder.clear();
  }
  void setting(const std::string& id, const std::string& value) {
    db_.exec("INSERT INTO settings (IDField, Setting) VALUES ('" + id + "','" + value + "')");
  }
  // Opens the business side over the settings added so far.
  tReturnObj& open() {
    connect();
    obj_->OpenReturn("AB1");
    return *obj_;
  }
  // As open, without opening the returns.
  tReturnObj& connect() {
    makezydataapp();
    const test::ServerAddress& a = db_.address();
    zyapp->dbobj = std::make_unique<tMysqlJardatabase>(db_.name(), nullptr, std::to_string(a.port));
    zyapp->dbobj->configure(db_.name(), a.user, a.password, a.host, static_cast<int32_t>(a.port));
    zyapp->dbobj->open();
    zyapp->settingsobj = std::make_unique<tzysettings>();
    zyapp->settingsobj->openprimary(db_.name());
    zyapp->settingsobj->refreshonfind = false;
    obj_ = std::make_unique<tReturnObj>(zyapp);
    return *obj_;
  }
  std::vector<std::string> settingsrows() {
    std::vector<std::string> rows;
    for (const auto& row : db_.query("SELECT IDField, Setting FROM settings ORDER BY IDField"))
      rows.push_back(row[0].value_or("") + "=" + row[1].value_or(""));
    return rows;
  }
  static returndefn item(int32_t job, const std::string& rejected, char eye) {
    returndefn r;
    r.jobnum = job;
    r.Rejected = rejected;
    r.Departmentcode = "0041";
    r.Reasoncode = "0083";
    r.Eye = static_cast<char32_t>(eye);
    return r;
  }

  test::TempDir dir_;
  test::TestDatabase db_;
  std::unique_ptr<tReturnObj> obj_;
};

TEST_F(ReturnObj, FixedListsFromTheBuiltInTexts) {
  // Not offered, but still a department a return may name.
  ASSERT_TRUE(savebytestofile("1\r\n000000\r\n", zyfilesfolder + "Permittedreasons.txt"));
  tReturnObj& r = open();
  EXPECT_TRUE(r.ReturnOpened);
  EXPECT_TRUE(zyapp->returnopened);
  EXPECT_EQ(r.OperatorID, "AB1");
  EXPECT_EQ(r.getdepartmentname("0021"), "Tracing");
  EXPECT_EQ(r.getdepartmentcode("laying off"), "0076");
  EXPECT_EQ(r.departmentcodelist.size(), 20u);
  EXPECT_EQ(r.reasoncodelist.size(), 167u);
  EXPECT_EQ(r.getreasonname("0013"), "0013");  // no text, not listed
  EXPECT_EQ(r.getreasoncode("Nothing"), "");
  EXPECT_EQ(r.nontolcodelist.size(), 14u);
  EXPECT_EQ(r.getnontolname("RODE"), "RODENSTOCK");
  const std::string report = readfileansi(zyfilesfolder + "reports/reasoncodesloaded.txt");
  EXPECT_EQ(report.substr(0, 22), "0001=Entry-Wrong Rx\r\n0");
}

TEST_F(ReturnObj, ListsFromSettingsKeepTheMachinesOfDepartments) {
  setting("Usefixedreasons", "0");
  setting("_DEPTA1", "Alpha");
  setting("_DEPTM", "Dropped");
  setting("_DEPTMACHA1", "M1;M2");
  setting("_REASR1", "Scratch");
  setting("_MACHINEM1", "Generator");
  setting("_MACHINEM2", "Polisher");
  setting("_NTOLXX", "Only one");
  tReturnObj& r = open();
  EXPECT_EQ(r.departmentcodelist, StringList{"A1"});
  EXPECT_EQ(r.reasonnamelist, StringList{"Scratch"});
  EXPECT_EQ(r.getmachinecode("Polisher"), "M2");
  EXPECT_EQ(r.getmachinecode("Lathe"), "");
  EXPECT_EQ(r.getmachinename("M9"), "M9");
  EXPECT_EQ(r.nontolcodelist, StringList{"XX"});
  EXPECT_EQ(r.getmachinesfordepartment("A1"), "M1;M2");

  r.departmentcodelist = {"B2"};
  r.departmentnamelist = {"Beta"};
  ASSERT_TRUE(r.savedepartments());
  EXPECT_EQ(db_.cell("SELECT Setting FROM settings WHERE IDField='_DEPTMACHA1'"), "M1;M2");
  EXPECT_EQ(db_.cell("SELECT Setting FROM settings WHERE IDField='_DEPTB2'"), "Beta");
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM settings WHERE IDField='_DEPTA1'"), "0");
}

// The settings as the program keeps them (read at open), read again while
// the table is away: the department's machines shown then stand for
// nothing, and the editor's save of them with one added is refused until
// they are read again.
TEST_F(ReturnObj, MachinesOfADepartmentNotReadAreNotSavedOverTheServers) {
  setting("Usefixedreasons", "0");
  setting("_DEPTA1", "Alpha");
  setting("_DEPTMACHA1", "M1;M2");
  tReturnObj& r = open();
  db_.exec("RENAME TABLE settings TO elsewhere");
  EXPECT_FALSE(zyapp->settingsobj->refresh());
  std::string machines = "unchanged";
  EXPECT_EQ(r.readmachinesfordepartment("A1", machines), treadanswer::notread);
  EXPECT_EQ(machines, "unchanged");
  EXPECT_EQ(r.getmachinesfordepartment("A1"), "");
  db_.exec("RENAME TABLE elsewhere TO settings");
  EXPECT_FALSE(r.savemachinesfordepartment("A1", "M9"));
  EXPECT_NE(jarsession().jarerror->lasterror().find("machines of department A1"), std::string::npos)
      << jarsession().jarerror->lasterror();
  EXPECT_EQ(db_.cell("SELECT Setting FROM settings WHERE IDField='_DEPTMACHA1'"), "M1;M2");
  // Read again, the list is the server's and saves.
  EXPECT_EQ(r.getmachinesfordepartment("a1"), "M1;M2");
  EXPECT_TRUE(r.savemachinesfordepartment("A1", "M1;M2;M9"));
  EXPECT_EQ(db_.cell("SELECT Setting FROM settings WHERE IDField='_DEPTMACHA1'"), "M1;M2;M9");
}

TEST_F(ReturnObj, LinesNumberedPerJob) {
  tReturnObj& r = open();
  EXPECT_EQ(r.findnextlineno(1234), 1);
  for (char eye : {'R', 'L'}) {
    returndefn one = item(1234, "241220101500", eye);
    ASSERT_TRUE(r.Addreturn(one));
  }
  returndefn other = item(12345, "241220101500", 'R');
  ASSERT_TRUE(r.Addreturn(other));
  EXPECT_EQ(r.findnextlineno(1234), 3);
  EXPECT_EQ(r.findnextlineno(12345), 2);
  EXPECT_EQ(db_.cell("SELECT GROUP_CONCAT(Key1 ORDER BY Key1) FROM returns"), "1234-0001,1234-0002,12345-0001");

  // A line already taken is refused, not reported written.
  returndefn taken = item(1234, "241221101500", 'R');
  taken.lineno = 2;
  EXPECT_FALSE(r.Addreturn(taken));
  EXPECT_EQ(db_.cell("SELECT Eye FROM returns WHERE Key1='1234-0002'"), "L");
}

TEST_F(ReturnObj, ALineTakenMeanwhileMovesTheReturnOn) {
  tReturnObj& r = open();
  // Another program's row holds the key of the line this job's rows point to.
  db_.exec("INSERT INTO returns (Key1, JobNum, LineId, Eye) VALUES ('77-0001', 77, 1, 'R'), ('77-0002', 77, 1, 'L')");
  returndefn one = item(77, "241220101500", 'R');
  ASSERT_TRUE(r.Addreturn(one));
  EXPECT_EQ(one.lineno, 3);
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM returns WHERE JobNum=77"), "3");
}

TEST_F(ReturnObj, AJobsReturnsOneLinePerRejection) {
  tReturnObj& r = open();
  for (auto [rejected, eye] : std::initializer_list<std::pair<const char*, char>>{
           {"241220101500", 'R'}, {"241220101500", 'L'}, {"241223080000", 'L'}}) {
    returndefn one = item(500, rejected, eye);
    ASSERT_TRUE(r.Addreturn(one));
  }
  StringList lines;
  EXPECT_EQ(r.getreturnsforajob(500, &lines), 3);
  const StringList expected{formatlocaldateyy("241220", true) + ",Surfacing,Surf-Off Axis,RL",
                            formatlocaldateyy("241223", true) + ",Surfacing,Surf-Off Axis,L"};
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(r.getreturnsforajob(500, nullptr), 0);
  EXPECT_EQ(r.getreturnsforajob(501, &lines), 0);

  // Returns that could not be read are not "none".
  db_.exec("RENAME TABLE returns TO elsewhere");
  StringList unread;
  EXPECT_EQ(r.getreturnsforajob(500, &unread), -1);
  EXPECT_TRUE(unread.empty());
  db_.exec("RENAME TABLE elsewhere TO returns");
  EXPECT_EQ(r.getreturnsforajob(500, &unread), 3);
}

// The editor's path: open, change a list, save. Groups that could not be
// read at the open (the switch among them, whose default shows the
// built-in lists) are not saved over the server's rows, and the built-in
// non-tolerance list never stands for a group not read; the reasons'
// report keeps the last list that was read. Opened again, the lists are
// the server's and saved.
TEST_F(ReturnObj, ListsNotReadAtTheOpenAreNotSavedOverTheGroup) {
  setting("Usefixedreasons", "0");
  setting("_DEPTA1", "Alpha");
  setting("_DEPTB2", "Beta");
  setting("_DEPTMACHA1", "M1");
  setting("_REASR1", "Scratch");
  setting("_REASR2", "Chip");
  setting("_MACHINEM1", "Generator");
  setting("_NTOLX1", "Lab one");
  setting("_NTOLX2", "Lab two");
  std::filesystem::create_directories(zyfilesfolder + "reports");
  ASSERT_TRUE(savebytestofile("earlier\r\n", zyfilesfolder + "reports/reasoncodesloaded.txt"));
  struct Case {
    const char* name;
    StringList tReturnObj::*codes;
    StringList tReturnObj::*names;
    bool (tReturnObj::*save)();
    size_t unread;      // the entries shown when nothing could be read
    size_t held;        // the entries the server's group gives the list
    const char* added;  // the row the save adds once the group was read
  } cases[] = {
      {"departments", &tReturnObj::departmentcodelist, &tReturnObj::departmentnamelist, &tReturnObj::savedepartments,
       20, 2, "_DEPTC3=New"},
      {"reasons", &tReturnObj::reasoncodelist, &tReturnObj::reasonnamelist, &tReturnObj::savereasons, 167,
       2, "_REASC3=New"},
      {"machines", &tReturnObj::machinecodelist, &tReturnObj::machinenamelist, &tReturnObj::savemachines, 0,
       1, "_MACHINEC3=New"},
      {"non-tolerance", &tReturnObj::nontolcodelist, &tReturnObj::nontolnamelist, &tReturnObj::savenontol, 0,
       2, "_NTOLC3=New"},
  };
  const std::vector<std::string> before = settingsrows();
  tReturnObj& r = connect();
  zyapp->settingsobj->refreshonfind = true;
  db_.exec("RENAME TABLE settings TO elsewhere");
  r.OpenReturn("AB1");
  db_.exec("RENAME TABLE elsewhere TO settings");
  for (const Case& c : cases) {
    EXPECT_EQ((r.*c.codes).size(), c.unread) << c.name;
    (r.*c.codes).push_back("C3");
    (r.*c.names).push_back("New");
    EXPECT_FALSE((r.*c.save)()) << c.name;
    EXPECT_EQ(settingsrows(), before) << c.name;
  }
  EXPECT_EQ(readfileansi(zyfilesfolder + "reports/reasoncodesloaded.txt"), "earlier\r\n");

  r.OpenReturn("AB1");
  EXPECT_EQ(r.nontolcodelist, (StringList{"X1", "X2"}));
  EXPECT_EQ(readfileansi(zyfilesfolder + "reports/reasoncodesloaded.txt"), "R1=Scratch\r\nR2=Chip\r\n");
  std::vector<std::string> after = before;
  for (const Case& c : cases) {
    EXPECT_EQ((r.*c.codes).size(), c.held) << c.name;
    (r.*c.codes).push_back("C3");
    (r.*c.names).push_back("New");
    EXPECT_TRUE((r.*c.save)()) << c.name << ": " << zylayererror();
    after.push_back(c.added);
    std::sort(after.begin(), after.end());
    EXPECT_EQ(settingsrows(), after) << c.name;
  }
}

}  // namespace
}  // namespace brevanth
