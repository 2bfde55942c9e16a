// tmysqljartable: components, open, close, ExecSQL and its recovery, and the
// helpers its other files share. The read path (runsql and its reconnect
// ladder) is in mysqljartable_read.cpp.
#include "recordtables/mysqljartable.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string_view>
#include <thread>

#include <fmt/format.h>

#include "foundation/datetexts.h"
#include "foundation/encodings.h"
#include "foundation/folders.h"
#include "foundation/ioresult.h"
#include "foundation/qvrlib.h"
#include "foundation/textfiles.h"
#include "platform/asciicase.h"
#include "platform/atomicfile.h"
#include "platform/db/clientdataset.h"
#include "platform/db/dbx.h"
#include "platform/db/provider.h"
#include "platform/db/zeos.h"
#include "platform/ownfile.h"
#include "platform/paths.h"
#include "platform/sqlidentifier.h"
#include "recordtables/jardatabase.h"
#include "recordtables/readstatement.h"
#include "recordtables/jarsession.h"
#include "recordtables/mysqljartable_internals.h"
#include "recordtables/mysqljartable_support.h"

namespace brevanth {

namespace {

tjarerror& jarerr() { return *jarsession().jarerror; }

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Takes every entry of `t` out of the database's table list.
void unlist(tjardatabase& db, const tjartable* t) {
  auto& list = db.jartableslist;
  list.erase(std::remove_if(list.begin(), list.end(), [t](const auto& e) { return e.second == t; }), list.end());
}

}  // namespace

// ---- shared helpers ----

tmysqljartable::internals& jarinternals(tmysqljartable& t) { return *t.in_; }

bool tmysqljartable::rowsstale() const { return in_->stale; }

namespace jarimpl {

TCustomQuery* query(tmysqljartable& t) {
  if (t.Zsql) return t.Zsql.get();
  return t.dsql.get();
}

TCustomConnection* connectionof(tmysqljartable& t) {
  if (!t.mysqldb) return nullptr;
  if (t.mysqldb->UsingZeos) return t.mysqldb->ZConnection;
  return t.mysqldb->connection;
}

void setstale(tmysqljartable& t) { jarinternals(t).stale = true; }

void setreadfailed(tmysqljartable& t) {
  jarinternals(t).stale = true;
  jarinternals(t).readfailed = true;
}

void setfresh(tmysqljartable& t) {
  jarinternals(t).stale = false;
  jarinternals(t).readfailed = false;
}

void freecomponents(tmysqljartable& t) {
  // Each refers to the one before: the client dataset to the provider, the provider to the query.
  t.cds.reset();
  t.dsp.reset();
  t.dsql.reset();
  t.Zsql.reset();
}

void sqlerror(tmysqljartable& t, int32_t code, const std::string& text) {
  t.updatelogging(fmt::format("{}  {}", code, text), false);
  jarerr().seterror(code, text);
}

bool openforread(tmysqljartable& t) {
  if (t.TableOpen && t.inuse && t.cds) return true;
  sqlerror(t, 7, "Table is not active: " + (t.tablename.empty() ? std::string("the table") : t.tablename) +
                    " is not open");
  return false;
}

std::string quoteident(const std::string& name) {
  if (!jarsupport::isvalididentifier(name)) return {};
  return quoteidentifier(name);
}

std::string serverdatabasename(tmysqljartable& t) {
  std::string name = t.mysqldb ? (t.mysqldb->adatabasename.empty() ? t.mysqldb->databasename
                                                                   : t.mysqldb->adatabasename)
                               : t.databasename;
  return jarsupport::filenamepart(name);
}

bool reservescriptname(tmysqljartable& t, const std::string& prefix, const std::string& suffix,
                       std::string& filename) {
  std::string why;
  if (ReserveOwnFile(getlocalfolder() + prefix, suffix, filename, &why, kOwnerOnlyMode)) return true;
  fileerror(t, why);
  return false;
}

bool savelines(tmysqljartable& t, const std::vector<std::string>& lines, const std::string& filename) {
  if (savelisttofilelossless(lines, filename)) return true;
  fileerror(t, "cannot write " + filename + ": " + ioresultmessage(qvrlib().lasterrorcode));
  return false;
}

void fileerror(tmysqljartable& t, const std::string& text) {
  t.updatelogging(fmt::format("{}  File Error {}", kFileError, text), false);
  jarerr().seterror(kFileError, "File Error " + text);
}

bool runscript(tmysqljartable& t, const std::vector<std::string>& lines, const std::string& prefix) {
  std::string filename;
  if (!reservescriptname(t, prefix, ".sql", filename)) return false;
  if (!savelines(t, lines, filename)) {
    erasefile(filename);
    return false;
  }
  const bool ran = t.runsqlfromfile(filename, false);
  erasefile(filename);
  return ran;
}

std::vector<std::string> columnsof(tmysqljartable& t) {
  std::vector<std::string> cols;
  if (t.cds && t.cds->Active()) {
    for (const auto& d : t.cds->FieldDefs()) cols.push_back(d.Name);
  } else {
    cols = t.fieldnames;
  }
  return cols;
}

}  // namespace jarimpl

// One escaper for string literals in the whole program (it also writes a NUL
// as \0, which the server reads back as the same NUL).
std::string escapesqlvalue(const std::string& text) { return mysqlescape(text); }

// ---- lifecycle ----

tmysqljartable::tmysqljartable() : in_(std::make_unique<internals>()) {
  lastsqltime = Now();
}

tmysqljartable::~tmysqljartable() {
  try {
    if (TableOpen) close();
  } catch (...) {
    // A destructor must not throw; close() records its own failures in
    // the session's error, and the components are freed below.
  }
  jarimpl::freecomponents(*this);
  // The database may be gone already (freed before its tables): touch it only while it is registered.
  if (mysqldb) {
    if (tjarsession* s = jarsessionptr(); s && s->hasdatabase(mysqldb)) unlist(*mysqldb, this);
  }
  TableOpen = false;
}

void tmysqljartable::buildcomponents(tMysqlJardatabase* db, const std::string& suffix) {
  mysqldb = db;
  usingZeos = db->UsingZeos;
  TCustomQuery* q = nullptr;
  if (usingZeos) {
    Zsql = std::make_unique<TZQuery>();
    Zsql->SetConnection(db->ZConnection);
    q = Zsql.get();
  } else {
    dsql = std::make_unique<TSQLDataSet>();
    dsql->SetSQLConnection(db->connection);
    dsql->CommandType = ctQuery;
    q = dsql.get();
  }
  q->Name = "SQL" + tablename + suffix;
  // Texts reach the query as finished SQL; a ":" inside a value is data.
  q->ParamCheck = false;

  std::string sql;
  if (!opensql.empty() || tablename.empty()) {
    sql = opensql;
  } else {
    std::string name = jarimpl::quoteident(tablename);
    if (name.empty()) {
      // A name outside the identifier set never reaches the server: the
      // query stays without text and open reports the table inactive.
      jarsession().log("Invalid table name " + tablename);
    } else {
      sql = "SELECT * FROM " + name;
      if (db->wantordered1) sql += fmt::format(" ORDER BY {} ASC", in_->openindex + 1);
      if (limitcount == 0) limitcount = 5000;
      if (limitcount > 0) sql += fmt::format(" LIMIT {}", limitcount);
      opensql = sql;
    }
  }
  q->SetSQLText(sql);
  lastsqlrun = q->SQLText();

  dsp = std::make_unique<TDataSetProvider>();
  dsp->Name = "dsp" + q->Name;
  dsp->DataSet = q;
  dsp->Options = poAllowMultiRecordUpdates | poAutoRefresh | poUseQuoteChar;
  if (db->retainserverorder) dsp->Options |= poRetainServerOrder;
  dsp->UpdateMode = upWhereKeyOnly;

  cds = std::make_unique<TClientDataSet>();
  cds->Name = "cds" + q->Name;
  cds->SetProvider(dsp.get());
  cds->OnPostError = [this](TDataSet&, const EDatabaseError& e, TDataAction&) { PostError(e.Message()); };
  cds->OnEditError = [this](TDataSet&, const EDatabaseError& e, TDataAction&) { EditError(e.Message()); };
  cds->OnReconcileError = [this](TClientDataSet&, const EDatabaseError& e, TUpdateKind kind,
                                 TReconcileAction& action) {
    char k = kind == ukModify ? 'M' : kind == ukInsert ? 'I' : 'D';
    ReconcileError(k, e.ErrorCode(), e.Message());
    action = raSkip;
  };
  if (logging) setforlogging();
}

bool tmysqljartable::open(const std::string& pdatabasename, const std::string& ptablename, int32_t pindexnum) {
  databasename = pdatabasename;
  tablename = ptablename;
  jarsession().log("Open " + pdatabasename + " " + ptablename);
  tjardatabase* db = jarsession().finddatabase(pdatabasename);
  if (!db) {
    jarerr().seterror(7, "Table is not active Database " + pdatabasename + " not opened");
    return false;
  }
  // Listed once: an entry left by an earlier open (one that stayed inactive
  // is never taken out by close) would outlive this table, and the database
  // would later close and free a table that is gone.
  if (mysqldb && mysqldb != db && jarsession().hasdatabase(mysqldb)) unlist(*mysqldb, this);
  unlist(*db, this);
  db->tableadd(tablename, this);
  if (!db->ismysql()) return true;
  auto* mdb = static_cast<tMysqlJardatabase*>(db);
  mysqldb = mdb;
  if (!jarimpl::query(*this)) {
    std::string suffix = "_";
    if (!mdb->connectionnum.empty()) suffix += mdb->connectionnum + "_";
    suffix += std::to_string(mdb->jartableslist.size() - 1);
    in_->openindex = pindexnum;
    buildcomponents(mdb, suffix);
  }
  try {
    if (jarimpl::query(*this)->SQLText().empty()) throw EDatabaseError("Invalid table name " + tablename);
    cds->Open();
    lastreloadtime = Now();
  } catch (const std::exception& e) {
    jarerr().seterror(7, std::string("Table is not active ") + e.what());
    if (TCustomConnection* c = jarimpl::connectionof(*this); c && !jarimpl::query(*this)->SQLText().empty()) {
      try {
        c->Close();
        pause(250);
        c->Open();
        cds->Open();
        lastreloadtime = Now();
        jarsession().log("Reopened");
      } catch (const std::exception& e2) {
        jarerr().seterror(7, std::string("Table is not active ") + e2.what());
      }
    }
  }
  TableOpen = cds->Active();
  if (!TableOpen) return false;
  jarsession().log("Opened " + pdatabasename + " " + ptablename);
  createlists();
  inuse = true;
  for (const auto& def : cds->FieldDefs()) {
    fieldnames.push_back(def.Name);
    fieldvalues.emplace_back();
  }
  if (!usingZeos && dsql) {
    try {
      TIndexDefs& defs = dsql->IndexDefs();
      for (int i = defs.Count(); i-- > 0;) {
        if (defs[i].Fields.empty()) continue;
        // The primary key comes first whatever order the server lists the
        // indexes in: key reads of index 0 compare against it.
        if (defs[i].Options & ixPrimary) {
          indexnames.insert(indexnames.begin(), defs[i].Fields);
        } else {
          indexnames.push_back(defs[i].Fields);
        }
        indexvalues.emplace_back();
      }
    } catch (const std::exception& e) {
      // Without its indexes every keyed read would say "No Index" for the
      // object's life: the open fails, and the next open reads them again.
      const std::string why = tablename + " index definitions not read: " + e.what();
      close();
      jarerr().seterror(7, "Table is not active " + why);
      return false;
    }
  }
  try {
    const auto& defs = cds->FieldDefs();
    if (pindexnum != 0) {
      if (pindexnum > 0 && static_cast<size_t>(pindexnum) < defs.size()) cds->SetIndexFieldNames(defs[pindexnum].Name);
    } else if (cds->IndexFieldNames().empty() && !defs.empty()) {
      cds->SetIndexFieldNames(defs[0].Name);
    }
    if (usingZeos && !cds->IndexFieldNames().empty()) {
      indexnames.push_back(cds->IndexFieldNames());
      indexvalues.emplace_back();
    }
  } catch (const std::exception& e) {
    jarsession().log(tablename + " sort order " + e.what());
  }
  indexvaluelist.clear();
  recfields = cds->FieldCount();
  indexnum = pindexnum;
  return true;
}

void tmysqljartable::close() {
  try {
    if (logging) {
      try {
        closelogging();
      } catch (...) {
        // The table still closes, its rows written; the lines not saved are said lost here.
        logging = false;
        jarlogcaught(tablename, "change log not written at close, its pending lines lost");
      }
    }
    // No flush comes after the close: changes an apply dropped untold (this
    // one's or an earlier one's) are named here, in the log and the error
    // record.
    if (!cds) {
      jarimpl::tellkeptdrops(*this, "", " at close");
      return;
    }
    const bool temporary = temporarytable || asciistartsnocase(tablename, "__TMP");
    if (cds->Active()) {
      flushcount = 0;
      jarimpl::applypending(*this, 0, applyanswer::aside);
      cds->Close();
      jarimpl::freecomponents(*this);
      if (mysqldb) mysqldb->tablefree(this);
    }
    jarimpl::tellkeptdrops(*this, "", " at close");
    jarimpl::freecomponents(*this);
    if (temporary && mysqldb) mysqldb->cleartemporarytables("");
    TableOpen = false;
    tjartable::close();
  } catch (const std::exception& e) {
    jarsession().log(std::string("mysqljartable close ") + e.what());
  }
}

bool tmysqljartable::closeifopen() {
  if (!TableOpen) return false;
  close();
  return true;
}

void tmysqljartable::forgetdatabase(const tjardatabase* db) {
  if (mysqldb && mysqldb == db) mysqldb = nullptr;
}

bool tmysqljartable::closeandreopen() {
  const std::string remembered = lastsqlrun;
  const std::string db = databasename, table = tablename;
  const int32_t idx = indexnum;
  // The open builds a new client dataset: what the class's own open added
  // to the old one (aggregates, a sort order) goes into it, or the class
  // would come back without its highest number or its order.
  struct keptaggregate {
    std::string name, expression;
    bool active;
  };
  std::vector<keptaggregate> aggregates;
  bool aggregatesactive = false;
  std::string order;
  if (cds) {
    for (int i = 0; i < cds->Aggregates().Count(); ++i) {
      const TAggregate& a = cds->Aggregates()[i];
      aggregates.push_back({a.AggregateName, a.Expression, a.Active});
    }
    aggregatesactive = cds->AggregatesActive;
    order = cds->IndexFieldNames();
  }
  close();
  createlists();
  const bool result = open(db, table, idx);
  if (cds) {
    for (const keptaggregate& k : aggregates) {
      if (cds->Aggregates().Find(k.name)) continue;
      TAggregate& a = cds->Aggregates().Add();
      a.AggregateName = k.name;
      a.Expression = k.expression;
      a.Active = k.active;
    }
    if (!aggregates.empty()) cds->AggregatesActive = aggregatesactive;
    if (!order.empty() && cds->Active()) {
      try {
        cds->SetIndexFieldNames(order);
      } catch (const std::exception& e) {
        // A column the order named went with a change of the table.
        jarsession().log(tablename + " sort order " + order + " not kept: " + e.what());
      }
    }
  }
  // Its last statement not read again, the table does not hold what it held.
  if (!remembered.empty() && !runsql(remembered)) return false;
  return result;
}

bool tmysqljartable::reload() {
  if (!opensql.empty()) return runsql(opensql);
  std::string db = databasename, table = tablename;
  int32_t idx = indexnum;
  close();
  return open(db, table, idx);
}

void tmysqljartable::ExecSQL(const std::string& sql, bool restoreonerror) {
  updatelogging(sql, false);
  TCustomQuery* q = jarimpl::query(*this);
  if (!q) {
    jarimpl::sqlerror(*this, 17, "SQL Error Table is not active");
    return;
  }
  const std::string remembered = q->SQLText();
  try {
    q->SetSQLText(sql);
    q->ExecSQL();
    // The query holds its SELECT again, so a later re-run repeats the read
    // and never this statement.
    q->SetSQLText(remembered);
  } catch (const std::exception& first) {
    const bool wasactive = cds && cds->Active();
    const bool read = isreadstatement(sql);
    // The statement's own failure is the error the caller hears of first.
    if (!read) jarimpl::sqlerror(*this, 17, std::string("SQL Error ") + first.what());
    // Whatever the statement changed before it failed is on the server only.
    jarimpl::setstale(*this);
    // Closing the rows drops what is pending: a failed statement must not
    // cost the writes batched before it.
    q->SetSQLText(remembered);
    jarimpl::applypending(*this, 0, applyanswer::aside);
    try {
      if (cds) cds->Close();
      q->Close();
    } catch (...) {
      // The statement's failure is already the error reported; closing
      // rows that are being dropped has nothing to add.
    }
    bool recovered = false;
    if (read) {
      try {
        q->SetSQLText(sql);
        q->Open();
        recovered = true;
      } catch (const std::exception& e) {
        jarimpl::sqlerror(*this, 17, std::string("SQL Error ") + e.what());
      }
    }
    if (!recovered) q->SetSQLText(remembered);
    if (!q->SQLText().empty() && wasactive) {
      try {
        if (!recovered && restoreonerror && isreadstatement(remembered)) q->Open();
        cds->Open();
        lastreloadtime = Now();
      } catch (const std::exception& e) {
        jarimpl::sqlerror(*this, 17, std::string("SQL Error ") + e.what());
      }
    }
  }
  keylist.clear();
}


std::string tmysqljartable::lasterrmess() { return jarerr().errormess; }

bool tmysqljartable::TableActive() { return cds && cds->Active(); }

treadanswer tmysqljartable::TableExists(const std::string& pdatabasename, const std::string& ptablename) {
  tjardatabase* db = jarsession().finddatabase(pdatabasename);
  if (!db || !db->ismysql()) return treadanswer::notread;
  return static_cast<tMysqlJardatabase*>(db)->tableexistsindatabase(ptablename);
}

void tmysqljartable::Droptable() {
  if (mysqldb) mysqldb->Droptable(tablename);
}

void tmysqljartable::Emptytable() {
  std::string remembered = lastsql();
  std::string name = jarimpl::quoteident(tablename);
  if (name.empty()) {
    jarimpl::sqlerror(*this, 17, "SQL Error invalid table name " + tablename);
    return;
  }
  repeatlastsql = true;
  ExecSQL("TRUNCATE TABLE " + name, true);
  repeatlastsql = true;
  // Rows not read back are stale (the error record says why): the next find reads them.
  (void)runsql(remembered);
}

}  // namespace brevanth
