/*
 * Writes values into SQL text in the dialect of the connection, which onsqlite finds by following
 * the client dataset through its provider. Job numbers are instead checked and rewritten as plain
 * numbers. Nothing here runs a statement or keeps state.
 */
#include "orderdb/sqlliteral.h"

#include "foundation/conversions.h"
#include "foundation/encodings.h"
#include "platform/db/clientdataset.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace brevanth {

bool onsqlite(const TClientDataSet* cds) {
  // A gap anywhere in the chain counts as not SQLite, so the value gets the MariaDB form.
  if (!cds || !cds->Provider() || !cds->Provider()->DataSet) return false;
  const TCustomConnection* con = cds->Provider()->DataSet->ConnectionBase();
  return con && con->IsSQLite();
}

namespace {

std::string sqlitequoted(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

}  // namespace

std::string sqlliteral(const TClientDataSet* cds, std::string_view value) {
  if (onsqlite(cds)) return sqlitequoted(value);
  return "\"" + mysqlescape(value) + "\"";
}

bool jobnumbertext(const std::string& entry, std::string& number) {
  const std::string t = trimstr(entry);
  // A lone sign keeps i at 0 and then fails the digit test; an empty text fails on the next line.
  size_t i = (t.size() > 1 && (t[0] == '-' || t[0] == '+')) ? 1 : 0;
  if (i == t.size() || t.size() > 19) return false;
  for (size_t k = i; k < t.size(); ++k)
    if (t[k] < '0' || t[k] > '9') return false;
  // Converting there and back drops a plus sign and leading zeros: "+007" becomes "7".
  number = int64tostrsafe(strtoint64safe(t));
  return true;
}

std::vector<std::string> validjobnumbers(const std::vector<std::string>& entries, std::vector<std::string>& rejected) {
  std::vector<std::string> numbers;
  for (const std::string& entry : entries) {
    std::string number;
    if (jobnumbertext(entry, number))
      numbers.push_back(number);
    else
      rejected.push_back(entry);
  }
  return numbers;
}

std::string sqllikeliteral(const TClientDataSet* cds, std::string_view before, std::string_view value,
                           std::string_view after) {
  if (onsqlite(cds)) {
    // SQLite's LIKE has no escape character unless the statement names one;
    // the backslash is named here so that "%" and "_" stay literal.
    std::string pattern;
    for (char c : value) {
      if (c == '\\' || c == '%' || c == '_') pattern += '\\';
      pattern += c;
    }
    // With value "5%" and after "%", the pattern is 5\%%, which finds texts beginning with "5%".
    return sqlitequoted(std::string(before) + pattern + std::string(after)) + " ESCAPE '\\'";
  }
  return "\"" + std::string(before) + mysqllikeescape(value) + std::string(after) + "\"";
}

}  // namespace brevanth
