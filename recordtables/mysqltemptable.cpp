/*
 * Creates a time-stamped server table, fills it with look-up values and writes the SELECT text
 * that joins another table with it. The constructor notes success in made_, which loadvalues
 * checks before inserting; makesql and makelikesql only return text, so the values must be loaded
 * before that text runs. With the settings layout, readid, findid and setid instead treat
 * worktable's rows as key and value pairs.
 */
#include "recordtables/mysqltemptable.h"

#include <fmt/format.h>

#include <exception>
#include <string>
#include <vector>

#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/delimited.h"
#include "foundation/textfiles.h"
#include "platform/datetime.h"
#include "platform/randomsource.h"
#include "platform/sqlidentifier.h"
#include "recordtables/jardatabase.h"
#include "recordtables/jarerror.h"
#include "recordtables/jarsession.h"
#include "recordtables/mysqljartable.h"
#include "recordtables/mysqljartable_internals.h"
#include "recordtables/mysqljartable_support.h"

namespace brevanth {

namespace {

// Whether every statement of the script ran; a script that raised did not.
bool runclean(tmysqljartable& t, const std::vector<std::string>& script, const std::string& prefix) {
  // An exception becomes a false answer plus an error record entry, so callers handle one kind of
  // failure.
  try {
    return jarimpl::runscript(t, script, prefix);
  } catch (const std::exception& x) {
    if (tjarerror* e = jarerrorrecord()) e->seterror(17, t.tablename + " SQL Error " + x.what());
    return false;
  }
}

}  // namespace

// For user lab1 at 14:07:09.042 on 5 March 2024 the name is __TMP2403051407090042lab1;
// milliseconds take four digits. The part before the user id is 21 characters, which leaves 43 for
// the id. cleartemptables reads the date back from the six digits after __TMP, so their place and
// order must stay.
std::string tmysqltemptable::maketablename(const std::string& userid, double when) {
  DateTimeParts p = DecodeDateTime(when);
  std::string name = fmt::format("__TMP{:02}{:02}{:02}{:02}{:02}{:02}{:04}", p.year % 100, p.month, p.day, p.hour,
                                 p.minute, p.second, p.msec) +
                     userid;
  name = makesafename(name, false);
  // The server takes names of at most 64 characters.
  if (name.size() > 64) name.resize(64);
  return name;
}

tmysqltemptable::tmysqltemptable(tMysqlJardatabase* db, const std::string& userid, bool textkey, bool integerkey)
    : db_(db) {
  tablename = maketablename(userid, Now());
  worktable = std::make_unique<tmysqljartable>();
  worktable->tablename = tablename;
  // Without a database made_ stays false, and loadvalues then refuses.
  if (!db) return;
  worktable->databasename = db->databasename;
  worktable->buildcomponents(db, tablename);
  worktable->inuse = true;

  // Each layout text also closes the bracket that CREATE TABLE opens below.
  std::string columns;
  if (integerkey) {
    columns = "`LookId` INT(10) UNIQUE NOT NULL, INDEX(`LookId`))";
  } else if (textkey) {
    columns = "`LookId` VARCHAR(100) UNIQUE NOT NULL, INDEX(`LookId`))";
  } else {
    columns = "`Id` VARCHAR(50) UNIQUE NOT NULL,`Setting` VARCHAR(255) NULL,INDEX(`Id`))";
  }
  std::vector<std::string> script = {"USE " + quoteidentifier(jarimpl::serverdatabasename(*worktable)) + ";",
                                     "CREATE TABLE " + quoteidentifier(tablename) + " (" + columns, "ENGINE=InnoDB;"};
  made_ = runclean(*worktable, script, tablename);
  // The name is listed even when the script failed, in case the table was made before the failure.
  db->temptablelist.push_back(tablename);
}

tmysqltemptable::~tmysqltemptable() {
  worktable.reset();
  // The database may be gone before this object, so it is touched only while the session still
  // lists it.
  if (tjarsession* s = jarsessionptr(); db_ && s && s->hasdatabase(db_)) db_->cleartemporarytables("");
}

bool tmysqltemptable::loadvalues(const std::vector<std::string>& values) {
  if (!db_ || !made_) return false;
  std::vector<std::string> script = {"LOCK TABLES " + quoteidentifier(tablename) + " WRITE;"};
  // IGNORE: a value given twice must not cost the other 99 of its batch.
  const std::string head = "INSERT IGNORE INTO " + quoteidentifier(tablename) + "  VALUES";
  // 250 values give INSERTs of 100, 100 and 50 rows. A full batch ends without a comma; a part
  // batch ends with one, which the semicolon overwrites. An empty list only locks and unlocks the
  // table.
  std::string line;
  size_t inthis = 0;
  for (const auto& v : values) {
    if (inthis == 0) line = head;
    line += "(\"" + escapesqlvalue(v) + "\")";
    if (++inthis == 100) {
      script.push_back(line + ";");
      inthis = 0;
    } else {
      line += ",";
    }
  }
  if (inthis > 0) {
    line.back() = ';';
    script.push_back(line);
  }
  script.push_back("UNLOCK TABLES;");
  if (runclean(*worktable, script, fmt::format("__TMP{}{}", nowhhmmss(false), randombelow(10000)))) return true;
  // The script's table lock must not outlive it on the shared link: every
  // other table is refused while it is held.
  try {
    worktable->ExecSQL("UNLOCK TABLES", false);
  } catch (const std::exception&) {
    // A link that cannot unlock is a lost one, and its locks went with it.
  }
  return false;
}

// Needs a table made with a LookId layout. The result is empty for a null source, a field number
// out of range or a name that quoteident returns empty.
std::string tmysqltemptable::makesql(tmysqljartable* source, int fieldno) {
  if (!source || fieldno < 0 || static_cast<size_t>(fieldno) >= source->fieldnames.size()) return {};
  std::string src = jarimpl::quoteident(source->tablename);
  std::string column = jarimpl::quoteident(source->fieldnames[static_cast<size_t>(fieldno)]);
  if (src.empty() || column.empty()) return {};
  std::string tmp = quoteidentifier(tablename);
  return "select " + src + ".* from  " + src + " JOIN " + tmp + " ON " + src + "." + column + " = " + tmp + ".LookID";
}

// The loaded values act as LIKE patterns: with A% and AB% loaded, a source row holding ABC comes
// back twice. Unlike makesql, the result also carries the LookId column.
std::string tmysqltemptable::makelikesql(tmysqljartable* source, int fieldno) {
  if (!source || fieldno < 0 || fieldno >= source->numberoffields() ||
      static_cast<size_t>(fieldno) >= source->fieldnames.size())
    return {};
  std::string src = jarimpl::quoteident(source->tablename);
  std::string column = jarimpl::quoteident(source->fieldnames[static_cast<size_t>(fieldno)]);
  if (src.empty() || column.empty()) return {};
  std::string tmp = quoteidentifier(tablename);
  return "select * from  " + src + " JOIN " + tmp + " ON " + src + "." + column + " LIKE " + tmp + ".LookID";
}

namespace {

// The settings layout is read through the work table's loaded rows; load
// them on first use.
void loadonce(tmysqljartable& work, tMysqlJardatabase* db) {
  if (work.TableOpen || !db) return;
  work.refreshonfind = false;
  work.open(db->databasename, work.tablename, 0);
}

}  // namespace

treadanswer tmysqltemptable::readid(const std::string& id, std::string& value) {
  const treadanswer read = jarownread([&] {
    loadonce(*worktable, db_);
    worktable->setkeys(uppercasestr(id));
    // A found key counts only when the row's own Id equals the asked one, apart from case.
    return worktable->findkey() && sametextignorecase(worktable->getfield(0), id);
  });
  if (read == treadanswer::found) value = worktable->getfield(1);
  return read;
}

std::string tmysqltemptable::findid(const std::string& id, const std::string& defaultval) {
  std::string result;
  return readid(id, result) == treadanswer::found ? result : defaultval;
}

bool tmysqltemptable::setid(const std::string& id, const std::string& value) {
  std::string old;
  const treadanswer read = readid(uppercasestr(id), old);
  // A row that could not be read is neither updated nor added over.
  if (read == treadanswer::notread) return false;
  const bool exists = read == treadanswer::found;
  bool written = false;
  // True updates the existing row, false adds a new one.
  if (worktable->setupdatemode(exists)) {
    worktable->putfield(0, id);
    worktable->putfield(1, value);
    written = worktable->writerecord();
  }
  // The flush stands first so that it runs even when the write was refused.
  return worktable->forceflush() && written;
}

std::string tmysqltemptable::currentlookid() { return worktable->getfield(0); }

void tmysqltemptable::cleartemptables(tMysqlJardatabase* db) {
  if (!db) return;
  const TDateTime now = Now();
  // Date values count days, so 0.5 means twelve hours between checks of one database.
  if (now - db->lasttmpchecktime <= 0.5) return;
  std::vector<std::string> names;
  // Not read: nothing is dropped, and the next check comes as planned.
  if (readcame(db->gettablenamelist(&names))) {
    // On 10 March 2024 this is 240309: tables of that day or earlier go, those named __TMP240310
    // stay, so today's tables are left to their users.
    const std::string yesterday = getyymmdd(now - 1);
    for (const auto& n : names) {
      if (n.size() >= 5 && sametextignorecase(n.substr(0, 5), "__TMP") && n.substr(5, 6) <= yesterday) db->Droptable(n);
    }
  }
  db->lasttmpchecktime = now;
}

}  // namespace brevanth
