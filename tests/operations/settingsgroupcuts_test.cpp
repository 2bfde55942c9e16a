// The business operations that keep a list as a group of settings rows,
// cut at each of their statements in turn (see tests/support/writercuts.h):
// a group that could not be read is never taken for an empty one, nor
// written over on the strength of one.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "operations/common/commondata.h"
#include "operations/inventory/activefinlens.h"
#include "operations/inventory/consignmentconfig.h"
#include "operations/orders/returnobj.h"
#include "recordtables/jardatabase.h"
#include "recordtables/jarsession.h"
#include "recordtables/tables/settings.h"
#include "recordtables/zydataapp.h"
#include "recordtables/zyfolders.h"
#include "tests/support/privateserver.h"
#include "tests/support/settingsgroupheld.h"
#include "tests/support/statementcut.h"
#include "tests/support/testdb.h"
#include "tests/support/writercuts.h"

namespace brevanth {
namespace {

constexpr const char* kLab = "lab";

std::string said() {
  const tjarerror& e = *jarsession().jarerror;
  return e.errormess + (e.errormess == e.lasterror() ? std::string() : " / " + e.lasterror());
}

// The application's database and settings objects through `a`, as zyapp.
class Application {
 public:
  // `cached`: finds answer from the loaded rows, as the application opens
  // the settings.
  Application(const test::ServerAddress& a, const std::filesystem::path& folder, bool cached = false)
      : folder_(folder) {
    closezydataapp();
    makezydataapp();
    zyapp->dbobj = std::make_unique<tMysqlJardatabase>(kLab, nullptr, std::to_string(a.port));
    zyapp->dbobj->configure(kLab, a.user, a.password, a.host, static_cast<int32_t>(a.port));
    zyapp->dbobj->open();
    zyapp->settingsobj = std::make_unique<tzysettings>();
    EXPECT_TRUE(zyapp->settingsobj->openprimary(kLab)) << said();
    if (cached) zyapp->settingsobj->refreshonfind = false;
    mine_ = ++made_;
  }
  // The next run's objects may have replaced the application already.
  ~Application() {
    if (mine_ == made_) closezydataapp();
  }
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  const std::filesystem::path folder_;
  static inline int made_ = 0;
  int mine_ = 0;
  tReturnObj returns{nullptr};
  tactivefinlens active;
  tconsignmentconfig consignments;
  zycommondatadefn common;
};

// A save that failed leaving the group neither as it was nor as saved
// names it as the server holds it.
bool namesgroup(const test::Snapshot& state, const test::Outcome& out, const std::string& prefix) {
  return test::namesheldgroup(state, out, std::string(kLab) + ".settings", prefix);
}

// The rows of the group `prefix` in `state`.
std::vector<std::string> grouprows(const test::Snapshot& state, const std::string& prefix) {
  std::vector<std::string> rows;
  const auto it = state.find(std::string(kLab) + ".settings");
  if (it != state.end())
    for (const std::string& row : it->second)
      if (row.rfind(prefix, 0) == 0) rows.push_back(row);
  return rows;
}

// The returns table opened as the application's first open of the returns
// does, so that the editor's open in the operation reads only the lists.
void openreturns(Application& app) { app.returns.OpenReturn("AB1"); }

// A list kept as a settings group and saved whole, through settings opened
// as the application opens them: `save` stores `codes` with `texts`.
struct ListSave {
  const char* name;
  const char* prefix;
  std::function<bool(Application&, const StringList& codes, const StringList& texts)> save;
};

class SettingsGroupCut : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.exec("CREATE DATABASE IF NOT EXISTS lab");
    server_.exec("CREATE TABLE settings (IDField VARCHAR(50) NOT NULL PRIMARY KEY, Setting VARCHAR(255) NULL)", kLab);
    // The file's list, which stands only for a group that is not there.
    std::ofstream(dir_.path() / "ActiveFinlens.txt") << "FILE1\nFILE2\n";
    // The returns write their reasons' report under the files folder.
    savedfiles_ = zyfilesfolder;
    zyfilesfolder = dir_.path().string() + "/";
  }
  void TearDown() override {
    closezydataapp();
    jarfinalization();
    zyfilesfolder = savedfiles_;
  }

