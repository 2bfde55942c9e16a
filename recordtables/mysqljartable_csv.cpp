// tmysqljartable: the table's rows to and from CSV files.
#include <string>

#include "foundation/conversions.h"
#include "foundation/delimited.h"
#include "foundation/textfiles.h"
#include "platform/db/clientdataset.h"
#include "platform/db/connection.h"
#include "platform/paths.h"
#include "recordtables/mysqljartable.h"
#include "recordtables/mysqljartable_internals.h"

namespace brevanth {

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

}  // namespace brevanth
