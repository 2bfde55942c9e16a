// tmysqljartable: creating a table and upgrading its columns and indexes.
#include <string>
#include <vector>

#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/textfiles.h"
#include "platform/asciicase.h"
#include "platform/sqlidentifier.h"
#include "recordtables/jardatabase.h"
#include "recordtables/jarsession.h"
#include "recordtables/mysqljartable.h"
#include "recordtables/mysqljartable_internals.h"

namespace brevanth {

bool tmysqljartable::CreateTable(tMysqlJardatabase* db, const std::string& createtext) {
  std::vector<std::string> script = {createtext, "ENGINE=InnoDB", "ROW_FORMAT=DEFAULT;"};
  const std::string hhmmss = nowhhmmss(false);
  const bool built = !jarimpl::query(*this);
  const std::string savedopensql = opensql;
  const int32_t savedlimit = limitcount;
  if (!built) {
    cancelupdates();
  } else {
    buildcomponents(db, "_New" + hhmmss);
  }
  if (!mysqldb) mysqldb = db;
  // A script that cannot be written creates nothing: the error record says why.
  const bool created = jarimpl::runscript(*this, script, "__TMP" + hhmmss + "table_create");
  if (built) {
    // Components made only to run the script go again, so the open that
    // follows builds its SELECT with the caller's limit and index.
    jarimpl::freecomponents(*this);
    opensql = savedopensql;
    limitcount = savedlimit;
  }
  return created;
}

namespace {

struct definition {
  std::string name, def;
};

std::vector<definition> parsedefinitions(const std::vector<std::string>& lines) {
  std::vector<definition> out;
  for (const auto& line : lines) {
    auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    out.push_back({line.substr(0, eq), trimstr(line.substr(eq + 1))});
  }
  return out;
}

int findname(const std::vector<std::string>& names, const std::string& name) {
  for (size_t i = 0; i < names.size(); ++i)
    if (sametextignorecase(names[i], name)) return static_cast<int>(i);
  return -1;
}

bool runupgrade(tmysqljartable& t, const std::vector<std::string>& changes) {
  if (changes.empty()) return false;
  std::vector<std::string> script = {"USE " + quoteidentifier(jarimpl::serverdatabasename(t)) + ";"};
  script.insert(script.end(), changes.begin(), changes.end());
  for (const auto& line : script) jarsession().log(line);
  // A refused statement leaves the columns before it changed and the error
  // record naming it: the upgrade is not done.
  return jarimpl::runscript(t, script, "__tmp" + getyymmdd(0) + nowhhmmss(false));
}

}  // namespace

bool tmysqljartable::Addnewfield(const std::vector<std::string>& definitions, bool changeflag) {
  const std::string table = jarimpl::quoteident(tablename);
  if (table.empty()) return false;
  std::vector<std::string> changes;
  for (const auto& d : parsedefinitions(definitions)) {
    const std::string column = jarimpl::quoteident(d.name);
    if (column.empty()) {
      jarsession().log("Addnewfield refused the column name " + d.name);
      continue;
    }
    int at = findname(fieldnames, d.name);
    if (at < 0) {
      // A missing column is added even with the change flag: CHANGE COLUMN
      // of a column that is not there would only fail.
      changes.push_back("ALTER TABLE " + table + " ADD " + column + " " + d.def + ";");
    } else if (changeflag && asciicontainsnocase(d.def, "AFTER `")) {
      std::string before = at > 0 ? fieldnames[static_cast<size_t>(at - 1)] : std::string();
      if (!before.empty() && !asciicontainsnocase(d.def, before)) {
        changes.push_back("ALTER TABLE " + table + " CHANGE COLUMN " + column + " " + column + " " + d.def + ";");
      }
    }
  }
  return runupgrade(*this, changes);
}

bool tmysqljartable::Amendfields(const std::vector<std::string>& definitions) {
  const std::string table = jarimpl::quoteident(tablename);
  if (table.empty() || definitions.empty()) return false;
  std::vector<std::string> changes;
  const int32_t major = mysqldb ? mysqldb->ver1 : 0;
  for (const auto& d : parsedefinitions(definitions)) {
    const std::string column = jarimpl::quoteident(d.name);
    if (column.empty()) continue;
    if (findname(fieldnames, d.name) >= 0) {
      if (major > 7) {
        changes.push_back("ALTER TABLE " + table + " CHANGE COLUMN " + column + "  " + column + "  " + d.def + ";");
      } else {
        changes.push_back("ALTER TABLE " + table + " CHANGE COLUMN " + column + "  " + d.def + ";");
      }
    } else {
      changes.push_back("ALTER TABLE " + table + " ADD " + column + " " + d.def + ";");
    }
  }
  return runupgrade(*this, changes);
}

bool tmysqljartable::Addnewindex(const std::string& indexname, const std::string& columnname) {
  const std::string table = jarimpl::quoteident(tablename), index = jarimpl::quoteident(indexname),
                    column = jarimpl::quoteident(columnname);
  if (table.empty() || index.empty() || column.empty()) return false;
  // The table works without the index, so a refusal (an account that may not
  // ALTER) is no failure of the caller's; but the lab must hear of it: it is
  // written once to the database's log, and not asked for again while the
  // database stays open. The error record keeps the first error it held before.
  const std::string refusal = tablename + " " + indexname;
  if (mysqldb && mysqldb->refusedindexes.count(refusal)) return false;
  tjarerror& err = *jarsession().jarerror;
  const tjarerror before = err;
  err.clearerror();
  runupgrade(*this, {"ALTER TABLE " + table + " ADD INDEX " + index + " (" + column + ");"});
  const bool added = err.pp();
  if (!added) {
    Quicklog("index " + indexname + " on " + columnname + " not added: " + err.lasterror());
    if (mysqldb) mysqldb->refusedindexes.insert(refusal);
  }
  if (!before.pp()) {
    err.errorcode = before.errorcode;
    err.errormess = before.errormess;
  }
  return added;
}

}  // namespace brevanth
