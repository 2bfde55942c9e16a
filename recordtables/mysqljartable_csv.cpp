// tmysqljartable: the table's rows to and from CSV files.
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/delimited.h"
#include "foundation/qvrlib.h"
#include "foundation/textfiles.h"
#include "platform/codepage.h"
#include "platform/db/clientdataset.h"
#include "platform/db/connection.h"
#include "platform/paths.h"
#include "recordtables/mysqljartable.h"
#include "recordtables/mysqljartable_internals.h"

namespace brevanth {

namespace {

// The text without the empty lines that lie outside quoted values: a blank
// line between records is no row, while one inside a quoted value is data.
// The first line (the header) is kept as it is.
std::string dropblankrecords(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  bool quoted = false;
  bool linestart = false;  // just after a line end outside quotes (not for the first line)
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!quoted && linestart && (c == '\r' || c == '\n')) {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      continue;
    }
    out += c;
    if (c == '"') quoted = !quoted;
    linestart = !quoted && (c == '\n' || (c == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')));
  }
  return out;
}

// The line end the file's records end with: that of its first line, "\r\n"
// (the system's own files) or "\n" (a file written on Linux, which the
// server would otherwise read as one record, the header, and load nothing).
std::string_view fileslineend(const std::string& text) {
  const size_t at = text.find('\n');
  return at != std::string::npos && (at == 0 || text[at - 1] != '\r') ? "\n" : "\r\n";
}

// The text without the records whose number of fields differs from the
// header's, split as the server's load below splits them: records end at
// `lineend` and fields at `delim`; a field starting with a double quote runs
// to a quote followed by `delim`, `lineend` or the end (a doubled quote is
// one, line ends are data), and a quote elsewhere is data. Blank records
// stay for dropblankrecords. `unfit` gets the records left out.
std::string dropunfitrecords(const std::string& text, char delim, std::string_view lineend,
                             std::vector<tcsvunfitrow>& unfit) {
  const size_t n = text.size();
  auto endsat = [&](size_t at) { return std::string_view(text).substr(at, lineend.size()) == lineend; };
  std::string out;
  out.reserve(n);
  int32_t line = 1;
  int32_t headerfields = -1;
  for (size_t begin = 0; begin < n;) {
    size_t at = begin;
    int32_t fields = 1;
    bool recordend = false;
    while (at < n && !recordend) {
      if (text[at] == '"') {
        // Enclosed: only a closing quote ends the field.
        for (++at;; ++at) {
          if (at >= n) break;
          if (text[at] != '"') continue;
          if (at + 1 < n && text[at + 1] == '"') {
            ++at;
          } else if (at + 1 >= n) {
            at = n;
            break;
          } else if (text[at + 1] == delim) {
            at += 2;
            ++fields;
            break;
          } else if (endsat(at + 1)) {
            at += 1 + lineend.size();
            recordend = true;
            break;
          }
        }
        continue;
      }
      for (;; ++at) {
        if (at >= n) break;
        if (text[at] == delim) {
          ++at;
          ++fields;
          break;
        }
        if (endsat(at)) {
          at += lineend.size();
          recordend = true;
          break;
        }
      }
    }
    const std::string_view record(text.data() + begin, at - begin);
    const bool blank = record.find_first_not_of("\r\n") == std::string_view::npos;
    if (headerfields < 0) headerfields = fields;
    if (blank || fields == headerfields)
      out.append(record);
    else
      unfit.push_back({line, fields, headerfields});
    for (size_t i = 0; i < record.size(); ++i)
      if (record[i] == '\n' || (record[i] == '\r' && (i + 1 >= record.size() || record[i + 1] != '\n'))) ++line;
    begin = at;
  }
  return out;
}

}  // namespace

void tmysqljartable::SaveToCsv(const std::string& filename, char quotechar, char separator, bool header) {
  StringList lines;
  if (!cds || !cds->Active()) {
    jarimpl::savelines(*this, lines, filename);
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
  jarimpl::savelines(*this, lines, filename);
}

void tmysqljartable::LoadfromCSV(const std::string& filename, char mode, std::vector<tcsvunfitrow>* unfit) {
  if (unfit) unfit->clear();
  const std::string path = ResolveNoCase(filename);
  std::string bytes;
  try {
    bytes = readfileansiifexists(path);
  } catch (const std::exception& e) {
    jarimpl::fileerror(*this, std::string("cannot read ") + e.what());
    return;
  }
  if (bytes.empty()) return;
  const std::string table = jarimpl::quoteident(tablename);
  TCustomConnection* con = jarimpl::connectionof(*this);
  if (table.empty() || !con) {
    jarimpl::sqlerror(*this, 17, "SQL Error LoadfromCSV needs an open table");
    return;
  }
  // The server reads the file in the form the system's readers take it in.
  const TextForm form = DetectTextForm(bytes);
  std::string text = bytes;
  if (form == TextForm::Utf16LE || form == TextForm::Utf16BE)
    text = EncodeText(DecodeText(bytes, form), TextForm::Utf8Bom);
  const std::string charset = form == TextForm::Ansi ? "latin1" : "utf8mb4";
  // The separator from the first lines.
  StringList lines;
  const std::string start = DecodeText(text).substr(0, 4096);
  for (size_t from = 0; from < start.size();) {
    size_t end = start.find_first_of("\r\n", from);
    if (end == std::string::npos) end = start.size();
    lines.push_back(start.substr(from, end - from));
    from = start.find_first_not_of("\r\n", end);
    if (from == std::string::npos) break;
  }
  char delim = 0;
  detectdelimiter(lines, delim);
  if (delim != '\t' && delim != ',' && delim != ';') delim = ',';
  const std::string_view lineend = fileslineend(text);
  if (unfit) text = dropunfitrecords(text, delim, lineend, *unfit);
  // Blank lines between records would load as rows of empty fields; they are
  // left out of a copy, so the caller's file stays as it was.
  text = dropblankrecords(text);
  std::string loadpath = NativePath(path);
  std::string copy;
  if (text != bytes) {
    if (!jarimpl::reservescriptname(*this, "__TMP" + nowhhmmss(false) + "load", ".csv", copy)) return;
    if (!savebytestofile(text, copy)) {
      jarimpl::fileerror(*this, "cannot write " + copy + ": " + ioresultmessage(qvrlib().lasterrorcode));
      erasefile(copy);
      return;
    }
    loadpath = NativePath(copy);
  }
  std::string word = mode == 'G' ? "IGNORE" : mode == 'R' ? "REPLACE" : "";
  // A backslash in the file is data. The statement names the file as it is
  // opened here: the server asks for it by that name, and only that name is
  // let through.
  std::string sql = "LOAD DATA LOCAL INFILE '" + escapesqlvalue(loadpath) + "' " + word + " INTO TABLE " + table +
                    " CHARACTER SET " + charset + " FIELDS TERMINATED BY '" + escapesqlvalue(std::string(1, delim)) +
                    "' ENCLOSED BY '\"' ESCAPED BY '' LINES TERMINATED BY '" + (lineend == "\n" ? "\\n" : "\\r\\n") +
                    "' IGNORE 1 ROWS";
  updatelogging(sql, false);
  try {
    con->ExecuteWithLocalInfile(sql, loadpath);
  } catch (const std::exception& e) {
    jarimpl::sqlerror(*this, 17, std::string("SQL Error ") + e.what());
  }
  if (!copy.empty()) erasefile(copy);
}

}  // namespace brevanth
