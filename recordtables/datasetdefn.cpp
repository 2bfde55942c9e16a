/*
 * Runs SQL over a bound query object, DBX (ASQL) or Zeos (AZeos), and brings rows into a client
 * dataset the caller hands in. setsql gives the query its text, Opendb opens it, and opencds adds
 * the retries after a lost connection. Because opening a query runs its text, the retries are kept
 * to read statements; a write goes through execstatement, which runs it once and then puts the
 * previous text back. Messages gather masked in loglist until closecds writes them out, which
 * RunSQLstr has it do before each new statement.
 */
#include "recordtables/datasetdefn.h"

#include "recordtables/readstatement.h"

#include <chrono>
#include <exception>
#include <thread>

#include <fmt/core.h>

#include "foundation/conversions.h"
#include "foundation/encodings.h"
#include "foundation/folders.h"
#include "foundation/logwrites.h"
#include "foundation/processes.h"
#include "foundation/randomwait.h"
#include "foundation/textfiles.h"
#include "platform/asciicase.h"
#include "platform/db/clientdataset.h"
#include "platform/db/dberror.h"
#include "platform/db/dbx.h"
#include "platform/db/zeos.h"
#include "platform/formatsettings.h"
#include "platform/sqlidentifier.h"

namespace brevanth {
namespace {

bool has(std::string_view text, std::string_view word) { return posignorecase(word, text) > 0; }

void waitms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool startswithnocase(std::string_view text, size_t at, std::string_view word) {
  return at <= text.size() && asciistartsnocase(text.substr(at), word);
}

// Replaces the value after "password", "pwd" (followed by "=", ":" or "(")
// and "identified by" with "***", so that neither connection texts nor
// statements put a secret into the log.
std::string masksecrets(std::string_view text) {
  // The key and separator are copied as written and only the value is replaced: "Password = abc;x"
  // comes out as "Password = ***;x".
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    size_t keylen = 0;
    bool needsep = true;
    if (startswithnocase(text, i, "password")) keylen = 8;
    else if (startswithnocase(text, i, "pwd")) keylen = 3;
    else if (startswithnocase(text, i, "identified by")) keylen = 13, needsep = false;
    if (keylen == 0) {
      out += text[i++];
      continue;
    }
    size_t j = i + keylen;
    while (j < text.size() && text[j] == ' ') ++j;
    if (needsep) {
      // The word without a separator is plain text: "password expired" is copied unchanged and the
      // scan goes on behind it.
      if (j >= text.size() || (text[j] != '=' && text[j] != ':' && text[j] != '(')) {
        out.append(text.substr(i, keylen));
        i += keylen;
        continue;
      }
      ++j;
      while (j < text.size() && text[j] == ' ') ++j;
    }
    out.append(text.substr(i, j - i));
    size_t end = j;
    if (j < text.size() && (text[j] == '\'' || text[j] == '"')) {
      const char q = text[j];
      // A backslash takes the next character with it, so in 'ab\'c' the escaped quote does not end
      // the value early.
      end = j + 1;
      while (end < text.size() && text[end] != q) end += (text[end] == '\\' && end + 1 < text.size()) ? 2 : 1;
      out += q;
      out += "***";
      if (end < text.size()) out += q, ++end;
    } else {
      while (end < text.size() && text[end] != ' ' && text[end] != ';' && text[end] != ',' && text[end] != ')' &&
             text[end] != '\r' && text[end] != '\n')
        ++end;
      // The server's "(using password: YES)" tells no secret and helps the reader.
      const std::string_view value = text.substr(j, end - j);
      if (value == "YES" || value == "NO") out.append(value);
      else if (end > j) out += "***";
    }
    i = end;
  }
  return out;
}

// A DBX table with a descending index hands rows back in that order unless
// told otherwise, so selections get an explicit order on the primary index.
std::string withprimaryorder(const std::string& sql, const std::string& primaryindex) {
  // "select * from orders limit 5" with primary index "id" becomes "select * from orders ORDER BY
  // orders.id limit 5": the order has to stand before the limit. The first table after FROM gives
  // the prefix; of "a,b" that is "a".
  const std::string upper = uppercasestr(sql);  // same byte positions as sql
  std::string prefix;
  const size_t from = upper.find(" FROM ");
  if (from != std::string::npos) {
    const std::string first = getfirstword(std::string_view(sql).substr(from + 6));
    const std::string item = trimstr(first.substr(0, first.find(',')));
    if (!item.empty()) prefix = item + ".";
  }
  const size_t limit = upper.find(" LIMIT ");
  if (limit != std::string::npos)
    return sql.substr(0, limit) + " ORDER BY " + prefix + primaryindex + " " + sql.substr(limit + 1);
  return sql + " ORDER BY " + prefix + primaryindex;
}

// A closed client dataset holds no pending changes; applying would only raise.
void applypending(TClientDataSet& cds) {
  if (cds.Active()) cds.ApplyUpdates(-1);
}

}  // namespace

