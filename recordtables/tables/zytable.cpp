#include "recordtables/tables/zytable.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "foundation/cipher.h"
#include "foundation/conversions.h"
#include "foundation/encodings.h"
#include "foundation/ioresult.h"
#include "foundation/listfiles.h"
#include "foundation/qvrlib.h"
#include "platform/db/clientdataset.h"
#include "platform/sqlidentifier.h"
#include "recordtables/jardatabase.h"
#include "recordtables/jarerror.h"
#include "recordtables/jarsession.h"
#include "recordtables/mysqljartable_internals.h"

namespace brevanth {

namespace {

void addcolumn(std::string& sql, const std::string& name, const std::string& type) {
  sql += quoteidentifier(name) + " " + type + ",";
}

}  // namespace

void addvarcharcolumn(std::string& sql, const std::string& name, int32_t n) {
  addcolumn(sql, name, "VARCHAR(" + std::to_string(n) + ") NULL DEFAULT NULL");
}
void addvarcharplaincolumn(std::string& sql, const std::string& name, int32_t n) {
  addcolumn(sql, name, "VARCHAR(" + std::to_string(n) + ")");
}
void addvarcharnotnullcolumn(std::string& sql, const std::string& name, int32_t n) {
  addcolumn(sql, name, "VARCHAR(" + std::to_string(n) + ") NOT NULL");
}
void addcharcolumn(std::string& sql, const std::string& name, int32_t n) {
  addcolumn(sql, name, "CHAR(" + std::to_string(n) + ") NULL DEFAULT NULL");
}
void addcharnotnullcolumn(std::string& sql, const std::string& name, int32_t n) {
  addcolumn(sql, name, "CHAR(" + std::to_string(n) + ") NOT NULL DEFAULT \"\"");
}
void addintcolumn(std::string& sql, const std::string& name, int32_t n) {
  addcolumn(sql, name, "INT(" + std::to_string(n) + ") DEFAULT 0");
}
void addbigintcolumn(std::string& sql, const std::string& name, int32_t n) {
  addcolumn(sql, name, "BIGINT(" + std::to_string(n) + ") DEFAULT 0");
}
void addflagcolumn(std::string& sql, const std::string& name) { addcolumn(sql, name, "CHAR(1) DEFAULT \"0\""); }
void addfloatcolumn(std::string& sql, const std::string& name) { addcolumn(sql, name, "FLOAT DEFAULT 0"); }
void addlongtextcolumn(std::string& sql, const std::string& name) { addcolumn(sql, name, "LONGTEXT NULL"); }

std::string zychartext(char32_t c) {
  std::string out;
  if (c != 0) appendcodepoint(out, c);
  return out;
}

std::string zysqlliteral(const std::string& value) { return "\"" + escapesqlvalue(value) + "\""; }

std::string zysqllikeprefix(const std::string& prefix) { return "\"" + mysqllikeescape(prefix) + "%\""; }

std::string zysqlinlist(const std::vector<std::string>& values) {
  if (values.empty()) return {};
  std::string list = "(";
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) list += ",";
    list += zysqlliteral(values[i]);
  }
  return list + ")";
}

int32_t zycolumnwidth(tmysqljartable& t, int32_t column) {
  try {
    if (!t.cds || !t.cds->Active() || column < 0 || column >= t.cds->FieldCount()) return 0;
    return t.cds->Fields(column).Size();
  } catch (...) {
    return 0;
  }
}

std::string zylayererror() {
  tjarerror* e = jarerrorrecord();
  return e ? e->lasterror() : std::string();
}

void zyseterror(int32_t code, const std::string& message) {
  if (tjarerror* e = jarerrorrecord()) e->seterror(code, message);
}

bool zyexecsql(tmysqljartable& t, const std::string& sql, bool restoreonerror) {
  tjarerror* e = jarerrorrecord();
  if (!e) {
    t.ExecSQL(sql, restoreonerror);
    return true;
  }
  // ExecSQL answers nothing: its failure shows as a new error in the record,
  // which is looked at alone and then put back behind an earlier one.
  const tjarerror before = *e;
  e->clearerror();
  try {
    t.ExecSQL(sql, restoreonerror);
  } catch (const std::exception& x) {
    e->seterror(17, t.tablename + " SQL Error " + x.what());
  }
  const bool ok = e->pp();
  if (before.errorcode != 0) {
    e->errorcode = before.errorcode;
    e->errormess = before.errormess;
  }
  return ok;
}

std::string zytablename(tMysqlJardatabase& db, const std::string& name) {
  std::vector<std::string> names;
  if (name.empty() || !readcame(db.gettablenamelist(&names))) return {};
  for (const auto& n : names)
    if (n == name) return n;
  for (const auto& n : names)
    if (sametextignorecase(n, name)) return n;
  return {};
}

std::string zyopenname(const std::string& database, const std::string& name) {
  tjardatabase* db = jarsession().finddatabase(database);
  if (!db || !db->ismysql()) return name;
  const std::string own = zytablename(*static_cast<tMysqlJardatabase*>(db), name);
  return own.empty() ? name : own;
}

bool zyappendlines(tmysqljartable& t, const std::vector<std::string>& lines, const std::string& filename) {
  if (appendlisttofile(lines, filename)) return true;
  jarimpl::fileerror(t, "cannot append to " + filename + ": " + ioresultmessage(qvrlib().lasterrorcode));
  return false;
}

