// tmysqljartable: schema upgrade, script runs, import and export, change logs.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <fmt/format.h>

#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/delimited.h"
#include "foundation/encodings.h"
#include "foundation/folders.h"
#include "foundation/processes.h"
#include "foundation/textfiles.h"
#include "platform/codepage.h"
#include "platform/db/clientdataset.h"
#include "platform/db/dbx.h"
#include "platform/db/zeos.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "recordtables/jardatabase.h"
#include "recordtables/jarsession.h"
#include "recordtables/mysqljartable.h"
#include "recordtables/mysqljartable_internals.h"
#include "recordtables/mysqljartable_support.h"

extern char** environ;

namespace brevanth {

namespace {

using jarsupport::filenamepart;

bool fileexists(const std::string& name) { return ::access(NativePath(name).c_str(), F_OK) == 0; }

// Header lines 1 to 10 of every dump and import script.
std::vector<std::string> dumpheader(const std::string& dbname) {
  return {"",
          "-- Pellacott Design SQL Export File",
          "-- ********************************",
          "",
          "-- Database: `" + dbname + "` " + jarsupport::nowdatetimetext(),
          "",
          "SET SQL_MODE=\"NO_AUTO_VALUE_ON_ZERO\";",
          "",
          "USE `" + dbname + "`;",
          ""};
}

void datahead(std::vector<std::string>& lines, const std::string& table) {
  lines.push_back("-- ");
  lines.push_back("-- Dumping data for table `" + table + "`");
  lines.push_back("-- ");
  lines.push_back("");
}

// A name in backquotes, a backquote inside it doubled (the server's own quoting).
std::string backquoted(const std::string& name) {
  std::string r = "`";
  for (char c : name) {
    if (c == '`') r += '`';
    r += c;
  }
  return r + "`";
}

std::string statementhead(const std::string& action, const std::string& table,
                          const std::vector<std::string>& columns) {
  std::string line = action + backquoted(table) + " (";
  for (size_t i = 0; i < columns.size(); ++i) {
    if (i) line += ",";
    line += backquoted(columns[i]);
  }
  return line + ") VALUES";
}

// Scripts name the table in SQL and in comment lines: a name outside the
// identifier set could end a line and start a statement of its own.
bool scriptabletable(tmysqljartable& t) {
  if (jarsupport::isvalididentifier(t.tablename)) return true;
  jarimpl::sqlerror(t, 17, "SQL Error invalid table name " + t.tablename);
  return false;
}

// NULL stays NULL: written as '' it would come back as an empty text, or be
// refused by a number column.
std::string sqlvalue(bool isnull, const std::string& value) {
  return isnull ? std::string("NULL") : "'" + escapesqlvalue(value) + "'";
}

// The last line loses a trailing comma and ends the statement.
void finishdump(std::vector<std::string>& lines) {
  if (lines.empty()) lines.emplace_back();
  std::string& last = lines.back();
  if (!last.empty() && last.back() == ',') last.pop_back();
  if (last.empty() || last.back() != ';') last += ";";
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

// Runs argv with the file as standard input; the exit status, or -1.
int runwithinput(const std::vector<std::string>& argv, const std::string& inputfile) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, inputfile.c_str(), O_RDONLY, 0);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A value for the client's option file: in double quotes, with backslash
// and quote escaped.
std::string optionvalue(const std::string& v) {
  std::string r = "\"";
  for (char c : v) {
    if (c == '\\' || c == '"') r += '\\';
    if (c == '\n' || c == '\r') continue;
    r += c;
  }
  return r + "\"";
}

// A script may set its own SQL mode (the dumps switch strict mode off); the
// connection is shared, so it gets its own mode back when the script ends.
class sqlmodeguard {
 public:
  explicit sqlmodeguard(TCustomConnection* con) : con_(con) {
    try {
      if (con_) con_->ExecuteDirect("SET @brevanth_script_mode = @@SESSION.sql_mode");
    } catch (...) {
      con_ = nullptr;
    }
  }
  ~sqlmodeguard() {
    try {
      if (con_) con_->ExecuteDirect("SET SESSION sql_mode = @brevanth_script_mode");
    } catch (...) {
    }
  }
  sqlmodeguard(const sqlmodeguard&) = delete;
  sqlmodeguard& operator=(const sqlmodeguard&) = delete;