QVRDatasetdefn::QVRDatasetdefn() {
  init();
  indescending = false;
  logname.clear();
  loglist.clear();
}

// Drops both query pointers without closing anything, so a query has to be bound again after a
// call.
void QVRDatasetdefn::init() {
  ASQL = nullptr;
  AZeos = nullptr;
  exename = getexefullname();
}

// --- Query text and parameters ---

void QVRDatasetdefn::setsql(const std::string& sql) {
  // Lastsql keeps the text as given, while the DBX query may hold it with an order added;
  // currentsql answers the query's own text.
  Lastsql = sql;
  if (AZeos) AZeos->SetSQL(sql);
  if (ASQL) {
    // The order needs Checkindex to have found a descending index and a primary one. A text that
    // has its ORDER BY already is left alone, so execstatement can put such a text back through
    // here without a second one.
    const bool order = indescending && !primaryindex.empty() && has(sql, "select ") && !has(sql, "ORDER BY ");
    ASQL->SetCommandText(order ? withprimaryorder(sql, primaryindex) : sql);
  }
}

std::string QVRDatasetdefn::currentsql() const {
  if (ASQL) return ASQL->CommandText();
  if (!AZeos) return "";
  const std::vector<std::string> lines = AZeos->SQLLines();
  if (lines.size() == 1) return lines.front();
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) text += '\n';
    text += lines[i];
  }
  return text;
}

// Fills parameters the query already has, where AddParam creates them. With no query bound this
// does nothing, but AddParam throws.
void QVRDatasetdefn::SetParam(const std::string& name, std::string_view value) {
  if (AZeos) AZeos->ParamByName(name).SetAsString(value);
  if (ASQL) ASQL->ParamByName(name).SetAsString(value);
}

namespace {
TParams& paramsfor(TSQLDataSet* dbx, TZQuery* zeos) {
  if (dbx) return dbx->Params();
  if (zeos) return zeos->Params();
  throw EDatabaseError("AddParam: no query is bound");
}
}  // namespace

void QVRDatasetdefn::AddParam(const std::string& name, std::string_view value) {
  paramsfor(ASQL, AZeos).CreateParam(ftString, name).SetAsString(value);
}

void QVRDatasetdefn::AddParam(const std::string& name, int64_t value) {
  paramsfor(ASQL, AZeos).CreateParam(ftLargeint, name).SetAsLargeInt(value);
}

void QVRDatasetdefn::AddParam(const std::string& name, double value) {
  paramsfor(ASQL, AZeos).CreateParam(ftFloat, name).SetAsFloat(value);
}

// With both queries bound, the DBX one goes last and its state is the answer; with none the answer
// is false.
bool QVRDatasetdefn::Prepare() {
  bool prepared = false;
  for (TCustomQuery* q : {static_cast<TCustomQuery*>(AZeos), static_cast<TCustomQuery*>(ASQL)}) {
    if (!q) continue;
    q->Close();
    q->Prepare();
    // Opening runs the text: never send a write the caller only meant to prepare.
    if (isreadstatement(q->SQLText())) q->Open();
    prepared = q->Prepared();
  }
  return prepared;
}

