// tmysqljartable: the read path. runsql loads a SELECT into the client
// dataset and, when the link was lost, climbs the reconnect ladder; refresh,
// rerun and clearcds run on it, and so do the finds when their refresh
// meets a lost link (readagain). The last run is remembered.
#include "recordtables/mysqljartable.h"

#include <exception>
#include <string>

#include <fmt/format.h>

#include "foundation/conversions.h"
#include "foundation/delimited.h"
#include "foundation/randomwait.h"
#include "platform/asciicase.h"
#include "platform/db/clientdataset.h"
#include "platform/db/dberror.h"
#include "platform/db/dbx.h"
#include "recordtables/jardatabase.h"
#include "recordtables/jarsession.h"
#include "recordtables/mysqljartable_internals.h"
#include "recordtables/readstatement.h"

namespace brevanth {

namespace {

// Opens the client dataset on a new result, keeping its sort order when the
// result still has those fields (a SHOW or a join may not).
void reopenkeepingorder(TClientDataSet& cds) {
  const std::string order = cds.IndexFieldNames();
  if (!order.empty()) cds.SetIndexFieldNames("");
  cds.Open();
  if (order.empty()) return;
  StringList names;
  splitdelimited(order, names, ';');
  for (const auto& n : names)
    if (cds.FieldIndex(n) < 0) return;
  cds.SetIndexFieldNames(order);
}

// Gives the table's connection a live link in place of a lost one; false,
// with the reason in `why`, when none can be had now: the server does not
// answer, or the lost link is held (a server lock, a transaction) and must
// not be replaced until that ends.
bool linkup(tmysqljartable& t, std::string& why) {
  TCustomConnection* c = jarimpl::connectionof(t);
  if (!c) {
    why = "no connection";
    return false;
  }
  try {
    c->Open();
    return true;
  } catch (const std::exception& e) {
    why = e.what();
    return false;
  }
}

}  // namespace

namespace jarimpl {

bool readagain(tmysqljartable& t) {
  if (!t.cds) return false;
  // What is pending goes first; a change the server would not take is
  // dropped there (the caller's next flush answers for it), so the rows
  // read below are the server's alone.
  if (t.UpdatesPending() && !applypending(t, 0, applyanswer::aside) && t.UpdatesPending()) {
    sqlerror(t, 8, t.tablename + ": changes that could not be applied are still pending");
    return false;
  }
  return readrows(t);
}

bool readrows(tmysqljartable& t) {
  if (!t.cds) return false;
  if (t.cds->Active()) {
    try {
      t.cds->Refresh();
      setfresh(t);
      return true;
    } catch (const std::exception& e) {
      if (!nameslostconnection(e.what())) {
        setreadfailed(t);
        jarsession().jarerror->seterror(8, std::string("Read record error ") + e.what());
        jarsession().jarerror->seterror(8, "Read record error");
        return false;
      }
      jarsession().log(t.tablename + " read again after: " + e.what());
    }
  }
  // The rows are read as any read is, so a lost link is replaced where one
  // may be had; otherwise the read fails with its reason and the table stays
  // open without rows for the next call. The keys of the find are kept.
  const std::string sql = t.lastsql();
  if (sql.empty()) {
    sqlerror(t, 17, t.tablename + " SQL Error Table is not active");
    return false;
  }
  const std::vector<std::string> keys = t.keylist;
  t.repeatlastsql = true;
  const bool read = t.runsql(sql, false);
  t.keylist = keys;
  return read && t.cds && t.cds->Active();
}

}  // namespace jarimpl

bool tmysqljartable::refresh() {
  const bool flushed = forceflush();
  repeatlastsql = true;
  if (!jarimpl::openforread(*this)) return false;
  // Rows a read cut by a lost link left closed are read as a find reads
  // them (on a new link where one may be had), never answered as read.
  if (!jarimpl::readrows(*this)) return false;
  if (!flushed) jarimpl::setstale(*this);
  return flushed;
}

bool tmysqljartable::rerun() { return runsql(lastsql(), false); }

bool tmysqljartable::runsql(const std::string& sql) { return runsql(sql, true); }

bool tmysqljartable::runsql(const std::string& sqltext, bool restoreonerror) {
  updatelogging(sqltext, false);
  bool result = true;
  jarimpl::applypending(*this, 0, applyanswer::aside);
  TCustomQuery* q = jarimpl::query(*this);
  // A table whose open failed may keep its query: what it would load is no
  // open table's rows.
  if (!jarimpl::openforread(*this) || !q) return false;
  const std::string remembered = q->SQLText();
  // Only rows still loaded, and read whole, can answer for the same text again.
  if (sqltext == remembered && !repeatlastsql && withinlastsqltime() && cds->Active() && !in_->stale) return true;
  std::string sql = sqltext;
  // SHOW statements take no ORDER BY.
  if (mysqldb && mysqldb->wantordered1 && !asciicontainsnocase(sql, "ORDER BY ") &&
      !asciistartsnocase(trimstr(sql), "SHOW")) {
    sql += fmt::format(" ORDER BY {}", indexnum + 1);
  }
  if (cds->Active()) {
    try {
      cds->CancelUpdates();
      cds->Close();
    } catch (const std::exception& e) {
      jarimpl::sqlerror(*this, 17, tablename + " close cds:" + "SQL Error " + e.what());
    }
  }
  if (q->Active()) {
    try {
      q->Close();
    } catch (const std::exception& e) {
      jarimpl::sqlerror(*this, 17, tablename + (usingZeos ? " close zsql" : " close dsql") + "SQL Error " + e.what());
    }
  }
  q->SetSQLText(sql);
  lastsqlrun = sql;
  lastsqltime = Now();
  // False once the ladder found that no link can be had: nothing is run
  // again then, and the table waits, open and empty, for the next call.
  bool linked = true;
  try {
    q->Open();
  } catch (const std::exception& first) {
    result = false;
    const std::string msg = first.what();
    jarimpl::sqlerror(*this, 17, tablename + " SQL Error " + msg);
    if (!in_->inladder) {
      in_->inladder = true;
      try {
        if (asciicontainsnocase(msg, "Connect") || asciicontainsnocase(msg, "Closed ")) {
          randomwait(relinkwaitms);
          try {
            q->Open();
            result = true;
            jarsession().log("Reconnected-1");
          } catch (const std::exception& e) {
            jarimpl::sqlerror(*this, 17, std::string("Retry:SQL Error ") + e.what());
          }
        }
        if (nameslostconnection(msg)) {
          if (asciicontainsnocase(msg, "Gone away") && mysqldb) {
            try {
              mysqldb->close();
              mysqldb->open();
              jarsession().log("Reconnected-2");
            } catch (const std::exception& e) {
              jarimpl::sqlerror(*this, 17, std::string("DB Reopen:SQL Error ") + e.what());
            }
          }
          // Reopened without a link, the table would stay closed for good,
          // though its reads seemed to work again once the server is back.
          std::string why;
          linked = linkup(*this, why);
          if (linked) {
            // The components stay (and with them what the class's open
            // added to the client dataset): only the link was lost.
            try {
              if (q->Active()) q->Close();
              q->SetSQLText(sql);
              q->Open();
              result = true;
              jarsession().log("Reconnected-3");
            } catch (const std::exception& e) {
              jarimpl::sqlerror(*this, 17, std::string("Retry2:SQL Error ") + e.what());
            }
          } else {
            jarimpl::sqlerror(*this, 17, std::string("Reconnect:SQL Error ") + why);
          }
        }
      } catch (...) {
        in_->inladder = false;
        throw;
      }
      in_->inladder = false;
    }
    if (!result && q) {
      q->SetSQLText(remembered);
      // Only a read may run again: the remembered text is the earlier
      // SELECT, and anything else must never be repeated by a failed read.
      if (restoreonerror && linked && !remembered.empty() && isreadstatement(remembered)) q->Open();
    }
  }
  if (linked && q && cds && !q->SQLText().empty()) {
    try {
      reopenkeepingorder(*cds);
      lastreloadtime = Now();
    } catch (const std::exception& e) {
      result = false;
      jarimpl::sqlerror(*this, 17, std::string("SQL Error ") + e.what());
    }
  }
  keylist.clear();
  repeatlastsql = false;
  if (result) {
    jarimpl::setfresh(*this);
  } else {
    jarimpl::setreadfailed(*this);
  }
  return result;
}

bool tmysqljartable::clearcds() {
  std::string name = jarimpl::quoteident(tablename);
  if (name.empty()) {
    jarimpl::sqlerror(*this, 17, "SQL Error invalid table name " + tablename);
    return false;
  }
  return runsql("select * from " + name + " where 1>1");
}

void tmysqljartable::clearlastsql() { repeatlastsql = true; }

std::string tmysqljartable::lastsql() {
  TCustomQuery* q = jarimpl::query(*this);
  return q ? q->SQLText() : std::string();
}

bool tmysqljartable::withinlastsqltime() { return Now() - lastsqltime < 1.0 / 1440.0; }

}  // namespace brevanth
