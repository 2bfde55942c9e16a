/*
 * Finds out whether a row reached the server when the link broke before the answer came.
 * zylinklost tells a caller that this is the case; zylookforrow then takes the writer's server
 * lock, searches for the row by its written values and sorts the result into a zyrowstate;
 * zylostanswererror turns that state into the text for the user. The lock has to come before the
 * search, because a row not found while the writing session still runs may yet appear.
 */
#include "recordtables/tables/lostanswer.h"

#include <chrono>
#include <memory>
#include <thread>

#include "platform/db/connection.h"
#include "platform/sqlidentifier.h"
#include "recordtables/jardatabase.h"
#include "recordtables/jarsession.h"
#include "recordtables/serverlock.h"
#include "recordtables/tables/zytable.h"

namespace brevanth {

namespace {

using clock = std::chrono::steady_clock;

// The lock is asked for without a wait and asked again after a pause, so
// that no statement waits longer than a link's read time-out, however short
// the configuration makes it.
constexpr auto kLockPause = std::chrono::milliseconds(200);

// The condition that picks the row as written, and the same for the log.
bool whereclause(const tmysqljartable& t, const zywrittenrow& row, std::string& where, std::string& shown) {
  // Column 5 with 42 and column 3 with A1 become a condition on both at once. A column number
  // outside the loaded field names fails the whole clause, as leaving that column out would match
  // more rows than the one written.
  for (const auto& [column, value] : row.columns) {
    if (column < 0 || static_cast<size_t>(column) >= t.fieldnames.size()) return false;
    const std::string name = quoteidentifier(t.fieldnames[static_cast<size_t>(column)]);
    // The server may keep a value written empty as NULL.
    where += std::string(where.empty() ? " where " : " and ") +
             (value.empty() ? "IFNULL(" + name + ", '') = ''" : name + " = " + zysqlliteral(value));
    shown += std::string(shown.empty() ? "" : ", ") + t.fieldnames[static_cast<size_t>(column)] + " '" + value + "'";
  }
  // Without a condition the select would return the whole table and take a stranger's row for this
  // one.
  return !where.empty();
}

// Whether the row holds a value of its own, not empty.
bool hasownvalue(const zywrittenrow& row) {
  // An own of -1 finds no column here, because whereclause has already turned down negative
  // numbers.
  for (const auto& [column, value] : row.columns)
    if (column == row.own) return !value.empty();
  return false;
}

}  // namespace

bool zylinklost(tmysqljartable& t) {
  TCustomConnection* link = t.mysqldb ? t.mysqldb->link() : nullptr;
  // A table without a database or link counts as not lost, so its failed write is treated as an
  // ordinary refusal.
  return link && !link->Connected();
}

std::vector<std::pair<int32_t, std::string>> zywrittenvalues(const tmysqljartable& t,
                                                              std::initializer_list<int32_t> columns) {
  std::vector<std::pair<int32_t, std::string>> values;
  // Numbers outside the record are skipped, so the result can be shorter than the list; that is
  // why the values carry their column number.
  for (int32_t column : columns)
    if (column >= 0 && static_cast<size_t>(column) < t.fieldvalues.size())
      values.emplace_back(column, t.fieldvalues[static_cast<size_t>(column)]);
  return values;
}

zyrowstate zylookforrow(tmysqljartable& t, const zywrittenrow& row, int32_t waitseconds) {
  std::string where;
  std::string shown;
  zyrowstate state = zyrowstate::unknown;
  if (whereclause(t, row, where, shown)) {
    const std::string sql = "select * from " + quoteidentifier(t.tablename) + where;
    // A negative wait counts as 0. As the deadline is tested at the end of a turn, the server is
    // still asked once.
    const clock::time_point deadline = clock::now() + std::chrono::seconds(waitseconds < 0 ? 0 : waitseconds);
    bool asked = false;
    while (!asked) {
      // Built anew in each turn and given back at its end, on every way out of the loop.
      tjarserverlock lock(t.mysqldb, row.lock, 0);
      if (lock.held()) {
        t.repeatlastsql = true;
        asked = zyrunsql(t, sql);
        if (asked) {
          // No row means the write was not kept. A row found proves the write only when the
          // written values include a non-empty one of its own; otherwise it may come from another
          // program.
          state = t.numberofrecords() == 0 ? zyrowstate::missing
                  : hasownvalue(row)       ? zyrowstate::stored
                                           : zyrowstate::unproven;
        } else {
          state = zyrowstate::unknown;
          // Refused, not cut: asking again gives the same answer.
          if (!zylinklost(t)) break;
        }
      } else if (lock.busy()) {
        // The lock is still taken, so the writing session may not have ended. This is the answer
        // if the wait runs out here.
        state = zyrowstate::unended;
      } else {
        state = zyrowstate::unknown;
        // Only a server that does not answer yet is worth asking again.
        if (!zylinklost(t)) break;
      }
      // The state of the last turn stands when time is up. With 30 seconds and pauses of 200 ms
      // there are at most about 150 turns.
      if (asked || clock::now() >= deadline) break;
      std::this_thread::sleep_for(kLockPause);
    }
  }
  const char* outcome = state == zyrowstate::stored     ? "the server holds it"
                        : state == zyrowstate::unproven ? "the server holds such a row, not shown to be this write's"
                        : state == zyrowstate::missing  ? "the server does not hold it"
                        : state == zyrowstate::unended  ? "the server had not ended the session that wrote it"
                                                        : "the server could not be asked whether it holds it";
  // Written for every outcome, also when no condition could be built and the server was not asked.
  jarsession().log(t.tablename + ": the answer to the write of the row " + shown + " was lost with its link; " +
                   outcome);
  return state;
}

std::string zylostanswererror(const std::string& what, const std::string& number, zyrowstate state,
                              int32_t waitseconds) {
  std::string said;
  // No default branch, so a compiler can warn when a new state has no text. The wait is named only
  // for unended and must be the one given to zylookforrow to be true.
  switch (state) {
    case zyrowstate::stored:
      said = "the server holds the row";
      break;
    case zyrowstate::missing:
      said = "the server does not hold the row";
      break;
    case zyrowstate::unproven:
      said = "the server holds a row with that number, but nothing in it shows it is this write's: it may be "
             "another program's (look for it there)";
      break;
    case zyrowstate::unended:
      said = "the server had not ended the session that wrote it within " + std::to_string(waitseconds) +
             " s (look for the row there)";
      break;
    case zyrowstate::unknown:
      said = "the server could not be asked whether it holds the row (look for it there)";
      break;
  }
  // For what "No invoice number" and number "42 for order A1", the text starts "No invoice number:
  // the answer to the write of the row reserving 42 for order A1 was lost".
  return what + ": the answer to the write of the row reserving " + number + " was lost with its link, and " + said;
}

}  // namespace brevanth
