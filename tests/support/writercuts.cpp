/*
 * Checks that what a write operation answers agrees with what the server then holds, whichever of
 * its statements is cut. runwritercase runs the operation once uncut to learn its statements, its
 * answer and the end state, then once more for each statement and each cut that cutsfor picks.
 * States are compared as Snapshots, sorted rows as text per table, read on links that bypass the
 * relay and so are not counted. Each round depends on its order: seed, make the objects, arm, run,
 * disarm, and only then look at the server.
 */
#include "tests/support/writercuts.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <sstream>
#include <thread>

#include "platform/asciicase.h"
#include "tests/support/privateserver.h"

namespace brevanth::test {
namespace {

std::string cellof(const std::optional<std::string>& v) { return v ? *v : "<null>"; }

// Leading blanks and brackets are skipped, so "(INSERT INTO t" begins with INSERT, while "UPDATED"
// does not begin with UPDATE because a letter follows the word.
bool startswithword(const std::string& text, const char* word) {
  size_t i = 0;
  while (i < text.size() &&
         (text[i] == ' ' || text[i] == '\n' || text[i] == '\r' || text[i] == '\t' || text[i] == '(')) {
    ++i;
  }
  const size_t n = std::strlen(word);
  return text.size() >= i + n && asciiequalnocase(text.substr(i, n), word) &&
         (text.size() == i + n || !std::isalnum(static_cast<unsigned char>(text[i + n])));
}

// The relay records a prepared statement's execution as "EXECUTE " and its text; with that prefix
// off, it is judged like the plain statement. COMMIT counts as a write because it is what makes a
// transaction's changes last.
bool writes(std::string text) {
  if (text.rfind("EXECUTE ", 0) == 0) text.erase(0, 8);
  for (const char* w : {"INSERT", "UPDATE", "DELETE", "REPLACE", "TRUNCATE", "COMMIT"}) {
    if (startswithword(text, w)) return true;
  }
  return false;
}

std::string shortened(const std::string& text) {
  std::string t = text.size() > 160 ? text.substr(0, 160) + "..." : text;
  std::replace(t.begin(), t.end(), '\n', ' ');
  return t;
}

// The tables whose rows differ, with the rows that only one side has.
std::string difference(const Snapshot& want, const Snapshot& got) {
  std::ostringstream out;
  std::set<std::string> tables;
  for (const auto& [t, rows] : want) tables.insert(t);
  for (const auto& [t, rows] : got) tables.insert(t);
  for (const std::string& t : tables) {
    const auto w = want.find(t);
    const auto g = got.find(t);
    // A table that only one side has is compared with an empty list, so all its rows are listed as
    // missing or extra.
    const std::vector<std::string> none;
    const std::vector<std::string>& wr = w == want.end() ? none : w->second;
    const std::vector<std::string>& gr = g == got.end() ? none : g->second;
    if (wr == gr) continue;
    std::vector<std::string> missing, extra;
    // set_difference needs both lists sorted, which the snapshots are. It also counts duplicates:
    // a row expected twice and found once is listed once as missing.
    std::set_difference(wr.begin(), wr.end(), gr.begin(), gr.end(), std::back_inserter(missing));
    std::set_difference(gr.begin(), gr.end(), wr.begin(), wr.end(), std::back_inserter(extra));
    out << "\n  " << t << ":";
    size_t shown = 0;
    for (const std::string& r : missing) {
      if (++shown > 6) break;
      out << "\n    expected, missing: " << shortened(r);
    }
    shown = 0;
    for (const std::string& r : extra) {
      if (++shown > 6) break;
      out << "\n    found, not expected: " << shortened(r);
    }
  }
  return out.str();
}

// The transactions a link of the program has left open with changes or
// locks: a transaction that locked rows and changed none still holds back
// every other program that wants them. A transaction of no link (thread 0)
// is none: the server is rolling it back on its own, as it does after a
// restart with what the kill cut short, and on a loaded machine that can
// outlast the next run. The server answers from a copy of its transaction
// list that it renews only when the copy is a tenth of a second old: asked
// sooner, it would answer the last run's list.
std::string uncommitted(PrivateServer& server) {
  using Clock = std::chrono::steady_clock;
  static Clock::time_point lastasked;
  constexpr auto kRenewed = std::chrono::milliseconds(150);
  const auto since = Clock::now() - lastasked;
  if (since < kRenewed) std::this_thread::sleep_for(kRenewed - since);
  // Its destructor runs after the return value is made, so the wait of the next call is measured
  // from the server's answer, and also when the query throws.
  struct Asked {
    ~Asked() { lastasked = Clock::now(); }
  } asked;
  // GROUP_CONCAT over no rows is NULL; IFNULL turns that into the empty text the caller takes as
  // nothing left open.
  return server.cell(
      "SELECT IFNULL(GROUP_CONCAT(CONCAT(trx_mysql_thread_id, ': ', "
      "trx_rows_modified, ' rows changed, ', trx_rows_locked, ' locked (', trx_lock_structs, ' locks), ', "
      "IFNULL(trx_query, 'idle'))), '') FROM information_schema.INNODB_TRX "
      "WHERE (trx_rows_modified > 0 OR trx_rows_locked > 0 OR trx_lock_structs > 0) AND trx_mysql_thread_id <> 0");
}

}  // namespace

namespace {

// Each compared table's key ("db.table") and the SELECT of its compared columns.
using Selects = std::vector<std::pair<std::string, std::string>>;

// Takes base tables only, so views are left out. An entry of `ignored` is "table.column" without a
// database, matched with its case, and so holds in each database given. A table whose columns are
// all ignored gets no SELECT and is not compared.
Selects selectsof(TestSession& link, const std::vector<std::string>& databases,
                  const std::vector<std::string>& ignored) {
  Selects out;
  for (const std::string& db : databases) {
    std::map<std::string, std::vector<std::string>> columns;
    for (const Row& r : link.exec("SELECT c.TABLE_NAME, c.COLUMN_NAME FROM information_schema.COLUMNS c JOIN "
                                  "information_schema.TABLES t ON t.TABLE_SCHEMA = c.TABLE_SCHEMA AND t.TABLE_NAME = "
                                  "c.TABLE_NAME WHERE c.TABLE_SCHEMA = '" +
                                  db + "' AND t.TABLE_TYPE = 'BASE TABLE' ORDER BY c.TABLE_NAME, c.ORDINAL_POSITION")) {
      const std::string table = cellof(r[0]);
      // Look-up tables of the moment are the program's scratch, dropped by its clean-up.
      if (asciiequalnocase(table.substr(0, std::min<size_t>(5, table.size())), "__tmp")) continue;
      const std::string column = cellof(r[1]);
      if (std::find(ignored.begin(), ignored.end(), table + "." + column) != ignored.end()) continue;
      columns[table].push_back(column);
    }
    for (const auto& [table, cols] : columns) {
      std::string list;
      for (const std::string& col : cols) list += (list.empty() ? "`" : ", `") + col + "`";
      out.emplace_back(db + "." + table, "SELECT " + list + " FROM `" + db + "`.`" + table + "`");
    }
  }
  return out;
}

Snapshot rowsof(TestSession& link, const Selects& selects) {
  Snapshot s;
  for (const auto& [key, sql] : selects) {
    // The entry is made before any row is read, so an empty table is in the snapshot too and
    // differs from one that is absent.
    std::vector<std::string>& rows = s[key];
    for (const Row& r : link.exec(sql)) {
      std::string line;
      // A row of 7 and NULL becomes "7 | <null>". The first column thus ends at the first " | ",
      // which endbutrows relies on to find a row's key.
      for (size_t i = 0; i < r.size(); ++i) line += (i ? " | " : "") + cellof(r[i]);
      rows.push_back(line);
    }
    // The SELECTs give no order, so without the sort two equal tables could compare as different.
    std::sort(rows.begin(), rows.end());
  }
  return s;
}

// Every column of the databases, scratch tables left out, as "db columns".
void addcolumns(TestSession& link, const std::vector<std::string>& databases, Snapshot& s) {
  for (const std::string& db : databases) {
    // The space in the key keeps this entry apart from the tables' own "db.table" entries. The
    // columns are read afresh each time, so a table the operation made and left behind shows here
    // although its rows are not compared.
    std::vector<std::string>& rows = s[db + " columns"];
    for (const Row& r : link.exec("SELECT TABLE_NAME, COLUMN_NAME, COLUMN_TYPE FROM information_schema.COLUMNS "
                                  "WHERE TABLE_SCHEMA = '" +
                                  db + "'")) {
      const std::string table = cellof(r[0]);
      if (asciiequalnocase(table.substr(0, std::min<size_t>(5, table.size())), "__tmp")) continue;
      rows.push_back(table + "." + cellof(r[1]) + " " + cellof(r[2]));
    }
    std::sort(rows.begin(), rows.end());
  }
}

}  // namespace

// With a quote as both marks, "no 'x' and 'y'" gives x and y: the search goes on behind each
// closing mark. An opening mark without a closing one ends it. At least one of the marks must hold
// text, or the position would never move.
std::set<std::string> namedin(const std::string& said, const std::string& before, const std::string& after) {
  std::set<std::string> out;
  for (size_t at = said.find(before); at != std::string::npos; at = said.find(before, at)) {
    at += before.size();
    const size_t stop = said.find(after, at);
    if (stop == std::string::npos) break;
    out.insert(said.substr(at, stop - at));
    at = stop + after.size();
  }
  return out;
}

// Tells whether `state` is `end` except that the rows named by `keys` are still as in `start`.
// With A | 1 and B | 1 at the start, A | 2 and B | 2 at the end and B named, only A | 2 and B | 1
// passes. Rows are told apart by their first column, which must be unique in the table.
bool endbutrows(const Snapshot& start, const Snapshot& end, const Snapshot& state, const std::string& table,
                const std::set<std::string>& keys) {
  const auto keyof = [](const std::string& row) { return row.substr(0, row.find(" | ")); };
  const auto rowsof = [&](const Snapshot& s) -> const std::vector<std::string>& {
    // Static because a reference to it is returned.
    static const std::vector<std::string> none;
    const auto t = s.find(table);
    return t == s.end() ? none : t->second;
  };
  Snapshot others = state, otherend = end;
  others.erase(table);
  otherend.erase(table);
  if (others != otherend) return false;
  // The rows of the table: each key's row of `end`, or of `start` for the
  // keys named, and no other.
  std::map<std::string, std::string> want;
  for (const std::string& row : rowsof(end)) want[keyof(row)] = row;
  // Start rows are laid over the end rows, so a named row that the operation deleted is expected
  // back.
  for (const std::string& row : rowsof(start))
    if (keys.count(keyof(row))) want[keyof(row)] = row;
  std::vector<std::string> wanted;
  for (const auto& [key, row] : want) wanted.push_back(row);
  std::sort(wanted.begin(), wanted.end());
  // A named key with a row on neither side fails: the answer named something the table never held.
  for (const std::string& key : keys)
    if (!want.count(key)) return false;
  // The second test refuses a state equal to `end`, where nothing is short although the answer
  // named rows as such.
  return wanted == rowsof(state) && rowsof(state) != rowsof(end);
}

// Compares the tables that exist at the time of the call, whereas runwritercase fixes its list
// right after the seed.
Snapshot snapshotof(PrivateServer& server, const std::vector<std::string>& databases,
                    const std::vector<std::string>& ignored) {
  TestSession link(server.address(), "");
  return rowsof(link, selectsof(link, databases, ignored));
}

// `index` counts from 1, as StatementCut::arm does. For SELECT, INSERT, UPDATE, COMMIT with
// restarts on and no `restartat`, restarts fall on 2, the first write, and 4, the last statement;
// COMMIT then gets a killed link, a killed query, a refusal and a restart. The cut `down` is not
// chosen here.
std::vector<StatementCut::cut> cutsfor(const WriterCase& c, const std::vector<std::string>& statements,
                                       std::size_t index) {
  using cut = StatementCut::cut;
  std::vector<cut> out = {cut::killconnection, cut::killquery};
  // A refusal plays a trigger, and triggers fire on changes of rows, so a plain SELECT does not
  // get one.
  if (writes(statements[index - 1])) out.push_back(cut::refusal);
  if (!c.restarts) return out;
  std::vector<std::size_t> restarts = c.restartat;
  if (restarts.empty()) {
    for (std::size_t i = 1; i <= statements.size(); ++i) {
      if (writes(statements[i - 1])) {
        restarts.push_back(i);
        break;
      }
    }
    restarts.push_back(statements.size());
  }
  if (std::find(restarts.begin(), restarts.end(), index) != restarts.end()) out.push_back(cut::restart);
  return out;
}

void runwritercase(PrivateServer& server, StatementCut& relay, const WriterCase& c,
                   const std::filesystem::path& folder) {
  SCOPED_TRACE(c.name);
  c.seed(server);
  // The tables are those the seed made: a table the operation makes is its
  // scratch, not compared.
  Selects selects;
  {
    TestSession link(server.address(), "");
    selects = selectsof(link, c.databases, c.ignored);
  }
  // Each snapshot opens a new link, since a restart cut ends whatever link was open before it.
  auto snap = [&] {
    TestSession link(server.address(), "");
    Snapshot s = rowsof(link, selects);
    if (c.schema) addcolumns(link, c.databases, s);
    return s;
  };
  const Snapshot start = snap();
  std::unique_ptr<Writer> w = c.make(relay.address(), folder);
  // Position 0 cuts nothing and only records, which gives the statement list that the rounds below
  // walk through.
  relay.arm(0);
  const Outcome reference = w->run();
  const std::vector<std::string> statements = relay.disarm();
  if (!reference.ok) {
    ADD_FAILURE() << "the uncut run failed: " << reference.said;
    return;
  }
  // Runs after disarm, so the statements it makes are neither counted nor cut, yet what they write
  // belongs to `end`.
  w->settle();
  const Snapshot end = snap();
  w.reset();
  EXPECT_EQ(snap(), end) << "the objects' end changed the server after their "
                            "operation and closing flush";
  if (statements.empty()) {
    ADD_FAILURE() << "the operation made no statement";
    return;
  }

  for (std::size_t i = 1; i <= statements.size(); ++i) {
    for (const StatementCut::cut how : cutsfor(c, statements, i)) {
      SCOPED_TRACE(fmt::format("statement {} of {} ({}), {}", i, statements.size(), shortened(statements[i - 1]),
                               StatementCut::nameof(how)));
      // `start` was taken once, so the seed must bring back the same state each time for the
      // comparisons below to hold.
      c.seed(server);
      w = c.make(relay.address(), folder);
      // Armed after the objects are made, as in the uncut run, so that statement `i` is counted
      // from the same point.
      relay.arm(i, how);
      const Outcome out = w->run();
      // Has to come before the snapshot: it waits until a server that the cut took down answers
      // again.
      const std::vector<std::string> seen = relay.disarm();
      if (!relay.cutmade()) {
        ADD_FAILURE() << "the statement never came: the run made " << seen.size() << " statements";
        continue;
      }
      const Snapshot after = snap();
      // A success that left less than the uncut run, all of it named as not
      // stored, for the next run to complete.
      const bool leftnamed = out.ok && after != end && c.selfcompleting && c.selfcompleting(start, end, after, out);
      if (out.ok) {
        if (!leftnamed) {
          EXPECT_EQ(after, end) << "told success, but the server does not hold "
                                   "what the uncut run left, nor a shortfall it named:"
                                << difference(end, after);
        }
        EXPECT_EQ(out.value, reference.value) << "told success with another answer than the uncut run's";
      } else {
        EXPECT_FALSE(out.said.empty()) << "told failure without a reason";
        // A failure must have changed nothing, unless the case has a `partial` check that accepts
        // this state together with this answer.
        const bool named = after == start || (c.partial && c.partial(after, out));
        EXPECT_TRUE(named) << "told failure (" << out.said
                           << "), but the server is neither as it was nor in a "
                              "partial state the answer names:"
                           << difference(start, after);
      }
      w->settle();
      const Snapshot settled = snap();
      // After a full success the server must hold `end`; after a failure or a named shortfall it
      // must stay as it was when the operation answered, so that a late retry of a failed write
      // shows.
      const Snapshot& answered = out.ok && !leftnamed ? end : after;
      EXPECT_EQ(settled, answered) << "what the program did next changed the server after the operation "
                                      "had answered"
                                   << (out.ok ? "" : " failure: a write told failed reached it later") << ":"
                                   << difference(answered, settled);
      // Asked while the objects still live: ending them would close their links, and the server
      // would roll back what this is to find.
      const std::string open = uncommitted(server);
      EXPECT_EQ(open, "") << "a link of the program holds changes or locks it has not committed";

      // No seed comes between, so the operation meets the state the cut left. The relay is
      // disarmed and lets the statements through; the answer is dropped because only the state
      // reached counts.
      if ((c.rerun && !out.ok) || leftnamed) {
        (void)w->run();
        w->settle();
        const Snapshot completed = snap();
        EXPECT_EQ(completed, end) << "run again on the state the " << (out.ok ? "success" : "failure")
                                  << " left, the same objects did not complete what the uncut run left:"
                                  << difference(end, completed);
      }

      // Seeded again, but with the same objects, to show that they recover from a lost link and
      // carry nothing over from the cut run.
      c.seed(server);
      const Outcome again = w->run();
      EXPECT_TRUE(again.ok) << "the same objects do not work again once the server is back: " << again.said;
      if (again.ok) {
        w->settle();
        EXPECT_EQ(snap(), end) << "run again, the same objects did not leave "
                                  "what the uncut run left:"
                               << difference(end, snap());
        EXPECT_EQ(again.value, reference.value) << "run again, the same objects answered another value";
      }
      // Ended here because the next round seeds before it makes new objects, and links still open
      // could hold up that seed.
      w.reset();
    }
  }
}

}  // namespace brevanth::test