// --- Opening and closing ---

void QVRDatasetdefn::Opendb() {
  if (AZeos) AZeos->Open();
  if (ASQL) ASQL->Open();
  openedtime = Now();
}

// Each close has its own try, so a failure of the first still lets the second close. A
// std::exception is not passed on; errmess keeps the text of the last one.
void QVRDatasetdefn::Closedb() {
  if (AZeos) {
    try {
      AZeos->Close();
    } catch (const std::exception& e) {
      errmess = std::string("Closedb - Zeos ") + e.what();
    }
  }
  if (ASQL) {
    try {
      ASQL->Close();
    } catch (const std::exception& e) {
      errmess = std::string("Closedb - SQL ") + e.what();
    }
  }
}

void QVRDatasetdefn::closedown() {
  try {
    Closedb();
  } catch (const std::exception& e) {
    errmess = e.what();
  }
}

void QVRDatasetdefn::SetActive(bool active) {
  if (AZeos) AZeos->SetActive(active);
  if (ASQL) ASQL->SetActive(active);
}

// Notes one step of opencds by its letter. "F2" is only logged, while "A" or "K1" also counts as
// failed and becomes lastfailedstep, which is masked here because that field does not pass through
// log().
void QVRDatasetdefn::ladderlog(const std::string& letter, const std::string& text) {
  if (nameslostconnection(text)) goneaway = true;
  // B, D and F (F1, F2) are the steps that reconnected.
  if (letter.empty() || (letter[0] != 'B' && letter[0] != 'D' && letter[0] != 'F')) {
    ++failedsteps;
    lastfailedstep = masksecrets(text);
    lastfailedcode = 0;
  }
  log("Opencds " + letter + " " + text);
}

void QVRDatasetdefn::ladderlog(const std::string& letter, const std::exception& failure) {
  ladderlog(letter, std::string(failure.what()));
  // Set after the text overload has run, since that one puts the code back to 0.
  lastfailedcode = DatabaseErrorCode(failure);
}

// Closes and reopens the connection itself, not just the query, preferring Zeos when both are
// bound. The answer is whether the query is active again, so a write text gives false even when
// the reconnect worked: it is not reopened, as that would run it again.
bool QVRDatasetdefn::reconnectquery(bool ladder, const std::string& kletter) {
  TCustomQuery* q = AZeos ? static_cast<TCustomQuery*>(AZeos) : static_cast<TCustomQuery*>(ASQL);
  try {
    if (!q) throw EDatabaseError("No query is bound");
    q->SetActive(false);
    TCustomConnection* con = q->ConnectionBase();
    if (!con) throw EDatabaseError("Missing connection");
    con->Close();
    waitms(250);
    con->Open();
    if (isreadstatement(q->SQLText())) q->SetActive(true);
  } catch (const std::exception& e) {
    if (ladder) ladderlog(kletter, e);
    else log("reset connection " + kletter + " " + e.what());
  }
  return q && q->Active();
}

