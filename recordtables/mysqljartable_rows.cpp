// tmysqljartable: reading, writing, flushing, navigation and the SQL log.
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "foundation/conversions.h"
#include "foundation/delimited.h"
#include "foundation/dialogs.h"
#include "foundation/logwrites.h"
#include "foundation/textfiles.h"
#include "platform/codepage.h"
#include "platform/db/clientdataset.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/sqlidentifier.h"
#include "recordtables/jardatabase.h"
#include "recordtables/jarsession.h"
#include "recordtables/mysqljartable.h"
#include "recordtables/mysqljartable_internals.h"
#include "recordtables/mysqljartable_support.h"

namespace brevanth {

namespace {

tjarerror& jarerr() { return *jarsession().jarerror; }

bool isnumerictype(TFieldType t) {
  switch (t) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftBCD:
    case ftLargeint:
    case ftAutoInc:
      return true;
    default:
      return false;
  }
}

bool istexttype(TFieldType t) { return t == ftString || t == ftMemo; }

// Compared as values: an integer field holding 5 and the text "5" are equal.
// A NULL text column and the empty text differ, so an inserted row gets ''
// in its text columns (a NOT NULL column without default refuses NULL).
bool samevalue(TField& f, const std::string& text) {
  if (f.IsNull()) return text.empty() && !istexttype(f.DataType());
  std::string cur = f.AsString();
  if (cur == text) return true;
  if (isnumerictype(f.DataType())) {
    std::string a = trimstr(cur), b = trimstr(text);
    if (b.empty()) return false;
    if (isnumericorblank(a) && isnumericorblank(b)) {
      // A double cannot tell apart two keys or counters above 2^53: whole
      // numbers compare as 64-bit integers, and a text with more digits than
      // either holds is written again rather than taken as equal.
      auto digits = [](const std::string& t) { return std::count_if(t.begin(), t.end(), ::isdigit); };
      if (a.find_first_of(".,") == std::string::npos && b.find_first_of(".,") == std::string::npos)
        return a.size() < 19 && b.size() < 19 && strtoint64safe(a) == strtoint64safe(b);
      if (digits(a) > 15 || digits(b) > 15) return false;
      return strtofloatsafe(a) == strtofloatsafe(b);
    }
  }
  return false;
}

}  // namespace

bool tmysqljartable::gotofirst() {
  if (!checkopen() || !cds || !cds->Active()) return false;
  if (cds->IsEmpty()) return false;
  cds->First();
  return true;
}

bool tmysqljartable::gotolast() {
  if (!checkopen() || !cds || !cds->Active()) return false;
  cds->Last();
  return true;
}

bool tmysqljartable::gotonext() {
  if (!checkopen() || !cds || !cds->Active()) return false;
  if (!cds->Eof()) {
    cds->Next();
    if (!cds->Eof()) return true;
  }
  cds->First();
  return false;
}

bool tmysqljartable::gotoprev() {
  if (!checkopen() || !cds || !cds->Active()) return false;
  if (!cds->Bof()) {
    cds->Prior();
    return true;
  }
  cds->Last();
  return false;
}

int32_t tmysqljartable::numberoffields() { return cds && cds->Active() ? cds->FieldCount() : 0; }

int32_t tmysqljartable::numberofrecords() { return cds && cds->Active() ? cds->RecordCount() : 0; }

bool tmysqljartable::readrecord() {
  if (!checkopen() || !cds || !cds->Active()) return false;
  fieldvalues.clear();
  const int n = std::min<int>(static_cast<int>(fieldnames.size()), cds->FieldCount());
  try {
    for (int i = 0; i < n; ++i) {
      TField& f = cds->Fields(i);
      fieldvalues.push_back(f.IsNull() ? std::string() : f.AsString());
    }
  } catch (const std::exception& e) {
    jarerr().seterror(8, std::string("Read record error ") + e.what());
    return false;
  }
  while (fieldvalues.size() < fieldnames.size()) fieldvalues.emplace_back();
  return true;
}

