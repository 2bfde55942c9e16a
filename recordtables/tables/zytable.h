// What every business table class shares.
//
// Each table of the business database has a class "tzy" + table, derived from
// tmysqljartable, holding its current row in a row record `d`. A table the
// system creates composes its CREATE TABLE text with the column routines
// below: each appends "`name` <type>," (the name through quoteidentifier)
// so the key clause must come straight after the last column.
//
// A class's adddata answers true only when the server holds the new row (or,
// while the table batches its writes, the batch does); a row refused answers
// false, leaves the table (and the object's rows) as they were, and is
// recorded once in the layer's error record.
//
// tzytable is the base of the customer table: three record operations that
// do nothing and answer false.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "recordtables/mysqljartable.h"

namespace brevanth {

class tMysqlJardatabase;

class tzytable : public tmysqljartable {
 public:
  bool addzyrecord() { return false; }
  bool readzyrecord() { return false; }
  bool updatezyrecord() { return false; }
};

void addvarcharcolumn(std::string& sql, const std::string& name, int32_t n);
void addvarcharplaincolumn(std::string& sql, const std::string& name, int32_t n);
void addvarcharnotnullcolumn(std::string& sql, const std::string& name, int32_t n);
void addcharcolumn(std::string& sql, const std::string& name, int32_t n);
void addcharnotnullcolumn(std::string& sql, const std::string& name, int32_t n);
void addintcolumn(std::string& sql, const std::string& name, int32_t n);
void addbigintcolumn(std::string& sql, const std::string& name, int32_t n);
void addflagcolumn(std::string& sql, const std::string& name);
void addfloatcolumn(std::string& sql, const std::string& name);
void addlongtextcolumn(std::string& sql, const std::string& name);

// A character field as its column text: no character (0) is an empty column,
// not a NUL byte.
std::string zychartext(char32_t c);
// A value as an escaped MySQL string literal in double quotes, for the
// WHERE clause of a finder.
std::string zysqlliteral(const std::string& value);
// The LIKE pattern of every text that begins with `prefix`, as a double-quoted
// literal: "%" and "_" in the prefix match only themselves.
std::string zysqllikeprefix(const std::string& prefix);
// "(" + the values as escaped literals joined by "," + ")" for an IN clause;
// a value keeps whatever quotes it arrives with, as data. Empty for no values.
std::string zysqlinlist(const std::vector<std::string>& values);
// The declared width in characters of text column `column` (0-based) of the
// open result; 0 when the table is not open or has no such text column.
int32_t zycolumnwidth(tmysqljartable& t, int32_t column);
// The newest message of the record-table layer's error record; empty when
// there is none.
std::string zylayererror();
// Records a failure in the record-table layer's error record, when there is
// one (which writes it to the layer's log).
void zyseterror(int32_t code, const std::string& message);
// Runs a statement that returns no rows (a DELETE, an ALTER) through the
// table's ExecSQL; true when the server took it. The error record keeps the
// first failure since it was last cleared, as ever.
[[nodiscard]] bool zyexecsql(tmysqljartable& t, const std::string& sql, bool restoreonerror);
// The database's own spelling of the table `name` (found in any letter case),
// for a name a caller gives; empty when the database has no such table or
// its table list could not be read.
std::string zytablename(tMysqlJardatabase& db, const std::string& name);
// The name to open the table `name` by in the open database `database`: the
// database's own spelling when it has the table in another letter case
// (table names are case-sensitive on this server), else `name`.
std::string zyopenname(const std::string& database, const std::string& name);
// Appends `lines` to the file `filename` (created when missing) in one
// write; writes `lines` whole as `filename` (Windows-1252 while every
// character fits, else UTF-8 behind a byte-order mark). A file that cannot
// be written is recorded as error 18 naming it and the reason, and the
// answer is false.
bool zyappendlines(tmysqljartable& t, const std::vector<std::string>& lines, const std::string& filename);
bool zysavelines(tmysqljartable& t, const std::vector<std::string>& lines, const std::string& filename);

// runsql for a finder: false when the query failed, also when the re-run
// of the earlier rows that follows a failure raised. After a failure the
// loaded rows are not the query's: callers must not read them as its answer.
[[nodiscard]] bool zyrunsql(tmysqljartable& t, const std::string& sql);

// Writes the row set up for writing (applied at once unless the table
// batches its writes, flushcount): false when it was refused (its key taken,
// a text longer than its column, the link lost), recorded once in the
// layer's error record. A refused row is dropped, not left pending to fail
// again (or be written unasked) at a later write; in a batch, the rows the
// server took are kept. Every class's adddata writes its new row this way.
[[nodiscard]] bool zywriterow(tmysqljartable& t);
// As zywriterow, but applied at once even in a batch: true only when the
// server holds the row, a refused row always dropped. For rows that reserve
// a number or a tray. It answers for its own row alone: changes an earlier
// apply aside dropped, and changes batched before it that its own failed
// apply dropped, are kept for the table's next flush, which answers false
// naming them.
[[nodiscard]] bool zywritenow(tmysqljartable& t);

// The rows of a batched write (flushcount above 0) that may not be on the
// server yet, each named by the caller, so that what it logs as done is
// what the server took. A row whose own write failed is not stored. When a
// write leaves nothing pending, its apply stored every row named since, or
// failed; the closing flush settles the rest. The rows of an apply that
// failed are in doubt: the server refuses rows one at a time and keeps the
// others of the apply (a killed statement, a refused key), and a link lost
// at the commit may have let them all through. The caller's look-up says
// which the server holds. Rows applied on the way to something else (a find
// on stale rows) are settled by the next apply that answers.
class zybatch {
 public:
  explicit zybatch(tmysqljartable& t) : t_(t) {}
  zybatch(const zybatch&) = delete;
  zybatch& operator=(const zybatch&) = delete;

  // After the write of the row `name`, with the write's answer.
  void wrote(const std::string& name, bool written);
  // What the server holds of a row in doubt: true stored, false not, none
  // when it could not be read (the error record says why).
  using lookup = std::function<std::optional<bool>(const std::string& name)>;
  // The closing forceflush, then the rows in doubt looked up (without a
  // look-up they count as not stored); true when every row named was stored.
  [[nodiscard]] bool close(const lookup& onserver);

  // Settled, in order: the rows stored, and those not stored (or not known
  // to be) with the reason.
  std::vector<std::string> stored;
  std::vector<std::pair<std::string, std::string>> notstored;

 private:
  void settle(bool applied);
  tmysqljartable& t_;
  std::vector<std::string> pending_;
  std::vector<std::pair<std::string, std::string>> doubtful_;
};

// Puts the cipher hex text of `plain` (empty for an empty password) into
// column `column` of the row being written. A cipher text wider than the
// column is not cut, which could never be deciphered again: an edited row's
// column is left out of its write, so it keeps its stored text (a new row
// gets none), and the layer's log names `what` and which of the two it was.
void zyputcipher(tmysqljartable& t, int32_t column, const std::string& plain, const std::string& what);

// The create-table step every class shares: sets the table's name on `t`;
// when `db` already has the table (any letter case) answers true at once,
// when its table list cannot be read answers false without making one,
// otherwise runs `createtext` and answers whether the table exists now.
bool createzytable(tmysqljartable& t, tMysqlJardatabase& db, const std::string& tablename,
                   const std::string& createtext);

}  // namespace brevanth