  // `prepare` runs on the objects before the operation, uncut.
  test::WriterCase groupcase(const std::string& name, const std::string& rows,
                             std::function<test::Outcome(Application&)> op, bool cached = false,
                             std::function<void(Application&)> prepare = {}) {
    test::WriterCase c;
    c.name = name;
    c.databases = {kLab};
    c.seed = [rows](test::PrivateServer& s) {
      s.exec("DELETE FROM settings; INSERT INTO settings VALUES " + rows, kLab);
    };
    c.make = [op, cached, prepare](const test::ServerAddress& a, const std::filesystem::path& folder) {
      auto app = std::make_unique<Application>(a, folder, cached);
      if (prepare) prepare(*app);
      return test::writer<Application>(std::move(app), [op](Application& app) {
        jarsession().jarerror->clearerror();
        jarsession().jarerror->lasterrormess.clear();
        return op(app);
      });
    };
    c.restartat = {1};
    return c;
  }

  // Each list saved over a group where one entry keeps its code with a new
  // text, one is new and one goes. A failure that leaves neither group
  // names what the server holds.
  void runlistsaves(const std::vector<ListSave>& saves) {
    for (const ListSave& l : saves) {
      const std::string p = l.prefix;
      const std::string rows = "('" + p + "K1','Kept'),('" + p + "GONE','Gone'),('_DIST','5')";
      test::WriterCase c = groupcase(
          l.name, rows,
          [l](Application& app) {
            // The list editor shows the group as the server holds it now.
            if (!zysettingsobj()->refresh()) return test::Outcome{false, "", "not read: " + said()};
            const bool saved = l.save(app, {"K1", "N2"}, {"Kept, changed", "New"});
            return test::Outcome{saved, "", saved ? std::string() : said()};
          },
          true);
      c.partial = [p](const test::Snapshot& state, const test::Outcome& out) { return namesgroup(state, out, p); };
      test::runwritercase(server_, relay_, c, dir_.path());
    }
  }

  test::PrivateServer server_;
  test::StatementCut relay_{server_};
  test::TempDir dir_;
  std::string savedfiles_;
};

test::Outcome answer(bool ok, const std::string& value, const std::string& reason) {
  return {ok, value, ok ? std::string() : reason.empty() ? said() : reason};
}

std::string joined(const StringList& list) {
  std::string text;
  for (const std::string& s : list) text += s + ";";
  return text;
}

// The returns' editor as its user runs it: the returns opened (every list
// read), one department added, the list saved with the machines of each
// department. A list whose read was cut is not saved over the group.
TEST_F(SettingsGroupCut, ReturnsDepartments) {
  test::WriterCase c = groupcase(
      "returns: the departments opened, one added and saved with their machines",
      "('USEFIXEDREASONS','0'),('_DEPTA1','Glazing'),('_DEPTB2','Blocking'),('_DEPTMACHA1','M1;M2'),('_DIST','5')",
      [](Application& app) {
        app.returns.OpenReturn("AB1");
        app.returns.departmentcodelist.push_back("C3");
        app.returns.departmentnamelist.push_back("Coating");
        return answer(app.returns.savedepartments(), joined(app.returns.departmentcodelist), "");
      },
      false, openreturns);
  // A list save that failed names what the server held of the group then;
  // the machines are written back after that (or named as not stored).
  // A save whose list went whole but whose machines did not names them.
  c.partial = [](const test::Snapshot& state, const test::Outcome& out) {
    const std::vector<std::string> rows = grouprows(state, "_DEPT");
    const bool machinesback = std::find(rows.begin(), rows.end(), "_DEPTMACHA1 | M1;M2") != rows.end();
    if (!machinesback && out.said.find("A1 (M1;M2") == std::string::npos) return false;
    test::Snapshot departments = state;
    std::vector<std::string>& all = departments[std::string(kLab) + ".settings"];
    all.erase(std::remove_if(all.begin(), all.end(),
                             [](const std::string& row) { return row.rfind("_DEPTMACH", 0) == 0; }),
              all.end());
    if (namesgroup(state, out, "_DEPT") || namesgroup(departments, out, "_DEPT")) return true;
    const std::vector<std::string> saved = {"_DEPTA1 | Glazing", "_DEPTB2 | Blocking", "_DEPTC3 | Coating"};
    return out.said.find("were not stored") != std::string::npos && grouprows(departments, "_DEPT") == saved;
  };
  test::runwritercase(server_, relay_, c, dir_.path());
}

