// The common base of the two query components (TSQLDataSet in dbx.h, TZQuery
// in zeos.h): one SQL text run on a connection.
//
// Open runs a SELECT and holds its rows in memory (read-only); ExecSQL runs a
// statement that returns no rows and gives the rows affected. A text without
// parameters goes to the server as it is (text protocol, rows streamed); a
// text with ":name" parameters is prepared and the values are bound, never
// pasted into the text. A parameter without a value raises
// "No value for parameter 'name'".
//
// With OnRow set, Open hands each row to it as the row arrives from the
// server, as the query's one current row (its fields read as usual), and
// keeps none: the query then opens with no rows and StreamedRows tells how
// many went by, so a result of any size costs the memory of one row. While
// rows arrive the query is not yet active and the connection is busy with
// them: the handler reads the row and runs nothing on the connection. A row
// number of 1 starts each pass (an open tried again starts over).
//
// IndexDefs are the indexes of the table the result's columns come from,
// read from the server on first use after each open (primary, unique,
// descending).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/indexdefs.h"
#include "platform/db/params.h"

namespace brevanth {

class TCustomQuery : public TDataSet, public TConnectionClient {
 public:
  TCustomQuery();
  ~TCustomQuery() override;

  // The SQL text; setting it closes the query and re-reads the parameter names.
  void SetSQLText(std::string_view sql);
  const std::string& SQLText() const { return sql_; }

  TParams& Params() { return params_; }
  TParam& ParamByName(std::string_view name) { return params_.ParamByName(name); }
  bool ParamCheck = true;  // false: ":" is plain text and there are no parameters

  std::function<void(TCustomQuery& row, int64_t recno)> OnRow;
  int64_t StreamedRows() const { return streamed_; }  // rows handed to OnRow by the last open

  int64_t ExecSQL();                          // raises EDatabaseError
  int64_t RowsAffected() const { return rowsAffected_; }
  uint64_t LastInsertId() const { return insertId_; }

  // Kept for the callers' calling order; statements are prepared when run.
  void Prepare() { prepared_ = true; }
  void Unprepare() { prepared_ = false; }
  bool Prepared() const { return prepared_; }
  void SetPrepared(bool value) { prepared_ = value; }

  TIndexDefs& IndexDefs();                    // raises when the server cannot be asked
  std::string BaseTableName() const;          // table of the result's columns; "" when none or several

  TCustomConnection* ConnectionBase() const { return conn_; }
  void ConnectionClosing() override;          // called by the connection: closes the query
  void ConnectionGone() override;             // called by a connection being destroyed

 protected:
  void SetConnectionBase(TCustomConnection* c);
  void InternalOpen() override;
  void InternalClose() override;

 private:
  friend class TDataSetProvider;
  void LoadIndexDefs();
  std::vector<const TParam*> BindList(const ParsedSQL& parsed);

  TCustomConnection* conn_ = nullptr;
  std::string sql_;
  ParsedSQL parsed_;
  TParams params_;
  TIndexDefs indexDefs_;
  bool indexDefsRead_ = false;
  bool prepared_ = false;
  bool consumed_ = false;  // the provider took the rows
  int64_t streamed_ = 0;
  int64_t rowsAffected_ = 0;
  uint64_t insertId_ = 0;
};

}  // namespace brevanth