bool tmysqljartable::setupdatemode(bool editflag) {
  // A read cut by a lost link left the table open without rows: a new row
  // needs them read again first; a row to edit is not there to be edited.
  // A new row after a read that failed reads first too: a store that finds
  // first must not add on the word of a search that could not be made.
  if (inuse && cds && (!cds->Active() || (jarinternals(*this).readfailed && !editflag))) {
    if (editflag) {
      jarerr().seterror(10, "Error in set update mode no row is loaded, the last read of " + tablename + " failed");
      return false;
    }
    if (!jarimpl::readagain(*this)) {
      jarerr().seterror(10, "Error in set update mode the rows of " + tablename + " could not be read");
      return false;
    }
  }
  if (!inuse || !cds || !cds->Active()) {
    jarerr().seterror(10, "Error in set update mode ");
    return false;
  }
  updatemode = '0';
  keptcolumns.clear();
  try {
    if (editflag) {
      cds->Edit();
      updatemode = '1';
    } else {
      cds->Insert();
      updatemode = '2';
    }
    return true;
  } catch (const std::exception& e) {
    updatemode = '0';
    jarerr().seterror(10, std::string("Error in set update mode ") + e.what());
    return false;
  }
}

namespace {

// Puts fieldvalues into the row being edited or inserted and posts it.
void postrow(tmysqljartable& t) {
  const int n = std::min<int>(static_cast<int>(t.fieldnames.size()), t.cds->FieldCount());
  for (int i = 0; i < n; ++i) {
    if (t.updatemode == '1' && std::find(t.keptcolumns.begin(), t.keptcolumns.end(), i) != t.keptcolumns.end())
      continue;
    TField& f = t.cds->Fields(i);
    std::string text = static_cast<size_t>(i) < t.fieldvalues.size() ? t.fieldvalues[static_cast<size_t>(i)] : "";
    if (istexttype(f.DataType()) && f.Size() > 0 && Utf8Length(text) > static_cast<size_t>(f.Size())) {
      // A cut value could be another row's key or a different text: the
      // row is refused. The value is left out: the layer cannot tell a
      // password from any other text.
      throw std::runtime_error(fmt::format("{}: {} holds {} characters, more than its {}", t.tablename, f.FieldName(),
                                           Utf8Length(text), f.Size()));
    }
    if (!samevalue(f, text)) f.SetAsString(text);
  }
  t.cds->Post();
}

// A new row whose key only stale rows hold: those rows may be ones the
// server no longer has (a failed write's, or the rows of a unit the server
// rolled back), so the key is judged on the server's rows, read again. The
// rows are read only then, and never inside a caller's unit of work: such a
// caller (a stock movement) counts the loaded rows around its write to tell
// whether its line went out, and tries a refused line again after its unit.
bool mayreadforclash(tmysqljartable& t) {
  if (t.updatemode != '2' || !t.rowsstale()) return false;
  const TCustomConnection* link = jarimpl::connectionof(t);
  return link && !link->InTransaction();
}

void postnewrowonserverrows(tmysqljartable& t) {
  const std::vector<std::string> values = t.fieldvalues;
  t.cds->Cancel();
  if (!jarimpl::readagain(t))
    throw std::runtime_error("the rows of " + t.tablename + " could not be read again to check the new row's key");
  t.fieldvalues = values;
  t.cds->Insert();
  postrow(t);
}

}  // namespace

bool tmysqljartable::writerecord() {
  if (!inuse || updatemode == '0' || !cds || !cds->Active()) return false;
  bool result = false;
  try {
    try {
      postrow(*this);
    } catch (const EDatabaseError& e) {
      if (std::string(e.what()) != "Key violation." || !mayreadforclash(*this)) throw;
      postnewrowonserverrows(*this);
    }
    result = jarimpl::applypending(*this, flushcount, applyanswer::write);
  } catch (const std::exception& e) {
    const std::string msg = e.what();
    jarerr().seterror(10, "Write record error " + msg);
    try {
      if (cds->State() == dsEdit || cds->State() == dsInsert) cds->Cancel();
      if (discarderrors || msg == "Key violation.") cds->CancelUpdates();
    } catch (...) {
      // The write's failure is the error reported above; a row that
      // cannot be cancelled as well changes nothing of it.
    }
    result = false;
  }
  updatemode = '0';
  keptcolumns.clear();
  return result;
}