// Works in two stages: first the query is opened, then the client dataset on top of it. Letters in
// the log tell the way taken: A, C, E, G, H, K and M are failures, B, D and F steps that got
// through.
bool QVRDatasetdefn::opencds(TClientDataSet& cds) {
  try {
    cds.SetIndexName("");
  } catch (const std::exception&) {
    // An index name that cannot be cleared leaves the order as it was.
  }
  bool open = false;
  try {
    Opendb();
    open = true;
  } catch (const std::exception& e) {
    const std::string first = e.what();
    ladderlog("A", e);
    // A write may have run before the error came, so it is not tried a second time.
    if (isreadstatement(currentsql())) {
      // The match is on the error's wording, in any letter case: "Lost connection to server" has
      // "connect" and gets the wait and then B or C, while "gone away" alone goes straight to the
      // close and reopen of D or E.
      const bool connect = has(first, "Connect") || has(first, "Closed ");
      if (connect) {
        randomwait(2000);
        try {
          Opendb();
          open = true;
          ladderlog("B", "Reconnected-1");
        } catch (const std::exception& e2) {
          ladderlog("C", e2);
        }
      }
      if (connect || has(first, "Gone away")) {
        if (has(first, "Gone away")) {
          try {
            Closedb();
            open = false;  // closed now, even when B had opened it
            Opendb();
            open = true;
            ladderlog("D", "Reconnected-2");
          } catch (const std::exception& e2) {
            ladderlog("E", e2);
          }
        }
        if (!open && reconnectquery(true, "K")) {
          try {
            Opendb();
            open = true;
            ladderlog("F", "Reconnected-3");
          } catch (const std::exception& e2) {
            ladderlog("G", e2);
          }
        }
      }
    }
  }
  if (!open) return false;

  try {
    cds.Open();
    return true;
  } catch (const std::exception& e) {
    ladderlog("H", e);
  }
  randomwait(2000);
  try {
    Closedb();
  } catch (const std::exception& e) {
    ladderlog("K", e);
  }
  // Opendb has already run a write by now; reopening the query would run it twice.
  if (!isreadstatement(currentsql())) return cds.Active();
  const std::string n = IsZeos() ? "1" : "2";
  if (reconnectquery(true, "K" + n)) {
    try {
      Opendb();
      ladderlog("F" + n, "Reconnected-3");
    } catch (const std::exception& e) {
      ladderlog("G" + n, e);
    }
  }
  // Tried even when the reconnect failed; the answer is then the dataset's own state, not that of
  // a step.
  try {
    cds.Open();
  } catch (const std::exception& e) {
    ladderlog("M", e);
  }
  return cds.Active();
}

void QVRDatasetdefn::closecds(TClientDataSet& cds) {
  // A log that cannot be written is not worth failing the close for.
  if (!loglist.empty() && !logname.empty()) appendlogfile(loglist, logname);
  // Cleared even when there was no logname to write to. A line logged by a failing close below
  // waits for the next call.
  loglist.clear();
  try {
    cds.Close();
  } catch (const std::exception&) {
    cds.SetActive(false);
  }
  try {
    Closedb();
  } catch (const std::exception& e) {
    log(std::string("closecds:") + e.what());
  }
}

bool QVRDatasetdefn::resetconnection() {
  // Logged without the ladder, so failedsteps and lastfailedstep stay as they are. A query with a
  // write text answers false.
  if (!reconnectquery(false, "K")) return false;
  try {
    Opendb();
    log("reset connection F Reconnected-3");
    return true;
  } catch (const std::exception& e) {
    log(std::string("reset connection G ") + e.what());
    return false;
  }
}

void QVRDatasetdefn::Cancelupdates() {
  if (AZeos) AZeos->CancelUpdates();
}

// --- Statements ---