// The machines of one department as the returns' editor shows them, one
// added and saved: a list whose read was cut shows none, and is not saved
// over the machines the server holds.
TEST_F(SettingsGroupCut, ReturnsMachinesOfADepartment) {
  test::WriterCase c = groupcase(
      "returns: a department's machines shown, one added and saved",
      "('USEFIXEDREASONS','0'),('_DEPTA1','Glazing'),('_DEPTMACHA1','M1;M2'),('_DIST','5')",
      [](Application& app) {
        std::string machines = app.returns.getmachinesfordepartment("A1");
        machines += (machines.empty() ? "" : ";") + std::string("M9");
        return answer(app.returns.savemachinesfordepartment("A1", machines), machines, "");
      },
      false, openreturns);
  test::runwritercase(server_, relay_, c, dir_.path());
}

// The returns' editor over settings whose open failed, their index read cut
// (the open closed them again): a department's machines are not read,
// never shown as none, and their save with one added is refused as a list
// not read, the server's row kept; the next open reads and saves them.
TEST_F(SettingsGroupCut, ReturnsMachinesThroughSettingsWhoseIndexReadWasCut) {
  server_.exec("INSERT INTO settings VALUES ('USEFIXEDREASONS','0'),('_DEPTA1','Glazing'),('_DEPTMACHA1','M1;M2')",
               kLab);
  const std::string held = "SELECT Setting FROM settings WHERE IDField = '_DEPTMACHA1'";
  for (const test::StatementCut::cut how : {test::StatementCut::cut::restart, test::StatementCut::cut::killconnection,
                                            test::StatementCut::cut::killquery}) {
    SCOPED_TRACE(test::StatementCut::nameof(how));
    Application app(relay_.address(), dir_.path(), true);
    // Where the settings' open reads their index definitions.
    zyapp->settingsobj->close();
    relay_.arm(0);
    ASSERT_TRUE(zyapp->settingsobj->openprimary(kLab)) << said();
    const std::vector<std::string> statements = relay_.disarm();
    const auto at = std::find_if(statements.begin(), statements.end(), [](const std::string& s) {
      return s.rfind("SHOW INDEX FROM `settings`", 0) == 0;
    });
    ASSERT_NE(at, statements.end());
    zyapp->settingsobj->close();
    relay_.arm(static_cast<size_t>(at - statements.begin()) + 1, how);
    EXPECT_FALSE(zyapp->settingsobj->openprimary(kLab));
    relay_.disarm();
    ASSERT_TRUE(relay_.cutmade());
    jarsession().jarerror->clearerror();
    EXPECT_EQ(app.returns.getmachinesfordepartment("A1"), "");
    EXPECT_NE(joined(app.returns.loglist).find("The machines of department A1 were not read: "), std::string::npos)
        << joined(app.returns.loglist);
    EXPECT_FALSE(app.returns.savemachinesfordepartment("A1", "M9"));
    EXPECT_NE(said().find("The machines of department A1 were not saved: they were not read from the server"),
              std::string::npos)
        << said();
    EXPECT_EQ(server_.cell(held, kLab), "M1;M2");
    // The next open reads them, and the list saves.
    ASSERT_TRUE(zyapp->settingsobj->openprimary(kLab)) << said();
    zyapp->settingsobj->refreshonfind = false;
    EXPECT_EQ(app.returns.getmachinesfordepartment("A1"), "M1;M2");
    EXPECT_TRUE(app.returns.savemachinesfordepartment("A1", "M1;M2;M9")) << said();
    EXPECT_EQ(server_.cell(held, kLab), "M1;M2;M9");
    server_.exec("UPDATE settings SET Setting = 'M1;M2' WHERE IDField = '_DEPTMACHA1'", kLab);
  }
}

TEST_F(SettingsGroupCut, ActiveFinishedLenses) {
  test::WriterCase c = groupcase("active finished lenses: loaded, changed and saved",
                                 "('ACTIVFINABC','ABC'),('ACTIVFINDEF','DEF'),('_DIST','5')", [](Application& app) {
                                   app.active.activelistloaded = false;
                                   if (!app.active.loadlist(app.folder_.string()))
                                     return answer(false, "", "not loaded");
                                   if (!app.active.update("GHI", true) || !app.active.update("DEF", false))
                                     return answer(false, "", "not changed");
                                   return answer(app.active.savelist(), joined(app.active.activelist), "");
                                 });
  c.partial = [](const test::Snapshot& state, const test::Outcome& out) {
    return namesgroup(state, out, "ACTIVFIN");
  };
  test::runwritercase(server_, relay_, c, dir_.path());
}