bool tmysqljartable::deleterecord() {
  if (!checkopen() || !cds) return false;
  bool deleted = true;
  try {
    cds->Delete();
  } catch (const std::exception& e) {
    jarerr().seterror(12, std::string("Delete record error ") + e.what());
    deleted = false;
  }
  // The row is gone only once the server took the delete: a delete cut or
  // refused (a foreign key) leaves it standing, and the answer says so.
  const bool applied = jarimpl::applypending(*this, flushcount, applyanswer::write);
  return deleted && applied;
}

namespace {

// A write reported failed must not reach the server with a later one, nor
// its rows pass for the server's: what is still pending after a failed
// apply is dropped, and the rows are read again at the next find. The
// failure's one error (which the layer's log gets) says how many changes
// went; a drop nobody hears of now is kept for the caller's next flush.
void failflush(tmysqljartable& t, const std::string& error, applyanswer how) {
  jarimpl::setstale(t);
  int left = 0;
  std::string dropped;
  try {
    if (t.cds && t.cds->Active()) {
      left = t.cds->ChangeCount();
      if (t.cds->State() == dsEdit || t.cds->State() == dsInsert) t.cds->Cancel();
      if (left > 0) t.cds->CancelUpdates();
    }
    if (left > 0) dropped = fmt::format(" ({} change{} not applied, dropped)", left, left == 1 ? "" : "s");
  } catch (const std::exception& e) {
    dropped = std::string(" (the changes not applied could not be dropped: ") + e.what() + ")";
  }
  jarsession().jarerror->seterror(11, error + dropped);
  jarinternals(t).applyfailure = error + dropped;
  jarinternals(t).lastdropped = left;
  if (how == applyanswer::aside) jarimpl::keepdrops(t, std::max(left, 1), error + dropped);
}

bool apply(tmysqljartable& t, int32_t threshold, applyanswer how) {
  if (!t.inuse || !t.cds || !t.cds->Active()) return false;
  if (!t.cds->CanModify()) return false;
  if (t.cds->ChangeCount() <= threshold) return true;
  try {
    int failed = t.cds->ApplyUpdates(-1);
    if (failed > 0) {
      const std::string reason = t.cds->ApplyError();
      t.updatelogging("Error", false);
      failflush(t, fmt::format("Apply updates error {}{}{}", failed, reason.empty() ? "" : ": ", reason), how);
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    // A lost link may have cut the apply after the server committed it:
    // the next find reads what the server holds.
    t.updatelogging(std::string("Flush error:") + e.what(), false);
    failflush(t, std::string("Apply updates error ") + e.what(), how);
    return false;
  }
}

}  // namespace

void jarimpl::keepdrops(tmysqljartable& t, int32_t count, const std::string& reason) {
  if (count <= 0) return;
  auto& in = jarinternals(t);
  if (in.keptreason.empty()) in.keptreason = reason;
  in.keptdrops += count;
}

bool jarimpl::tellkeptdrops(tmysqljartable& t, const std::string& own, const std::string& when) {
  auto& in = jarinternals(t);
  if (in.keptdrops == 0) return true;
  const int32_t n = in.keptdrops;
  const std::string earlier = fmt::format("Apply updates error {} earlier change{} to {} not stored{}: {}", n,
                                          n == 1 ? "" : "s", t.tablename, when, in.keptreason);
  jarsession().jarerror->seterror(11, own.empty() ? earlier : own + "; " + earlier);
  in.keptdrops = 0;
  in.keptreason.clear();
  return false;
}

bool jarimpl::applypending(tmysqljartable& t, int32_t threshold, applyanswer how) {
  jarinternals(t).applyfailure.clear();
  const bool applied = apply(t, threshold, how);
  if (how != applyanswer::caller) return applied;
  // The caller hears of what was dropped before: with this failure, or once
  // nothing is left pending (changes still batched have not failed). Its
  // own failure stays in the line that names them.
  if (applied && t.UpdatesPending()) return true;
  return tellkeptdrops(t, jarinternals(t).applyfailure, "") && applied;
}

bool tmysqljartable::flush() { return jarimpl::applypending(*this, flushcount, applyanswer::caller); }

bool tmysqljartable::forceflush() {
  // Nothing pending (a table not open holds nothing) fails only for what an
  // apply aside dropped.
  if (!UpdatesPending()) return jarimpl::tellkeptdrops(*this, "", "");
  return jarimpl::applypending(*this, 0, applyanswer::caller);
}

bool tmysqljartable::cancelupdates() {
  try {
    if (cds && cds->Active()) cds->CancelUpdates();
    return true;
  } catch (const std::exception& e) {
    jarimpl::sqlerror(*this, 17, std::string("SQL Error ") + e.what());
    return false;
  }
}

bool tmysqljartable::UpdatesPending() { return jarimpl::pendingchanges(*this) > 0; }

int32_t jarimpl::pendingchanges(tmysqljartable& t) { return t.cds && t.cds->Active() ? t.cds->ChangeCount() : 0; }

std::string tmysqljartable::FieldNamesasstr() {
  StringList names;
  if (cds && cds->Active()) {
    for (const auto& d : cds->FieldDefs()) names.push_back(quoteidentifier(d.Name));
  } else {
    for (const auto& n : fieldnames) names.push_back(quoteidentifier(n));
  }
  std::string line;
  for (const auto& n : names) appenddelimitedfield(line, n, ',');
  return line;
}

int32_t tmysqljartable::FindFieldnamenumber(const std::string& fieldname) {
  if (cds && cds->Active()) return cds->FieldIndex(fieldname);
  for (size_t i = 0; i < fieldnames.size(); ++i)
    if (sametextignorecase(fieldnames[i], fieldname)) return static_cast<int32_t>(i);
  return -1;
}

std::string tmysqljartable::Dataasstr() {
  std::string line;
  if (!cds || !cds->Active() || cds->IsEmpty()) return line;
  for (int i = 0; i < cds->FieldCount(); ++i) {
    if (i) line += ',';
    line += "\"" + escapesqlvalue(cds->Fields(i).AsString()) + "\"";
  }
  return line;
}

void tmysqljartable::WhileNotEOF(const std::function<void()>& p) {
  if (numberofrecords() <= 0) return;
  bool more = gotofirst();
  while (more) {
    readrecord();
    p();
    more = gotonext();
  }
}

void tmysqljartable::updatelogging(const std::string& text, bool changeflag) {
  try {
    if (!logging) return;
    std::string line = jarsupport::nowdatetimetext() + " " + (mysqldb ? mysqldb->exename : std::string()) + " " +
                       (mysqldb ? mysqldb->gotip : std::string()) + " " + tablename + " " + text;
    if (changeflag && changeloglist) {
      changeloglist->push_back(line);
      if (static_cast<int32_t>(changeloglist->size()) > changeloglistflushsize) savelogging();
    } else if (mysqldb && !mysqldb->logname.empty()) {
      appendlogfile({line}, mysqldb->logname);
    }
  } catch (...) {
    // A log that cannot take its line has nowhere else to say so, and
    // must not fail the change it records.
  }
}

void tmysqljartable::PostError(const std::string& message) {
  if (!SuppressPostError) showmessagebox("Post error:" + message, false, "");
}

void tmysqljartable::EditError(const std::string& message) {
  updatelogging(message, false);
  if (!SuppressPostError) showmessagebox("Edit error:" + message, false, "");
}

void tmysqljartable::ReconcileError(char kind, int errorcode, const std::string& message) {
  std::string word = kind == 'M' ? "Modify" : kind == 'I' ? "Insert" : kind == 'D' ? "Delete" : "";
  std::string line =
      fmt::format("Reconcile error: {} {} {} {}", word, errorcode, message, cds ? cds->FileName : std::string());
  updatelogging(line, false);
  if (!SuppressPostError) showmessagebox(line, false, "");
}

}  // namespace brevanth