bool zysavelines(tmysqljartable& t, const std::vector<std::string>& lines, const std::string& filename) {
  return jarimpl::savelines(t, lines, filename);
}

bool zyrunsql(tmysqljartable& t, const std::string& sql) {
  try {
    return t.runsql(sql);
  } catch (const std::exception&) {
    return false;
  }
}

bool zywriterow(tmysqljartable& t) {
  if (t.writerecord()) return true;
  if (t.flushcount == 0) t.cancelupdates();
  return false;
}

bool zywritenow(tmysqljartable& t) {
  // The row's own apply answers: what an apply aside dropped before is
  // kept for the flush of whoever batched it. Read as this row's failure,
  // it would have a number handed out twice or a stored row written again.
  // Changes batched before the row are another write's: those its failed
  // apply takes down are kept for that batch's flush the same way.
  // A server that refuses rows one at a time may have refused this one
  // and taken the others: the count is then one too many, a flush told of
  // a change in doubt rather than one lost untold.
  // An apply aside on the write's way (the rows read again to judge a new
  // row's key) keeps what it drops of the batch itself: counted here too,
  // the batch would be told as twice its size.
  const int32_t earlier = jarimpl::pendingchanges(t);
  auto& in = jarinternals(t);
  in.lastdropped = 0;
  const int32_t keptbefore = in.keptdrops;
  if (t.writerecord() && jarimpl::applypending(t, 0, applyanswer::write)) return true;
  const int32_t keptaside = std::max(in.keptdrops - keptbefore, 0);
  const std::string reason = zylayererror();
  int32_t lost = std::min(earlier, in.lastdropped);
  const int32_t left = jarimpl::pendingchanges(t);
  if (left > earlier) {
    // The refused row itself is still pending: it goes, and what is
    // batched with it.
    t.cancelupdates();
    lost = earlier;
  } else if (in.lastdropped == 0) {
    // Refused before any apply: the batch cancelled with it, if it was.
    lost = earlier - left;
  }
  jarimpl::keepdrops(t, lost - keptaside, reason);
  return false;
}

void zybatch::wrote(const std::string& name, bool written) {
  if (t_.UpdatesPending()) {
    // The rows before it still wait; this one failed alone or waits too.
    if (written)
      pending_.push_back(name);
    else
      notstored.emplace_back(name, zylayererror());
    return;
  }
  pending_.push_back(name);
  settle(written);
}

bool zybatch::close(const lookup& onserver) {
  settle(t_.forceflush());
  for (const auto& [name, reason] : doubtful_) {
    const std::optional<bool> held = onserver ? onserver(name) : std::nullopt;
    if (held && *held)
      stored.push_back(name);
    else if (held)
      notstored.emplace_back(name, reason);
    else
      notstored.emplace_back(
          name, reason + "; not known whether stored: " + (onserver ? zylayererror() : std::string("not looked up")));
  }
  doubtful_.clear();
  return notstored.empty();
}

void zybatch::settle(bool applied) {
  const std::string reason = applied ? std::string() : zylayererror();
  for (const std::string& name : pending_) {
    if (applied)
      stored.push_back(name);
    else
      doubtful_.emplace_back(name, reason);
  }
  pending_.clear();
}

void zyputcipher(tmysqljartable& t, int32_t column, const std::string& plain, const std::string& what) {
  if (column < 0 || static_cast<size_t>(column) >= t.fieldnames.size()) return;
  const std::string cipher = plain.empty() ? std::string() : encrypttohex(plain);
  const int32_t width = zycolumnwidth(t, column);
  if (width <= 0 || static_cast<int32_t>(cipher.size()) <= width) {
    t.putfield(column, cipher);
    return;
  }
  // The row's values may still be those of the last row read, another
  // row's secret among them: a new row gets none, and an edited row's
  // column is left out of the write, so its stored text stays as it is
  // without being read back.
  t.putfield(column, std::string());
  if (t.updatemode == '1') {
    t.keptcolumns.push_back(column);
    jarsession().log(what + " too long for its column; the stored one is kept");
  } else {
    jarsession().log(what + " too long for its column; the new row gets none");
  }
}

bool createzytable(tmysqljartable& t, tMysqlJardatabase& db, const std::string& tablename,
                   const std::string& createtext) {
  t.tablename = tablename;
  const treadanswer there = db.tableexistsindatabase(tablename);
  if (there == treadanswer::found) return true;
  // Not known to be missing, the table is not made: the open that follows
  // answers whether it is there.
  if (there == treadanswer::notread) return false;
  // The statement runs on a scratch table object: the query it builds must
  // not become the one the table later opens with (its row limit and order
  // are set only just before the open). A failed statement shows in the
  // answer: the table is still missing.
  try {
    tmysqljartable scratch;
    scratch.tablename = tablename;
    // Its answer is not the table's: a CREATE whose answer was lost after
    // the server made the table leaves it there. The look below answers.
    (void)scratch.CreateTable(&db, createtext);
  } catch (...) {
    // Told by the answer below: the table is still missing.
  }
  return db.tableexistsindatabase(tablename) == treadanswer::found;
}

}  // namespace brevanth
