// SQL scripts run by the record tables (statement by statement on the
// table's link, through the command-line client, and the column upgrades and
// table creation built on them), cut at each statement in turn (see
// tests/support/writercuts.h). A script goes on after a refused statement,
// so a failure may leave the statements before it, or every other one, run:
// accepted only where the answer names the statement that did not run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/process.h"
#include "recordtables/businessdb.h"
#include "recordtables/jardatabase.h"
#include "recordtables/mysqljartable.h"
#include "tests/recordtables/writercutfixture.h"
#include "tests/support/privateserver.h"
#include "tests/support/writercuts.h"

namespace brevanth {
namespace {

// The statements of the scripts, and the rows of `notes` after a set of them.
const std::vector<std::string> kStatements = {
    "INSERT INTO `notes` VALUES ('3','three');",
    "UPDATE `notes` SET `body` = 'two!' WHERE `id` = '2';",
    "DELETE FROM `notes` WHERE `id` = '1';",
};

std::vector<std::string> notesafter(const std::set<std::size_t>& ran) {
  std::vector<std::string> rows;
  if (!ran.count(3)) rows.push_back("1 | one");
  rows.push_back(ran.count(2) ? "2 | two!" : "2 | two");
  if (ran.count(1)) rows.push_back("3 | three");
  std::sort(rows.begin(), rows.end());
  return rows;
}

// The columns of `notes` after the new ones numbered in `added` (from 1).
const std::vector<std::string> kNewColumns = {"colour varchar(10)", "size int(11)"};

std::vector<std::string> columnsafter(const std::set<std::size_t>& added) {
  std::vector<std::string> rows = {"notes.body varchar(40)", "notes.id varchar(10)"};
  for (std::size_t i : added) rows.push_back("notes." + kNewColumns[i - 1]);
  std::sort(rows.begin(), rows.end());
  return rows;
}

std::vector<std::string> entry(const test::Snapshot& state, const std::string& key) {
  const auto it = state.find(key);
  return it == state.end() ? std::vector<std::string>() : it->second;
}

// The statement the answer names as not run ("statement N of"), and how
// many of how many it says ran; zeros when it names none.
struct Named {
  std::size_t failed = 0, ran = 0, of = 0;
};

Named namedin(const std::string& said) {
  Named n;
  std::smatch m;
  if (std::regex_search(said, m, std::regex("statement ([0-9]+) of "))) n.failed = std::stoul(m[1]);
  if (std::regex_search(said, m, std::regex("([0-9]+) of ([0-9]+) statements ran"))) {
    n.ran = std::stoul(m[1]);
    n.of = std::stoul(m[2]);
  }
  return n;
}

// What a script run statement by statement may leave when it answers
// failure: the statements before the one named ran, and, when the answer
// says so, every one after it too. `first` is the number of the script's
// first statement of `statements` (after a USE line).
std::set<std::size_t> ranset(const Named& n, std::size_t first) {
  std::set<std::size_t> ran;
  if (n.failed == 0 || n.of == 0) return {0};  // names none: no partial state
  for (std::size_t i = 1; i < n.failed; ++i) ran.insert(i);
  if (n.ran == n.of - 1)
    for (std::size_t i = n.failed + 1; i <= n.of; ++i) ran.insert(i);
  else if (n.ran != n.failed - 1)
    return {0};
  std::set<std::size_t> out;
  for (std::size_t i : ran)
    if (i >= first) out.insert(i - first + 1);
  return out;
}

void seednotes(test::PrivateServer& s) {
  s.exec(
      "DROP TABLE IF EXISTS notes; CREATE TABLE notes (id VARCHAR(10) NOT NULL PRIMARY KEY, body VARCHAR(40) NULL); "
      "INSERT INTO notes VALUES ('1','one'),('2','two')",
      kLab);
}

using Notes = Opened<tmysqljartable>;

std::unique_ptr<Notes> opennotes(const test::ServerAddress& a, const std::filesystem::path& folder) {
  return openedthrough<tmysqljartable>(a, folder, [](tmysqljartable& t) { return t.open(kLab, "notes", 0); });
}

std::string writescript(const std::filesystem::path& folder) {
  const std::filesystem::path script = folder / "three.sql";
  std::ofstream out(script, std::ios::binary | std::ios::trunc);
  for (const std::string& s : kStatements) out << s << "\r\n";
  return script.string();
}

test::WriterCase scriptcase(const std::string& name, std::function<bool(tmysqljartable&, const std::string&)> run,
                            std::function<bool(const test::Snapshot&, const test::Outcome&)> partial) {
  test::WriterCase c;
  c.name = name;
  c.databases = {kLab};
  c.seed = seednotes;
  c.make = [run](const test::ServerAddress& a, const std::filesystem::path& folder) {
    const std::string script = writescript(folder);
    return test::writer<Notes>(opennotes(a, folder), [run, script](Notes& o) {
      begin();
      return answer(run(o.t, script));
    });
  };
  c.partial = std::move(partial);
  return c;
}

class ScriptWriterCuts : public WriterCutFixture {};

TEST_F(ScriptWriterCuts, ScriptRunStatementByStatement) {
  run({scriptcase(
      "a script of three statements run on the table's link",
      [](tmysqljartable& t, const std::string& script) { return t.runsqlfromfile(script); },
      [](const test::Snapshot& state, const test::Outcome& out) {
        const Named n = namedin(out.said);
        if (n.of != kStatements.size() || n.failed < 1 || n.failed > n.of) return false;
        const std::set<std::size_t> ran = ranset(n, 1);
        return !ran.count(0) && out.said.find(kStatements[n.failed - 1].substr(0, 20)) != std::string::npos &&
               entry(state, "lab.notes") == notesafter(ran);
      })});
}

// The client stops at the first statement refused and names its line.
TEST_F(ScriptWriterCuts, ScriptRunThroughTheClient) {
  if (FindOnPath("mariadb").empty() && FindOnPath("mysql").empty()) GTEST_SKIP() << "no command-line client";
  run({scriptcase(
      "a script of three statements run through the client",
      [](tmysqljartable& t, const std::string& script) { return t.runsqlfromcommand(script); },
      [](const test::Snapshot& state, const test::Outcome& out) {
        std::smatch m;
        if (!std::regex_search(out.said, m, std::regex("at line ([0-9]+)"))) return false;
        const std::size_t line = std::stoul(m[1]);
        if (line < 1 || line > kStatements.size()) return false;
        std::set<std::size_t> ran;
        for (std::size_t i = 1; i < line; ++i) ran.insert(i);
        return entry(state, "lab.notes") == notesafter(ran);
      })});
}

TEST_F(ScriptWriterCuts, ColumnsAddedAndTableCreated) {
  test::WriterCase added;
  added.name = "two columns added";
  added.databases = {kLab};
  added.schema = true;
  added.seed = seednotes;
  added.make = [](const test::ServerAddress& a, const std::filesystem::path& folder) {
    return test::writer<Notes>(opennotes(a, folder), [](Notes& o) {
      begin();
      return answer(o.t.Addnewfield({"colour=VARCHAR(10) NULL", "size=INT NULL"}, false));
    });
  };
  // The script: USE, then one ALTER per column.
  added.partial = [](const test::Snapshot& state, const test::Outcome& out) {
    const Named n = namedin(out.said);
    if (n.of != 3 || n.failed < 1 || n.failed > 3) return false;
    if (n.failed > 1 &&
        out.said.find(kNewColumns[n.failed - 2].substr(0, kNewColumns[n.failed - 2].find(' '))) == std::string::npos)
      return false;
    const std::set<std::size_t> ran = ranset(n, 2);
    if (ran.count(0)) return false;
    return entry(state, "lab columns") == columnsafter(ran) && entry(state, "lab.notes") == notesafter({});
  };

  test::WriterCase created;
  created.name = "a table created";
  created.databases = {kLab};
  created.schema = true;
  created.seed = [](test::PrivateServer& s) { s.exec("DROP TABLE IF EXISTS fresh", kLab); };
  created.make = [](const test::ServerAddress& a, const std::filesystem::path& folder) {
    auto o = std::make_unique<Notes>();
    o->db = connect(a, folder);
    o->t.tablename = "fresh";
    return test::writer<Notes>(std::move(o), [](Notes& o) {
      begin();
      if (!o.db) return answer(false);
      return answer(o.t.CreateTable(o.db.get(),
                                    "CREATE TABLE `fresh` (`id` INT NOT NULL PRIMARY KEY, `name` "
                                    "VARCHAR(20) NULL)"));
    });
  };
  run({added, created});
}

}  // namespace
}  // namespace brevanth