std::string QVRDatasetdefn::RunSQLstr(TClientDataSet& cds, const std::string& sql) {
  if (sql.empty()) return "";
  try {
    // Comes first because it writes out and empties the log; the line for `sql` then opens the new
    // one.
    closecds(cds);
    log(sql);
    setsql(sql);
    // Its outcome is the dataset's: callers test cds.Active(), as said.
    (void)opencds(cds);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

// True tells that the statement itself ran. With DBX, a failure to put the previous text back
// afterwards turns `result` into an error text but leaves the answer true; with Zeos that failure
// is thrown to the caller.
bool QVRDatasetdefn::execstatement(TClientDataSet& cds, const std::string& sql, std::string& result) {
  const std::string previous = currentsql();
  bool ran = false;
  // The dataset comes back on the previous text; a text that is not a
  // selection is not opened again, since opening would run it once more.
  auto restore = [&] {
    setsql(previous);
    if (previous.empty() || isreadstatement(previous)) {
      Opendb();
      cds.Open();
    }
  };
  if (AZeos) {
    // Pending edits have to go out while the dataset is still open: applypending does nothing on a
    // closed one.
    applypending(cds);
    cds.Close();
    Closedb();
    setsql(sql);
    try {
      AZeos->ExecSQL();
      result = "Success " + sql;
      ran = true;
    } catch (const std::exception& e) {
      result = std::string("Error in ExecSql") + e.what() + " trying to run " + currentsql();
    }
    restore();
    return ran;
  }
  result.clear();
  try {
    if (!ASQL) throw EDatabaseError("No query is bound");
    applypending(cds);
    cds.Close();
    Closedb();
    setsql(sql);
    try {
      const int64_t rows = ASQL->ExecSQL(true);
      result = fmt::format("{} rows affected {}", rows, currentsql());
      ran = true;
    } catch (const std::exception& e) {
      result = std::string("Error in ExecSql") + e.what() + " trying to run " + currentsql();
    }
    restore();
  } catch (const std::exception& e) {
    result = std::string("Error  in ExecSql") + e.what() + "  running " + currentsql();
  }
  return ran;
}

std::string QVRDatasetdefn::ExecSQLstr(TClientDataSet& cds, const std::string& sql) {
  std::string result;
  execstatement(cds, sql, result);
  return result;
}

// Zeos deletes the rows `cds` holds and does not look at `tablename`; DBX truncates the named
// table through execstatement, which then reopens the previous selection.
bool QVRDatasetdefn::Empty_table(const std::string& tablename, TClientDataSet& cds) {
  if (AZeos) {
    try {
      cds.EmptyDataSet();
      // No error allowed: one deletion refused undoes them all, so a table
      // that could not be emptied is the table as it was.
      const int refused = cds.ApplyUpdates(0);
      if (refused == 0) return true;
      errmess = fmt::format("Empty_table: the server refused {} deletions; none was made", refused);
    } catch (const std::exception& e) {
      errmess = e.what();
    }
    return false;
  }
  errmess.clear();
  try {
    std::string result;
    if (execstatement(cds, "TRUNCATE TABLE " + quoteidentifier(tablename), result)) return true;
    errmess = result;
  } catch (const std::exception& e) {
    errmess = e.what();
  }
  return false;
}

// The answer speaks of this call, but indescending once raised stays so and goes on steering
// setsql. One index may be both primary and descending, as the options are flags.
bool QVRDatasetdefn::Checkindex() {
  if (!ASQL) return false;
  primaryindex.clear();
  bool descending = false;
  TIndexDefs& defs = ASQL->IndexDefs();
  for (int i = 0; i < defs.Count(); ++i) {
    const TIndexDef& def = defs[i];
    if (def.Options & ixPrimary) {
      // The driver lists key fields with ";"; an ORDER BY wants ",".
      primaryindex = def.Fields;
      for (char& c : primaryindex)
        if (c == ';') c = ',';
    }
    if (def.Options & ixDescending) {
      indescending = true;
      descending = true;
    }
  }
  return descending;
}

// --- Texts ---

void QVRDatasetdefn::Getfieldnames(StringList& list) {
  list.clear();
  if (AZeos) AZeos->GetFieldNames(list);
  if (ASQL) ASQL->GetFieldNames(list);
}

// Walks the same fields in the same order as dataasstr, so the names line up with its values.
std::string QVRDatasetdefn::fieldnamesasstr(TClientDataSet& cds) {
  std::string line;
  const std::vector<TFieldDef>& defs = cds.FieldDefs();
  for (int i = 0; i < cds.FieldCount(); ++i)
    appenddelimitedfield(line, quoteidentifier(defs.at(static_cast<size_t>(i)).Name), ',');
  return line;
}

std::string QVRDatasetdefn::dataasstr(TClientDataSet& cds) {
  // Quoted at both ends always: an escaped value may end in \" and would
  // otherwise be left with its closing quote missing.
  std::string line;
  for (int i = 0; i < cds.FieldCount(); ++i) {
    if (i) line += ',';
    line += '"' + mysqlescape(cds.Fields(i).AsString()) + '"';
  }
  return line;
}

void QVRDatasetdefn::log(const std::string& message) {
  // Only gathers the line in memory. Each message is masked on this way, so the methods above pass
  // statements and error texts in as they are.
  loglist.push_back(exename + " " + DateTimeToStr(Now()) + " " + getlocalip() + " " + masksecrets(message));
}

}  // namespace brevanth