 private:
  TCustomConnection* con_;
};

}  // namespace

// ---- schema ----

void tmysqljartable::CreateTable(tMysqlJardatabase* db, const std::string& createtext) {
  std::vector<std::string> script = {createtext, "ENGINE=InnoDB", "ROW_FORMAT=DEFAULT;"};
  const std::string hhmmss = nowhhmmss(false);
  std::string filename = jarimpl::scriptname("__TMP" + hhmmss + "table_create", ".sql");
  const bool built = !jarimpl::query(*this);
  const std::string savedopensql = opensql;
  const int32_t savedlimit = limitcount;
  if (!built) {
    cancelupdates();
  } else {
    buildcomponents(db, "_New" + hhmmss);
  }
  if (!mysqldb) mysqldb = db;
  jarimpl::savescript(script, filename);
  runsqlfromfile(filename, false);
  erasefile(filename);
  if (built) {
    // Components made only to run the script go again, so the open that
    // follows builds its SELECT with the caller's limit and index.
    jarimpl::freecomponents(*this);
    opensql = savedopensql;
    limitcount = savedlimit;
  }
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
  std::vector<std::string> script = {"USE `" + jarimpl::serverdatabasename(t) + "`;"};
  script.insert(script.end(), changes.begin(), changes.end());
  for (const auto& line : script) jarsession().log(line);
  std::string filename = jarimpl::scriptname("__tmp" + getyymmdd(0) + nowhhmmss(false), ".sql");
  jarimpl::savescript(script, filename);
  t.runsqlfromfile(filename, false);
  erasefile(filename);
  return true;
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
    } else if (changeflag && jarsupport::containsignorecase(d.def, "AFTER `")) {
      std::string before = at > 0 ? fieldnames[static_cast<size_t>(at - 1)] : std::string();
      if (!before.empty() && !jarsupport::containsignorecase(d.def, before)) {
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
  runupgrade(*this, {"ALTER TABLE " + table + " ADD INDEX " + index + " (" + column + ");"});
  return true;
}

// ---- scripts ----

bool tmysqljartable::runsqlfromfile(const std::string& filename, bool /*restore*/) {
  if (!fileexists(filename)) return true;
  StringList lines;
  if (jarimpl::hasutf8bom(filename)) {
    loadlistfromfile(lines, filename);
  } else {
    loadlinesfromfile(lines, filename);
  }
  sqlmodeguard mode(jarimpl::connectionof(*this));
  std::string statement, head;
  bool dedouble = false;
  size_t count = 0;
  auto execute = [&](const std::string& sql) {
    if (!trimstr(sql).empty()) ExecSQL(sql, false);
  };
  for (std::string line : lines) {
    std::string trimmed = trimstr(line);
    // Lines are joined with blanks, so a comment line would swallow the rest
    // of its statement.
    if (trimmed == "--" || trimmed.rfind("-- ", 0) == 0 || trimmed.rfind("#", 0) == 0) continue;
    if (jarsupport::startsignorecase(line, "REPLACE ")) {
      if (line.find("''") != std::string::npos) dedouble = true;
      for (char& c : line)
        if (c == '\'') c = '`';
      head = line;
    } else if (dedouble) {
      std::string out;
      for (size_t i = 0; i < line.size(); ++i) {
        out += line[i];
        if (line[i] == '\'' && i + 1 < line.size() && line[i + 1] == '\'') ++i;
      }
      line = out;
    }
    statement += " " + line;
    ++count;
    if (count % 100 == 0 && statement.size() > 100000 && !head.empty() && !statement.empty() &&
        statement.back() == ',') {
      statement.back() = ';';
      execute(statement);
      statement = head + " ";
    }
    std::string st = trimstr(statement);
    if (!st.empty() && st.back() == ';') {
      execute(statement);
      statement.clear();
    }
  }
  execute(statement);
  return true;
}

bool tmysqljartable::runsqlfromcommand(const std::string& filename) {
  if (!mysqldb) return true;
  std::string client = FindOnPath("mariadb");
  if (client.empty()) client = FindOnPath("mysql");
  if (client.empty()) {
    jarsession().log("runsqlfromcommand: no mariadb or mysql client on PATH");
    return true;
  }
  std::string port;
  if (mysqldb->UsingZeos && mysqldb->ZConnection) {
    if (mysqldb->ZConnection->Port > 0) port = std::to_string(mysqldb->ZConnection->Port);
  } else if (mysqldb->connection) {
    port = mysqldb->connection->ParamValue("port");
  }
  // The password reaches the client only through an option file that no one
  // else can read, removed after the run.
  std::string optfile = jarimpl::scriptname(
      fmt::format("__TMP{}{}{:04}", getyymmdd(0), nowhhmmss(false), static_cast<int>(in_->rng() % 9999)), ".cnf");
  int fd = ::open(NativePath(optfile).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) {
    jarsession().log("runsqlfromcommand: cannot write the option file " + optfile);
    return true;
  }
  std::string options = "[client]\nhost=" + optionvalue(mysqldb->ahostname) +
                        "\nuser=" + optionvalue(mysqldb->ausername) +
                        "\npassword=" + optionvalue(mysqldb->apassword) + "\n";
  if (!port.empty() && strtointsafe(port) > 0) options += "port=" + std::to_string(strtointsafe(port)) + "\n";
  options += "[mysql]\ndatabase=" + optionvalue(jarimpl::serverdatabasename(*this)) + "\n";
  bool written = ::write(fd, options.data(), options.size()) == static_cast<ssize_t>(options.size());
  ::close(fd);
  if (written) {
    // The script is the system's 8-bit text unless it says otherwise; read
    // as UTF-8 every accented letter would arrive as "?".
    const std::string charset = jarimpl::hasutf8bom(filename) ? "utf8mb4" : "latin1";
    int rc = runwithinput({client, "--defaults-extra-file=" + NativePath(optfile), "--batch",
                           "--default-character-set=" + charset},
                          NativePath(filename));
    if (rc != 0) jarsession().log(fmt::format("runsqlfromcommand: the client ended with {} for {}", rc, filename));
  }
  ::unlink(NativePath(optfile).c_str());
  return true;
}

// ---- export and import ----

void tmysqljartable::ExportSQL(const std::string& matchtext, const std::string& filename) {
  const std::string dbname = jarimpl::serverdatabasename(*this);
  std::vector<std::string> lines = dumpheader(dbname);
  const std::string table = jarimpl::quoteident(tablename);
  if (!table.empty() && runsql("SHOW COLUMNS FROM " + table)) {
    lines.push_back("CREATE TABLE IF NOT EXISTS " + table + " (");
    std::vector<std::string> keys;
    std::vector<std::string> primary;
    for (cds->First(); !cds->Eof(); cds->Next()) {
      std::string field = cds->FieldByName("Field").AsString();
      std::string type = cds->FieldByName("Type").AsString();
      std::string null = cds->FieldByName("Null").AsString();
      TField& def = cds->FieldByName("Default");
      std::string extra = cds->FindField("Extra") ? cds->FieldByName("Extra").AsString() : "";
      std::string key = cds->FieldByName("Key").AsString();
      std::string line = "  `" + field + "` " + type;
      if (null != "NO") {
        line += " default NULL,";
      } else if (def.IsNull()) {
        // NOT NULL without a default (an auto-increment key, say).
        line += " NOT NULL" + (extra.empty() ? std::string() : " " + extra) + ",";
      } else {
        std::string value = def.AsString();
        // A function default (current_timestamp()) stays a function, not a text.
        bool function = value.size() > 2 && value.compare(value.size() - 2, 2, "()") == 0 &&
                        value.find_first_of("'\"\\ ") == std::string::npos;
        line += " NOT NULL default " + (function ? value : "'" + escapesqlvalue(value) + "'") + ",";
      }
      lines.push_back(line);
      if (key == "PRI") primary.push_back("`" + field + "`");
      if (key == "MUL") keys.push_back("  KEY `" + field + "` (`" + field + "`),");
    }
    // One PRIMARY KEY line, whatever the number of its columns.
    if (!primary.empty()) {
      std::string line = "  PRIMARY KEY  (";
      for (size_t i = 0; i < primary.size(); ++i) line += (i ? "," : "") + primary[i];
      lines.push_back(line + "),");
    }
    lines.insert(lines.end(), keys.begin(), keys.end());
    if (!lines.back().empty() && lines.back().back() == ',') lines.back().pop_back();
    lines.push_back(") ENGINE=InnoDB DEFAULT CHARSET=latin1;");
    lines.push_back("");
  }
  if (!table.empty() && runsql("SELECT * FROM " + table + " WHERE 1>1")) {
    std::string sql = "SELECT * FROM " + table;
    if (!trimstr(matchtext).empty()) {
      std::string where;
      std::string pattern = "\"%" + mysqllikeescape(matchtext) + "%\"";
      for (const auto& d : cds->FieldDefs()) {
        if (d.DataType != ftString && d.DataType != ftMemo) continue;
        std::string column = jarimpl::quoteident(d.Name);
        if (column.empty()) continue;
        where += (where.empty() ? " WHERE " : " OR ") + column + " LIKE " + pattern;
      }
      sql += where.empty() ? " WHERE 1>1" : where;
    }
    repeatlastsql = true;
    if (runsql(sql)) {
      datahead(lines, tablename);
      std::vector<std::string> columns = columnsof(*this);
      if (!cds->IsEmpty()) lines.push_back(statementhead("INSERT INTO ", tablename, columns));
      const int n = cds->RecordCount();
      int row = 0;
      for (cds->First(); !cds->Eof(); cds->Next()) {
        std::string line = "(";
        for (int i = 0; i < cds->FieldCount(); ++i) {
          TField& f = cds->Fields(i);
          line += (i ? "," : "") + sqlvalue(f.IsNull(), f.AsString());
        }
        line += ++row == n ? ");" : "),";
        lines.push_back(line);
      }
    }
  }
  finishdump(lines);
  savelisttofile(lines, filename);
}

void tmysqljartable::MakeImportSQL(const std::vector<std::string>& lines, char delim, const std::string& filename,
                                   const std::string& actionword) {
  if (!scriptabletable(*this)) return;
  std::vector<std::string> out = dumpheader(jarimpl::serverdatabasename(*this));
  datahead(out, tablename);
  std::vector<std::string> columns = columnsof(*this);
  size_t inthis = 0;
  for (size_t r = 0; r < lines.size(); ++r) {
    if (inthis == 0) out.push_back(statementhead(actionword, tablename, columns));
    StringList fields;
    splitdelimited(lines[r], fields, delim);
    std::string line = "(";
    for (size_t i = 0; i < columns.size(); ++i) {
      line += (i ? "," : "") + sqlvalue(false, getlistitem(fields, static_cast<int>(i)));
    }
    ++inthis;
    if (inthis == 1001) {
      line += ");";
      inthis = 0;
    } else {
      line += "),";
    }
    out.push_back(line);
  }
  finishdump(out);
  savelisttofile(out, filename);
}

void tmysqljartable::MakeSyncSQL(const std::string& filename, const std::string& actionword) {
  if (!scriptabletable(*this)) return;
  std::vector<std::string> out = dumpheader(jarimpl::serverdatabasename(*this));
  datahead(out, tablename);
  std::vector<std::string> errors;
  if (cds && cds->Active() && !cds->IsEmpty()) {
    out.push_back(statementhead(actionword, tablename, columnsof(*this)));
    int row = 0;
    std::string lastline;
    for (cds->First(); !cds->Eof(); cds->Next(), ++row) {
      try {
        std::string line = "(";
        for (int i = 0; i < cds->FieldCount(); ++i) {
          TField& f = cds->Fields(i);
          line += (i ? "," : "") + sqlvalue(f.IsNull(), f.AsString());
        }
        line += "),";
        out.push_back(line);
        lastline = line;
      } catch (const std::exception& e) {
        errors.push_back(inttostrpadded(row, 6) + " " + e.what() + " after " + lastline);
      }
    }
  }
  finishdump(out);
  savelisttofile(out, filename);
  if (!errors.empty()) {
    auto dot = filename.find_last_of('.');
    auto slash = filename.find_last_of("\\/");
    std::string base = (dot != std::string::npos && (slash == std::string::npos || dot > slash))
                           ? filename.substr(0, dot)
                           : filename;
    savelisttofile(errors, base + ".log");
  }
}

void tmysqljartable::ImportSQL(const std::string& filename) {
  TCustomQuery* q = jarimpl::query(*this);
  if (!q) throw EDatabaseError("Table is not active");
  // Split at ";" outside literals only: the system's own dumps hold texts with ";".
  std::vector<std::string> statements = jarsupport::splitsqlstatements(AnsiToUtf8(readfileansi(filename)));
  // Closing the rows drops what is pending: writes batched by flushcount go
  // to the server first.
  forceflush();
  if (cds) cds->Close();
  q->Close();
  const std::string remembered = q->SQLText();
  auto run = [&](const std::string& sql) {
    q->SetSQLText(sql);
    q->ExecSQL();
  };
  sqlmodeguard mode(jarimpl::connectionof(*this));
  auto restore = [&]() {
    q->SetSQLText(remembered);
    if (!remembered.empty() && cds) {
      try {
        cds->Open();
        lastreloadtime = Now();
      } catch (const std::exception& e) {
        jarimpl::sqlerror(*this, 17, std::string("SQL Error ") + e.what());
      }
    }
  };
  try {
    for (const auto& s : statements) {
      updatelogging(s, false);
      run(s);
    }
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

void tmysqljartable::ImportSQLwithoutUses(const std::string& filename) {
  StringList lines;
  loadlinesfromfile(lines, filename);
  StringList kept;
  for (const auto& line : lines) {
    std::string t = trimstr(line);
    if (jarsupport::startsignorecase(line, "Use ") && !t.empty() && t.back() == ';') continue;
    // Left as written: turning a backslash and two quotes into one quote
    // would cut every value that ends with an escaped quote.
    kept.push_back(line);
  }
  std::string tmpname = jarimpl::scriptname("__TMP" + nowhhmmss(false), ".sql");
  savelisttofile(kept, tmpname);
  try {
    ImportSQL(tmpname);
  } catch (...) {
    erasefile(tmpname);
    throw;
  }
  erasefile(tmpname);
}

void tmysqljartable::SaveToCsv(const std::string& filename, char quotechar, char separator, bool header) {
  StringList lines;
  if (!cds || !cds->Active()) {
    savelisttofile(lines, filename);
    return;
  }
  auto quoted = [&](const std::string& v) {
    std::string r(1, quotechar);
    for (char c : v) {
      // A quote inside a value is doubled, so the file reads back.
      if (c == quotechar) r += quotechar;
      r += c;
    }
    return r + quotechar;
  };
  if (header) {
    std::string line;
    for (const auto& d : cds->FieldDefs()) appenddelimitedfield(line, quoted(d.Name), separator);
    lines.push_back(line);
  }
  for (cds->First(); !cds->Eof(); cds->Next()) {
    std::string line;
    for (int i = 0; i < cds->FieldCount(); ++i) {
      TField& f = cds->Fields(i);
      if (i) line += separator;
      switch (f.DataType()) {
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftFloat:
        case ftBCD:
          line += f.AsString();
          break;
        default:
          line += quoted(f.AsString());
      }
    }
    lines.push_back(line);
  }
  savelisttofile(lines, filename);
}

void tmysqljartable::LoadfromCSV(const std::string& filename, char mode) {
  StringList lines;
  loadlinesfromfile(lines, filename);
  if (lines.empty()) return;
  char delim = 0;
  detectdelimiter(lines, delim);
  if (delim != '\t' && delim != ',' && delim != ';') delim = ',';
  StringList kept;
  kept.push_back(lines[0]);
  for (size_t i = 1; i < lines.size(); ++i)
    if (!lines[i].empty()) kept.push_back(lines[i]);
  if (kept.size() != lines.size()) savelisttofile(kept, filename);
  std::string word = mode == 'G' ? "IGNORE" : mode == 'R' ? "REPLACE" : "";
  const std::string table = jarimpl::quoteident(tablename);
  TCustomConnection* con = jarimpl::connectionof(*this);
  if (table.empty() || !con) {
    jarimpl::sqlerror(*this, 17, "SQL Error LoadfromCSV needs an open table");
    return;
  }
  // The file is the system's 8-bit text, and a backslash in it is data. The
  // statement names the file as it is opened here: the server asks for it by
  // that name, and only that name is let through.
  const std::string path = NativePath(filename);
  std::string sql = "LOAD DATA LOCAL INFILE '" + escapesqlvalue(path) + "' " + word + " INTO TABLE " + table +
                    " CHARACTER SET latin1 FIELDS TERMINATED BY '" + escapesqlvalue(std::string(1, delim)) +
                    "' ENCLOSED BY '\"' ESCAPED BY '' LINES TERMINATED BY '\\r\\n' IGNORE 1 ROWS";
  updatelogging(sql, false);
  try {
    con->ExecuteWithLocalInfile(sql, path);
  } catch (const std::exception& e) {
    jarimpl::sqlerror(*this, 17, std::string("SQL Error ") + e.what());
  }
}

// ---- change logs ----

void tmysqljartable::setforlogging() {
  if (!changeloglist) changeloglist = new std::vector<std::string>();
  logging = true;
  if (!dsp) return;
  dsp->BeforeUpdateRecord = [this](TDataSetProvider&, const std::vector<TDeltaRecord>& delta, size_t,
                                   bool&) {
    if (!logging || !changeloglist) return;
    std::vector<std::string> block;
    std::vector<std::string> names = columnsof(*this);
    for (const auto& rec : delta) {
      const char* letter = rec.UpdateKind == ukModify ? "M" : rec.UpdateKind == ukInsert ? "I" : "D";
      const auto& values = rec.UpdateKind == ukDelete ? rec.OldValues : rec.NewValues;
      for (size_t i = 0; i < values.size() && i < names.size(); ++i) {
        if (!values[i].has_value()) continue;
        if (rec.UpdateKind == ukModify && i < rec.Changed.size() && !rec.Changed[i]) continue;
        std::string line;
        appenddelimitedfield(line, letter, ';');
        appenddelimitedfield(line, names[i], ';');
        appenddelimitedfield(line, *values[i], ';');
        block.push_back(line);
      }
    }
    if (block.empty()) return;
    changeloglist->push_back(">>" + log_user + ";" + log_func + ";" + jarsupport::nowdatetimetext() + ";" +
                             tablename);
    changeloglist->insert(changeloglist->end(), block.begin(), block.end());
    changeloglist->push_back("<<");
    if (static_cast<int32_t>(changeloglist->size()) > changeloglistflushsize) savelogging();
  };
}

void tmysqljartable::setlogging(const std::string& user, const std::string& func) {
  log_user = user;
  log_func = func;
  setforlogging();
}

void tmysqljartable::savelogging() {
  if (!logging || !changeloglist || changeloglist->empty()) return;
  if (mysqldb) {
    if (mysqldb->logchangesfolder.empty()) mysqldb->setlogchangesfolder();
    if (!mysqldb->logchangesfolder.empty())
      appendlisttofile(*changeloglist, mysqldb->logchangesfolder + filenamepart(tablename) + ".log");
  }
  changeloglist->clear();
}

void tmysqljartable::closelogging() {
  savelogging();
  if (logging) {
    delete changeloglist;
    changeloglist = nullptr;
  }
}

void tmysqljartable::Quicklog(const std::string& text) {
  std::string line;
  try {
    line = jarsupport::nowdatetimetext() + " " + getlocalip() + " " + tablename + " " + text;
  } catch (...) {
    line = jarsupport::nowdatetimetext() + " " + getlocalip() + " ";
  }
  Quickloglist({line});
}

void tmysqljartable::Quickloglist(const std::vector<std::string>& lines) {
  if (!mysqldb) return;
  if (mysqldb->logchangesfolder.empty()) mysqldb->setlogchangesfolder();
  if (mysqldb->logchangesfolder.empty()) return;
  appendlisttofile(lines, mysqldb->logchangesfolder + todaydd() + "MySQL.log");
}

}  // namespace brevanth
