// tmysqljartable: SQL dumps of a table (ExportSQL, import and sync scripts)
// and running them back in.
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/delimited.h"
#include "foundation/encodings.h"
#include "foundation/qvrlib.h"
#include "foundation/textfiles.h"
#include "platform/asciicase.h"
#include "platform/codepage.h"
#include "platform/db/clientdataset.h"
#include "platform/db/dbx.h"
#include "platform/db/zeos.h"
#include "platform/sqlidentifier.h"
#include "recordtables/jarsession.h"
#include "recordtables/mysqljartable.h"
#include "recordtables/mysqljartable_internals.h"
#include "recordtables/mysqljartable_support.h"

namespace brevanth {

namespace {

// Header lines 1 to 10 of every dump and import script.
std::vector<std::string> dumpheader(const std::string& dbname) {
  // The comment line stays one line whatever the name holds.
  std::string shown = quoteidentifier(dbname);
  for (char& c : shown)
    if (c == '\r' || c == '\n') c = ' ';
  return {"",
          "-- Pellacott Design SQL Export File",
          "-- ********************************",
          "",
          "-- Database: " + shown + " " + jarsupport::nowdatetimetext(),
          "",
          "SET SQL_MODE=\"NO_AUTO_VALUE_ON_ZERO\";",
          "",
          "USE " + quoteidentifier(dbname) + ";",
          ""};
}

void datahead(std::vector<std::string>& lines, const std::string& table) {
  lines.push_back("-- ");
  lines.push_back("-- Dumping data for table `" + table + "`");
  lines.push_back("-- ");
  lines.push_back("");
}

std::string statementhead(const std::string& action, const std::string& table,
                          const std::vector<std::string>& columns) {
  std::string line = action + quoteidentifier(table) + " (";
  for (size_t i = 0; i < columns.size(); ++i) {
    if (i) line += ",";
    line += quoteidentifier(columns[i]);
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

}  // namespace

void tmysqljartable::ExportSQL(const std::string& matchtext, const std::string& filename) {
  const std::string dbname = jarimpl::serverdatabasename(*this);
  std::vector<std::string> lines = dumpheader(dbname);
  const std::string table = jarimpl::quoteident(tablename);
  size_t charsetline = 0;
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
      // A name is written as the server quotes it, so a backquote in it
      // cannot end the name and add statements to the dump.
      const std::string column = quoteidentifier(field);
      std::string line = "  " + column + " " + type;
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
      if (key == "PRI") primary.push_back(column);
      if (key == "MUL") keys.push_back("  KEY " + column + " (" + column + "),");
    }
    // One PRIMARY KEY line, whatever the number of its columns.
    if (!primary.empty()) {
      std::string line = "  PRIMARY KEY  (";
      for (size_t i = 0; i < primary.size(); ++i) line += (i ? "," : "") + primary[i];
      lines.push_back(line + "),");
    }
    lines.insert(lines.end(), keys.begin(), keys.end());
    if (!lines.back().empty() && lines.back().back() == ',') lines.back().pop_back();
    charsetline = lines.size();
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
      std::vector<std::string> columns = jarimpl::columnsof(*this);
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
  // A table made from the dump must hold what the dump holds: rows that
  // Windows-1252 cannot hold (and so a file in UTF-8) need a table in UTF-8.
  if (charsetline) {
    for (const auto& line : lines) {
      if (LosslessForm(line) != TextForm::Ansi) {
        lines[charsetline] = ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;";
        break;
      }
    }
  }
  jarimpl::savelines(*this, lines, filename);
}

void tmysqljartable::MakeImportSQL(const std::vector<std::string>& lines, char delim, const std::string& filename,
                                   const std::string& actionword) {
  if (!scriptabletable(*this)) return;
  std::vector<std::string> out = dumpheader(jarimpl::serverdatabasename(*this));
  datahead(out, tablename);
  std::vector<std::string> columns = jarimpl::columnsof(*this);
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
  jarimpl::savelines(*this, out, filename);
}

void tmysqljartable::MakeSyncSQL(const std::string& filename, const std::string& actionword) {
  if (!scriptabletable(*this)) return;
  std::vector<std::string> out = dumpheader(jarimpl::serverdatabasename(*this));
  datahead(out, tablename);
  std::vector<std::string> errors;
  if (cds && cds->Active() && !cds->IsEmpty()) {
    out.push_back(statementhead(actionword, tablename, jarimpl::columnsof(*this)));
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
  jarimpl::savelines(*this, out, filename);
  if (!errors.empty()) {
    auto dot = filename.find_last_of('.');
    auto slash = filename.find_last_of("\\/");
    std::string base = (dot != std::string::npos && (slash == std::string::npos || dot > slash))
                           ? filename.substr(0, dot)
                           : filename;
    jarimpl::savelines(*this, errors, base + ".log");
  }
}

void tmysqljartable::ImportSQL(const std::string& filename) {
  TCustomQuery* q = jarimpl::query(*this);
  if (!q) throw EDatabaseError("Table is not active");
  // Split at ";" outside literals only: the system's own dumps hold texts with ";".
  std::vector<std::string> statements = jarsupport::splitsqlstatements(DecodeText(readfileansi(filename)));
  // Closing the rows drops what is pending: writes batched by flushcount go
  // to the server first.
  jarimpl::applypending(*this, 0, applyanswer::aside);
  if (cds) cds->Close();
  q->Close();
  const std::string remembered = q->SQLText();
  auto run = [&](const std::string& sql) {
    q->SetSQLText(sql);
    q->ExecSQL();
  };
  jarimpl::sqlmodeguard mode(jarimpl::connectionof(*this));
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
  // A script that could not be read imports nothing: that reaches the
  // caller as the import's own failures do.
  if (!loadlinesfromfile(lines, filename, tlistfailure::bycaller)) {
    jarimpl::fileerror(*this, qvrlib().lasterrortext);
    throw std::runtime_error(jarsession().jarerror->lasterror());
  }
  StringList kept;
  for (const auto& line : lines) {
    std::string t = trimstr(line);
    if (asciistartsnocase(line, "Use ") && !t.empty() && t.back() == ';') continue;
    // Left as written: turning a backslash and two quotes into one quote
    // would cut every value that ends with an escaped quote.
    kept.push_back(line);
  }
  // The import's failures reach the caller, these too.
  std::string tmpname;
  if (!jarimpl::reservescriptname(*this, "__TMP" + nowhhmmss(false), ".sql", tmpname))
    throw std::runtime_error(jarsession().jarerror->lasterror());
  if (!jarimpl::savelines(*this, kept, tmpname)) {
    erasefile(tmpname);
    throw std::runtime_error(jarsession().jarerror->lasterror());
  }
  try {
    ImportSQL(tmpname);
  } catch (...) {
    erasefile(tmpname);
    throw;
  }
  erasefile(tmpname);
}

}  // namespace brevanth