// The editor as its user runs it: the lists read, one consignment added
// and saved. A read that did not come leaves the editor with what it shows
// (nothing), and its user saves that all the same: the save must keep the
// server's rows.
TEST_F(SettingsGroupCut, Consignments) {
  test::WriterCase c =
      groupcase("consignments: read, one added and saved",
                "('*CONSIGN_K1','Kent'),('*CONSIGNC_K1','1001 1002'),('_DIST','5')", [](Application& app) {
                  app.consignments.dataloaded = false;
                  const bool read = app.consignments.finddata();
                  const std::string why = read ? std::string() : "not read: " + said();
                  app.consignments.addconsignment("S2", "Surrey");
                  app.consignments.addcustomer("S2", "2001");
                  const std::string shown = joined(app.consignments.codematch) + joined(app.consignments.acccodematch);
                  const bool saved = app.consignments.savedata();
                  return answer(read && saved, shown, why.empty() ? said() : why + " / " + said());
                });
  // The two lists are saved apart: the one that failed is named as the
  // server holds it, the other is as it was or as saved.
  c.partial = [](const test::Snapshot& state, const test::Outcome& out) {
    const std::vector<std::string> names = grouprows(state, "*CONSIGN_"), customers = grouprows(state, "*CONSIGNC_");
    const bool namesstand = names == std::vector<std::string>{"*CONSIGN_K1 | Kent"} ||
                            names == std::vector<std::string>{"*CONSIGN_K1 | Kent", "*CONSIGN_S2 | Surrey"};
    const bool customersstand =
        customers == std::vector<std::string>{"*CONSIGNC_K1 | 1001 1002"} ||
        customers == std::vector<std::string>{"*CONSIGNC_K1 | 1001 1002", "*CONSIGNC_S2 | 2001"};
    return (namesgroup(state, out, "*CONSIGN_") && customersstand) ||
           (namesgroup(state, out, "*CONSIGNC_") && namesstand);
  };
  test::runwritercase(server_, relay_, c, dir_.path());
}

// The returns' other lists along the same path: opened, one entry added,
// saved. A failure that leaves the group neither as it was nor as saved
// names what the server holds.
TEST_F(SettingsGroupCut, ReturnsLists) {
  struct ReturnsList {
    const char* name;
    const char* prefix;
    StringList tReturnObj::*codes;
    StringList tReturnObj::*names;
    bool (tReturnObj::*save)();
  };
  const ReturnsList lists[] = {
      {"returns: the reason codes opened, one added and saved", "_REAS", &tReturnObj::reasoncodelist,
       &tReturnObj::reasonnamelist, &tReturnObj::savereasons},
      {"returns: the machines opened, one added and saved", "_MACHINE", &tReturnObj::machinecodelist,
       &tReturnObj::machinenamelist, &tReturnObj::savemachines},
      {"returns: the non-tolerance suppliers opened, one added and saved", "_NTOL", &tReturnObj::nontolcodelist,
       &tReturnObj::nontolnamelist, &tReturnObj::savenontol},
  };
  for (const ReturnsList& l : lists) {
    const std::string p = l.prefix;
    const std::string rows = "('USEFIXEDREASONS','0'),('" + p + "K1','Kept'),('" + p + "K2','Kept too'),('_DIST','5')";
    test::WriterCase c = groupcase(
        l.name, rows,
        [l](Application& app) {
          app.returns.OpenReturn("AB1");
          (app.returns.*l.codes).push_back("N3");
          (app.returns.*l.names).push_back("New");
          return answer((app.returns.*l.save)(), joined(app.returns.*l.codes), "");
        },
        false, openreturns);
    c.partial = [p](const test::Snapshot& state, const test::Outcome& out) { return namesgroup(state, out, p); };
    test::runwritercase(server_, relay_, c, dir_.path());
  }
}

TEST_F(SettingsGroupCut, CommonMessages) {
  const std::vector<ListSave> saves = {
      {"common options: the frame product messages saved", "_FPC",
       [](Application& app, const StringList& codes, const StringList& texts) {
         app.common.FrameProdcodelist = codes;
         app.common.FrameProdmesslist = texts;
         return app.common.SaveFrameProdMess();
       }},
      {"common options: the lens product messages saved", "_LPC",
       [](Application& app, const StringList& codes, const StringList& texts) {
         app.common.LensProdcodelist = codes;
         app.common.LensProdmesslist = texts;
         return app.common.SaveLensProdMess();
       }},
      {"common options: the lens maker messages saved", "_LOC",
       [](Application& app, const StringList& codes, const StringList& texts) {
         app.common.lensOEcodelist = codes;
         app.common.lensOEMesslist = texts;
         return app.common.SaveLensOEMess();
       }},
  };
  runlistsaves(saves);
}

}  // namespace
}  // namespace brevanth
