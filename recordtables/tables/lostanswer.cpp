#include "recordtables/tables/lostanswer.h"

#include "foundation/randomwait.h"
#include "platform/db/connection.h"
#include "platform/sqlidentifier.h"
#include "recordtables/jardatabase.h"
#include "recordtables/jarsession.h"
#include "recordtables/tables/zytable.h"

namespace brevanth {

namespace {

// A server that restarts takes a few seconds; runsql's own ladder waits
// within each try.
constexpr int kLookTries = 3;
constexpr int kLookWaitMs = 1000;

}  // namespace

bool zylinklost(tmysqljartable& t) {
  TCustomConnection* link = t.mysqldb ? t.mysqldb->link() : nullptr;
  return link && !link->Connected();
}

zyrowstate zylookforrow(tmysqljartable& t, const std::vector<std::pair<int32_t, std::string>>& columns) {
  std::string where;
  std::string shown;
  for (const auto& [column, value] : columns) {
    if (value.empty()) continue;
    if (column < 0 || static_cast<size_t>(column) >= t.fieldnames.size()) return zyrowstate::unknown;
    const std::string name = t.fieldnames[static_cast<size_t>(column)];
    where += std::string(where.empty() ? " where " : " and ") + quoteidentifier(name) + " = " + zysqlliteral(value);
    shown += std::string(shown.empty() ? "" : ", ") + name + " " + value;
  }
  zyrowstate state = zyrowstate::unknown;
  if (!where.empty()) {
    const std::string sql = "select * from " + quoteidentifier(t.tablename) + where;
    for (int attempt = 1; attempt <= kLookTries && state == zyrowstate::unknown; ++attempt) {
      if (attempt > 1) randomwait(kLookWaitMs);
      t.repeatlastsql = true;
      if (zyrunsql(t, sql)) state = t.numberofrecords() > 0 ? zyrowstate::stored : zyrowstate::missing;
    }
  }
  const char* outcome = state == zyrowstate::stored    ? "the server holds it"
                        : state == zyrowstate::missing ? "the server does not hold it"
                                                       : "the server could not be asked whether it holds it";
  jarsession().log(t.tablename + ": the answer to the write of the row " + shown + " was lost with its link; " +
                   outcome);
  return state;
}

std::string zylostanswererror(const std::string& what, const std::string& number, zyrowstate state) {
  return what + ": the answer to the write of the row reserving " + number + " was lost with its link, and " +
         (state == zyrowstate::missing ? "the server does not hold the row"
                                       : "the server could not be asked whether it holds the row (look for it there)");
}

}  // namespace brevanth
