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
#include "tests/support/privateserver.h"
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
  }
  void TearDown() override {
    closezydataapp();
    jarfinalization();
  }

  test::WriterCase groupcase(const std::string& name, const std::string& rows,
                             std::function<test::Outcome(Application&)> op, bool cached = false) {
    test::WriterCase c;
    c.name = name;
    c.databases = {kLab};
    c.seed = [rows](test::PrivateServer& s) {
      s.exec("DELETE FROM settings; INSERT INTO settings VALUES " + rows, kLab);
    };
    c.make = [op, cached](const test::ServerAddress& a, const std::filesystem::path& folder) {
      return test::writer<Application>(std::make_unique<Application>(a, folder, cached), [op](Application& app) {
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
      c.partial = [](const test::Snapshot&, const test::Outcome& out) {
        return out.said.find("the server holds") != std::string::npos;
      };
      test::runwritercase(server_, relay_, c, dir_.path());
    }
  }

  test::PrivateServer server_;
  test::StatementCut relay_{server_};
  test::TempDir dir_;
};

test::Outcome answer(bool ok, const std::string& value, const std::string& reason) {
  return {ok, value, ok ? std::string() : reason.empty() ? said() : reason};
}

std::string joined(const StringList& list) {
  std::string text;
  for (const std::string& s : list) text += s + ";";
  return text;
}

TEST_F(SettingsGroupCut, ReturnsDepartments) {
  test::WriterCase c = groupcase("returns: the departments saved with their machines",
                                 "('_DEPTA1','Glazing'),('_DEPTMACHA1','M1;M2'),('_DIST','5')", [](Application& app) {
                                   app.returns.departmentcodelist = {"C3"};
                                   app.returns.departmentnamelist = {"Coating"};
                                   return answer(app.returns.savedepartments(), "", "");
                                 });
  // A save that failed after the old group went names what the server
  // holds; the machines are there again, or named as not stored.
  c.partial = [](const test::Snapshot& state, const test::Outcome& out) {
    const auto& rows = state.at("lab.settings");
    if (std::find(rows.begin(), rows.end(), "_DEPTMACHA1 | M1;M2") == rows.end() &&
        out.said.find("A1 (M1;M2") == std::string::npos)
      return false;
    return out.said.find("the server holds") != std::string::npos ||
           out.said.find("were not stored") != std::string::npos;
  };
  test::runwritercase(server_, relay_, c, dir_.path());
}

TEST_F(SettingsGroupCut, ActiveFinishedLenses) {
  test::WriterCase c = groupcase("active finished lenses: loaded, changed and saved",
                                 "('ACTIVFINABC','ABC'),('ACTIVFINDEF','DEF'),('_DIST','5')", [](Application& app) {
                                   app.active.activelistloaded = false;
                                   if (!app.active.loadlist(app.folder_.string()))
                                     return answer(false, "", "not loaded");
                                   app.active.update("GHI", true);
                                   app.active.update("DEF", false);
                                   return answer(app.active.savelist(), joined(app.active.activelist), "");
                                 });
  c.partial = [](const test::Snapshot&, const test::Outcome& out) {
    return out.said.find("the server holds") != std::string::npos;
  };
  test::runwritercase(server_, relay_, c, dir_.path());
}

TEST_F(SettingsGroupCut, Consignments) {
  test::WriterCase c =
      groupcase("consignments: read, one added and saved",
                "('*CONSIGN_K1','Kent'),('*CONSIGNC_K1','1001 1002'),('_DIST','5')", [](Application& app) {
                  app.consignments.dataloaded = false;
                  if (!app.consignments.finddata()) return answer(false, "", "not read: " + said());
                  app.consignments.addconsignment("S2", "Surrey");
                  app.consignments.addcustomer("S2", "2001");
                  const std::string shown = joined(app.consignments.codematch) + joined(app.consignments.acccodematch);
                  return answer(app.consignments.savedata(), shown, "");
                });
  c.partial = [](const test::Snapshot&, const test::Outcome& out) {
    return out.said.find("the server holds") != std::string::npos;
  };
  test::runwritercase(server_, relay_, c, dir_.path());
}

TEST_F(SettingsGroupCut, ReturnsLists) {
  const std::vector<ListSave> saves = {
      {"returns: the reason codes saved", "_REAS",
       [](Application& app, const StringList& codes, const StringList& texts) {
         app.returns.reasoncodelist = codes;
         app.returns.reasonnamelist = texts;
         return app.returns.savereasons();
       }},
      {"returns: the machines saved", "_MACHINE",
       [](Application& app, const StringList& codes, const StringList& texts) {
         app.returns.machinecodelist = codes;
         app.returns.machinenamelist = texts;
         return app.returns.savemachines();
       }},
      {"returns: the non-tolerance reasons saved", "_NTOL",
       [](Application& app, const StringList& codes, const StringList& texts) {
         app.returns.nontolcodelist = codes;
         app.returns.nontolnamelist = texts;
         return app.returns.savenontol();
       }},
  };
  runlistsaves(saves);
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
