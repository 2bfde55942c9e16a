// tmysqljartable: key searches in the loaded rows and SQL finders.
#include <fmt/format.h>

#include "foundation/conversions.h"
#include "foundation/delimited.h"
#include "platform/db/clientdataset.h"
#include "platform/sqlidentifier.h"
#include "recordtables/jardatabase.h"
#include "recordtables/jarsession.h"
#include "recordtables/mysqljartable.h"
#include "recordtables/mysqljartable_internals.h"
#include "recordtables/mysqljartable_support.h"

namespace brevanth {

namespace {

tjarerror& jarerr() { return *jarsession().jarerror; }

std::string literal(const std::string& value) { return "\"" + escapesqlvalue(value) + "\""; }

// A key used as a LIKE pattern: "%" and "_" stay wildcards, but a backslash
// stands for itself as it does in a plain comparison (LIKE would take it as
// an escape and drop it).
std::string likeliteral(const std::string& key) {
  std::string pattern;
  for (char c : key) {
    if (c == '\\') pattern += '\\';
    pattern += c;
  }
  return literal(pattern);
}

}  // namespace

bool tmysqljartable::searchkey(int32_t pindexnum) {
  if (!jarimpl::openforread(*this)) return false;
  // Rows a failed read or write left stale, or none at all, are read again
  // whatever the refresh setting: the server holds the answer.
  if ((refreshonfind || !cds->Active() || rowsstale()) && !jarimpl::readagain(*this)) return false;
  try {
    const std::string first = keylist.empty() ? std::string() : keylist[0];
    if (first.empty()) {
      cds->First();
      jarerr().clearerror();
      return !cds->IsEmpty();
    }
    if (uselocate) {
      std::string fields;
      if (pindexnum >= 0 && static_cast<size_t>(pindexnum) < indexnames.size()) {
        StringList names;
        splitdelimited(indexnames[static_cast<size_t>(pindexnum)], names, ';');
        fields = getlistitem(names, 0);
      }
      if (fields.empty()) throw EDatabaseError("No index fields");
      cds->Locate(fields, first, loCaseInsensitive | loPartialKey);
    } else if (keylist.size() <= 8) {
      cds->FindNearest(keylist);
    }
  } catch (const std::exception& e) {
    try {
      if (discarderrors) cds->CancelUpdates();
    } catch (...) {
      // The read's failure is the error recorded below.
    }
    jarerr().seterror(8, std::string("Read record error ") + e.what());
    jarerr().seterror(8, "Read record error");
    return false;
  }
  jarerr().clearerror();
  return true;
}

bool tmysqljartable::searchkey() { return searchkey(indexnum); }

bool tmysqljartable::searchkey(int32_t pindexnum, const std::string& searchtext) {
  setkeys(searchtext);
  // False without a failure: an empty key on no rows, still a search made.
  if (!searchkey(pindexnum) && !jarerr().pp()) return false;
  return readkeyvalues(-1);
}

bool tmysqljartable::readkeyvalues(int32_t pindexnum) {
  if (!jarimpl::openforread(*this) || !cds->Active()) return false;
  indexvalues.clear();
  indexvaluelist.clear();
  std::string names = indexnames.empty() ? std::string() : indexnames[0];
  if (pindexnum != 0 && !cds->IndexFieldNames().empty()) names = cds->IndexFieldNames();
  if (names.empty()) {
    jarerr().seterror(13, "No Index");
    return false;
  }
  StringList list;
  splitdelimited(names, list, ';');
  std::string line;
  for (const auto& name : list) {
    std::string value;
    if (!cds->IsEmpty()) {
      if (TField* f = cds->FindField(name); f && !f->IsNull()) value = f->AsString();
    }
    indexvaluelist.push_back(value);
    appenddelimitedfield(line, value, ';');
  }
  indexvalues.push_back(line);
  return true;
}

bool tmysqljartable::findkey() {
  // A table that is not open (its open failed, say) holds no answer.
  if (!jarimpl::openforread(*this)) return false;
  // Without a refresh, no rows loaded answers "not found" at once; with one,
  // or with rows that are stale, the server may hold the row since.
  if (!refreshonfind && !rowsstale() && cds->Active() && cds->IsEmpty()) return false;
  if (!searchkey(indexnum) || cds->IsEmpty()) return false;
  readkeyvalues(indexnum);
  for (size_t i = 0; i < keylist.size(); ++i) {
    if (i >= indexvaluelist.size()) return false;
    if (!sametextignorecase(keylist[i], indexvaluelist[i])) return false;
  }
  return true;
}

bool tmysqljartable::findkey(int32_t pindexnum, const std::string& keytext) {
  setkeys(keytext);
  if (!searchkey(pindexnum) && !jarerr().pp()) return false;
  readkeyvalues(pindexnum);
  return !indexvalues.empty() && sametextignorecase(indexvalues[0], keytext);
}

bool tmysqljartable::findkey(const std::string& keytext) {
  setkeys(keytext);
  if (!searchkey(indexnum) && !jarerr().pp()) return false;
  readkeyvalues(-1);
  return !indexvalues.empty() && sametextignorecase(indexvalues[0], keytext);
}

bool tmysqljartable::findkeys() {
  if (!findkey()) return false;
  readkeyvalues(-1);
  return true;
}

bool tmysqljartable::locatekey(int32_t pindexnum, const std::string& keytext) {
  uselocate = true;
  bool result = false;
  try {
    result = findkey(pindexnum, keytext);
  } catch (...) {
    // searchkey records a failed search in the session's error (8) before
    // findkey gives up; what follows it reads only the rows held.
  }
  uselocate = false;
  return result;
}

bool tmysqljartable::startsearch(const std::string& keytext) {
  matchsearchstr = keytext;
  return searchkey(indexnum, keytext);
}

bool tmysqljartable::matchsearch(const std::string& keytext) {
  readkeyvalues(-1);
  if (indexnum < 0 || static_cast<size_t>(indexnum) >= indexvalues.size()) return false;
  const std::string& entry = indexvalues[static_cast<size_t>(indexnum)];
  if (entry.size() < keytext.size()) return false;
  return sametextignorecase(entry.substr(0, keytext.size()), keytext);
}

bool tmysqljartable::nextkey() { return gotonext(); }
bool tmysqljartable::prevkey() { return gotoprev(); }
std::string tmysqljartable::makekey() { return {}; }

namespace {

// The backquoted name of column `fieldno`, or empty when there is none or it fails the check.
std::string columnname(tmysqljartable& t, int32_t fieldno) {
  if (fieldno < 0 || static_cast<size_t>(fieldno) >= t.fieldnames.size()) return {};
  return jarimpl::quoteident(t.fieldnames[static_cast<size_t>(fieldno)]);
}

}  // namespace

bool tmysqljartable::runfindsql(int32_t fieldno, const std::string& key) {
  if (!jarimpl::openforread(*this)) return false;
  std::string table = jarimpl::quoteident(tablename), column = columnname(*this, fieldno);
  if (table.empty() || column.empty()) {
    jarimpl::sqlerror(*this, 17, fmt::format("SQL Error no column {} in {}", fieldno, tablename));
    return false;
  }
  const bool like = key.find('%') != std::string::npos;
  return runsql("select * from " + table + " where " + column +
                (like ? " LIKE " + likeliteral(key) : " = " + literal(key)));
}

namespace {

// The rows where every column equals its key; the same SELECT within a
// minute of the last one is not run again.
bool runfindsqlall(tmysqljartable& t, const std::vector<int32_t>& fieldnos, const std::vector<std::string>& keys) {
  if (!jarimpl::openforread(t)) return false;
  const std::string table = jarimpl::quoteident(t.tablename);
  std::string where;
  for (size_t i = 0; i < fieldnos.size(); ++i) {
    const std::string column = columnname(t, fieldnos[i]);
    if (table.empty() || column.empty()) {
      jarimpl::sqlerror(t, 17, "SQL Error no such column in " + t.tablename);
      return false;
    }
    where += (i ? " and " : "") + column + " = " + literal(keys[i]);
  }
  const std::string sql = "select * from " + table + " where " + where;
  if (sql == t.lastsqlrun && t.withinlastsqltime() && t.cds && t.cds->Active() && !t.rowsstale()) return true;
  return t.runsql(sql);
}

}  // namespace

bool tmysqljartable::runfindsql2(int32_t fieldno1, int32_t fieldno2, const std::string& key1,
                                 const std::string& key2) {
  return runfindsqlall(*this, {fieldno1, fieldno2}, {key1, key2});
}

bool tmysqljartable::runfindsql3(int32_t fieldno1, int32_t fieldno2, int32_t fieldno3, const std::string& key1,
                                 const std::string& key2, const std::string& key3) {
  return runfindsqlall(*this, {fieldno1, fieldno2, fieldno3}, {key1, key2, key3});
}

bool tmysqljartable::runfindsqlor(int32_t fieldno1, int32_t fieldno2, const std::string& key1,
                                  const std::string& key2) {
  if (!jarimpl::openforread(*this)) return false;
  std::string table = jarimpl::quoteident(tablename), c1 = columnname(*this, fieldno1),
              c2 = columnname(*this, fieldno2);
  if (table.empty() || c1.empty() || c2.empty()) {
    jarimpl::sqlerror(*this, 17, "SQL Error no such column in " + tablename);
    return false;
  }
  const bool like = key1.find('%') != std::string::npos || key2.find('%') != std::string::npos;
  auto match = [like](const std::string& key) { return like ? " LIKE " + likeliteral(key) : " = " + literal(key); };
  return runsql("select * from " + table + " where " + c1 + match(key1) + " or " + c2 + match(key2));
}

bool tmysqljartable::loadmax(const std::string& fieldname) {
  std::string table = jarimpl::quoteident(tablename), column = jarimpl::quoteident(fieldname);
  if (table.empty() || column.empty()) {
    jarimpl::sqlerror(*this, 17, "SQL Error invalid name " + tablename + "." + fieldname);
    return false;
  }
  repeatlastsql = true;
  // A read that failed leaves the rows of the statement before it: they
  // are not this one's.
  return runsql("select * from " + table + " where " + column + " in (select max(" + column + ")  from " + table +
                ")") &&
         numberofrecords() > 0;
}

bool tmysqljartable::loadmaxint(const std::string& fieldname) {
  std::string table = jarimpl::quoteident(tablename), column = jarimpl::quoteident(fieldname);
  if (table.empty() || column.empty()) {
    jarimpl::sqlerror(*this, 17, "SQL Error invalid name " + tablename + "." + fieldname);
    return false;
  }
  repeatlastsql = true;
  return runsql("select * from " + table + " where " + column + " in (select max(" + column + ")  from " + table +
                " where " + column + " REGEXP \"^[0-9]+$\")") &&
         numberofrecords() > 0;
}

}  // namespace brevanth
