// The MySQL record table: the base of every business table.
//
// One table object holds one SELECT result, cached in a client dataset with
// its pending changes. The current row is copied into fieldvalues by
// readrecord; a write is setupdatemode, putfield calls, writerecord. Changes
// reach the server at once (flushcount 0) or once more than flushcount are
// pending, and always at forceflush, runsql, refresh and close.
//
// Failures are recorded in the jar session's error record and answered with
// false; only the restore-on-error re-runs of runsql and ExecSQL let an
// exception through. Codes: 7 not active, 8 read, 9 put, 10 write, 11 apply,
// 12 delete, 13 no index, 17 SQL.
//
// After a failed statement or a lost link the loaded rows are not taken for
// the server's (rowsstale):
// - A read that fails (any SELECT or refresh, whatever stopped it: a lost
//   link, a killed query, a time-out) leaves the rows stale. A read that
//   loses its link reconnects and runs again; when no link can be had (the
//   server is away, or the lost link is held by a server lock or a
//   transaction and must not be replaced) nothing runs again, and the table
//   stays open with no rows loaded until its next read.
// - A write that fails (a row refused, or an apply cut by a lost link) is
//   reported, and what it could not apply is dropped from the pending
//   changes at once (its error says how many): a write reported not made
//   never reaches the server with a later one. The rows are stale then too.
// - A write the rule drops and a read that failed are failures to whoever
//   asked for them. writerecord and deleterecord answer their own apply (a
//   delete cut or refused answers false, the row standing). Changes applied
//   on the way to something else (a find, runsql, ExecSQL, close) answer
//   nobody there: what such an apply drops is kept, and the caller's next
//   flush or forceflush that leaves nothing pending answers false for it
//   (error 11 naming how many), once; a close names them (error 11 "not
//   stored at close"), since no flush follows it. A flush that fails on
//   its own while such drops are kept names both in one line. A read
//   that failed answers false
//   (runsql, refresh, loadmax and the finds), whatever rows the table
//   holds afterwards: runsql's restore loads the earlier SELECT's rows,
//   which count as stale.
// - While the rows are stale, a find reads them from the server first,
//   whatever refreshonfind says, and one that cannot read fails with its
//   reason, never as "not found". After a failed read a new row reads them
//   first (so a store that finds first adds nothing on the word of a find
//   that failed); on a table left without rows an edit fails, naming the
//   failed read. A new row whose key only stale rows hold (rows a failed
//   write or a rolled-back unit may have left that the server lacks) is
//   judged on the rows read again at that moment, and refused ("Key
//   violation.") only when the server's rows hold the key too; the rows are
//   read for that clash only, and not inside a transaction the caller holds
//   open (a caller counting the loaded rows around its write sees no other
//   change; the clash is refused as before there). The same
//   SELECT within a minute is answered from the loaded rows only while they
//   are not stale.
// - A table read again on a new link keeps its components, so what a class
//   added at its open (aggregates, sort order) comes back with the rows;
//   closeandreopen, which builds them anew, carries that over.
// - A find, search or SQL read of a table that is not open (never opened,
//   closed, or an open that failed, its index read cut among them) fails
//   with error 7 naming the table ("Table is not active: settings is not
//   open"), never as "not found": it holds no answer until it is opened.
// A read that succeeds makes the rows the server's again.
//
// Safety: every value placed into SQL text by this layer is escaped for a
// string literal (escapesqlvalue); table and column names that callers give
// are checked (letters, digits, "_", "$") and backquoted, and a name that
// fails the check makes the operation fail with error 17. After ExecSQL the
// query holds its earlier SELECT again, so a later re-run never repeats an
// UPDATE or DELETE. A row holding a text longer than its column is never cut
// to fit: writerecord refuses it (error 10 naming the table, the column and
// the text's length, not the text).
//
// Calling order: construct, set limitcount (and opensql, flushcount,
// discarderrors where wanted), open, reads/searches/writes, close, destroy.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/datetime.h"
#include "recordtables/jartable.h"
#include "recordtables/readanswer.h"

namespace brevanth {

class tMysqlJardatabase;
class TSQLDataSet;
class TZQuery;
class TDataSetProvider;
class TClientDataSet;

// The text escaped for the inside of a MySQL string literal: line feed,
// carriage return, character 26 and NUL as \n, \r, \Z, \0; quotes and
// backslash get a backslash in front (the same as mysqlescape).
std::string escapesqlvalue(const std::string& text);

// A record of a delimited file whose number of fields differs from its
// header's: the line it starts on (the header's is 1), and both numbers.
struct tcsvunfitrow {
  int32_t line = 0;
  int32_t fields = 0;
  int32_t headerfields = 0;
};

class tmysqljartable : public tjartable {
 public:
  // The components are owned; each is null until buildcomponents makes it.
  std::unique_ptr<TSQLDataSet> dsql;
  std::unique_ptr<TZQuery> Zsql;
  bool usingZeos = false;
  std::unique_ptr<TDataSetProvider> dsp;
  std::unique_ptr<TClientDataSet> cds;
  tMysqlJardatabase* mysqldb = nullptr;
  bool refreshonfind = true;
  bool TableOpen = false;
  char updatemode = '0';
  std::string matchsearchstr;
  TDateTime lastsqltime = 0;
  std::string lastsqlrun;
  std::string opensql;
  int32_t flushcount = 0;
  bool discarderrors = false;
  int32_t limitcount = 0;
  bool logging = false;
  int32_t changeloglistflushsize = 100;
  std::unique_ptr<std::vector<std::string>> changeloglist;  // null while not logging
  TDateTime lastreloadtime = 0;
  bool SuppressPostError = true;
  bool repeatlastsql = false;
  // The bound (ms) of the random wait before a read lost with its link is
  // run once more, so that programs cut off together do not retry in step.
  static constexpr int32_t kRelinkWaitMs = 2000;
  int32_t relinkwaitms = kRelinkWaitMs;
  bool temporarytable = false;
  std::string log_user;
  std::string log_func;
  bool uselocate = false;
  // Columns the next writerecord of an edited row leaves as the row holds
  // them, whatever fieldvalues say: for a value that cannot be put whole.
  // setupdatemode and writerecord empty it.
  std::vector<int32_t> keptcolumns;

  tmysqljartable();
  ~tmysqljartable() override;  // done

  // ---- open, run, close ----
  // True when the table is open with its rows, columns and (through a DBX
  // link) index definitions read; an index read that fails closes it again.
  // True without a load on a database that is not MySQL.
  bool open(const std::string& pdatabasename, const std::string& ptablename, int32_t pindexnum);
  void close();
  bool closeifopen() override;
  void forgetdatabase(const tjardatabase* db) override;
  // Closes the table and opens it again (its columns read anew, as after a
  // change of the table), then runs its last statement again (false when
  // that read fails). What the class's own open added to the client dataset
  // (aggregates, a sort order) is kept.
  [[nodiscard]] bool closeandreopen();
  [[nodiscard]] bool reload();
  // Applies what is pending and reads the loaded rows again (rows a failed
  // read left closed are read as a find reads them); false when either
  // failed or the table is not open (the error record says why, and the
  // rows are stale).
  [[nodiscard]] bool refresh();
  [[nodiscard]] bool rerun();
  [[nodiscard]] bool runsql(const std::string& sql);
  [[nodiscard]] bool runsql(const std::string& sql, bool restoreonerror);
  void ExecSQL(const std::string& sql, bool restoreonerror);
  [[nodiscard]] bool clearcds();
  void clearlastsql();
  std::string lastsql();
  bool withinlastsqltime();
  std::string lasterrmess();
  bool TableActive();
  // Whether the open database `pdatabasename` has the table: found, none,
  // or not read (also when no such database is open).
  treadanswer TableExists(const std::string& pdatabasename, const std::string& ptablename);
  void Droptable();
  void Emptytable();
  // Builds the query, provider and client dataset in `db` (suffix names them);
  // the first step of open, also used for tables that only run scripts.
  void buildcomponents(tMysqlJardatabase* db, const std::string& suffix);

  // ---- rows ----
  bool gotofirst();
  bool gotolast();
  bool gotonext();
  bool gotoprev();
  int32_t numberoffields();
  int32_t numberofrecords();
  bool readrecord();
  bool setupdatemode(bool editflag);
  // Posts the row and applies it as flush would; false when the row or its
  // apply failed (nothing of it reaches the server later).
  [[nodiscard]] bool writerecord();
  // Deletes the current row and applies it as flush would; false when the
  // delete or its apply failed (cut, or refused by the server).
  [[nodiscard]] bool deleterecord();
  // Applies the pending changes once more than flushcount are pending
  // (forceflush: all of them). False when the apply failed, and also, once
  // nothing is left pending, when an apply made on the way to a find, a
  // read, a statement or a close dropped changes no answer told of yet.
  [[nodiscard]] bool flush();
  [[nodiscard]] bool forceflush();
  bool cancelupdates();
  bool UpdatesPending();
  // True after a failed read or write, until a read succeeds (see above).
  bool rowsstale() const;
  std::string FieldNamesasstr();
  int32_t FindFieldnamenumber(const std::string& fieldname);
  std::string Dataasstr();
  void WhileNotEOF(const std::function<void()>& p);
  void updatelogging(const std::string& text, bool changeflag);
  void PostError(const std::string& message);
  void EditError(const std::string& message);
  // kind: 'M' modify, 'I' insert, 'D' delete.
  void ReconcileError(char kind, int errorcode, const std::string& message);

  // ---- searching ----
  [[nodiscard]] bool searchkey(int32_t pindexnum);
  [[nodiscard]] bool searchkey();
  [[nodiscard]] bool searchkey(int32_t pindexnum, const std::string& searchtext);
  bool readkeyvalues(int32_t pindexnum);
  [[nodiscard]] bool findkey();
  [[nodiscard]] bool findkey(int32_t pindexnum, const std::string& keytext);
  [[nodiscard]] bool findkey(const std::string& keytext);
  [[nodiscard]] bool findkeys();
  [[nodiscard]] bool locatekey(int32_t pindexnum, const std::string& keytext);
  [[nodiscard]] bool startsearch(const std::string& keytext);
  bool matchsearch(const std::string& keytext);
  bool nextkey();
  bool prevkey();
  std::string makekey();
  [[nodiscard]] bool runfindsql(int32_t fieldno, const std::string& key);
  [[nodiscard]] bool runfindsql2(int32_t fieldno1, int32_t fieldno2, const std::string& key1, const std::string& key2);
  [[nodiscard]] bool runfindsql3(int32_t fieldno1, int32_t fieldno2, int32_t fieldno3, const std::string& key1,
                                 const std::string& key2, const std::string& key3);
  [[nodiscard]] bool runfindsqlor(int32_t fieldno1, int32_t fieldno2, const std::string& key1, const std::string& key2);
  [[nodiscard]] bool loadmax(const std::string& fieldname);
  [[nodiscard]] bool loadmaxint(const std::string& fieldname);

  // ---- schema, scripts, import and export, logs ----
  // False, with the error record naming the statement, when the table was
  // not created.
  bool CreateTable(tMysqlJardatabase* db, const std::string& createtext);
  // Lines "name=definition". True when the columns were changed; false when
  // none needed a change, or when a statement was refused (the error record
  // names it; the statements before it have run).
  bool Addnewfield(const std::vector<std::string>& definitions, bool changeflag);
  bool Amendfields(const std::vector<std::string>& definitions);
  // False when the server refused the index; the refusal is logged (Quicklog).
  bool Addnewindex(const std::string& indexname, const std::string& columnname);
  // Runs every statement, even after one failed; true only when all of them
  // ran. The error record holds the first failure, naming its statement, and
  // how many ran.
  [[nodiscard]] bool runsqlfromfile(const std::string& filename, bool restore = false);
  // True only when the client ran the script and ended without a failure
  // (it stops at the first statement refused; the error names it).
  [[nodiscard]] bool runsqlfromcommand(const std::string& filename);
  void ExportSQL(const std::string& matchtext, const std::string& filename);
  void MakeImportSQL(const std::vector<std::string>& lines, char delim, const std::string& filename,
                     const std::string& actionword = "INSERT INTO ");
  void MakeSyncSQL(const std::string& filename, const std::string& actionword = "INSERT INTO ");
  // Throws on the first failing statement; the rest are not run.
  void ImportSQL(const std::string& filename);
  void ImportSQLwithoutUses(const std::string& filename);
  void SaveToCsv(const std::string& filename, char quotechar, char separator, bool header);
  // mode: 'G' IGNORE, 'R' REPLACE, anything else a plain load. Given
  // `unfit`, a record whose number of fields, as the server splits them,
  // differs from the header's is not loaded (a row cut short would load
  // with empty or shifted fields) and is named there instead; the file
  // itself stays as it was.
  void LoadfromCSV(const std::string& filename, char mode, std::vector<tcsvunfitrow>* unfit = nullptr);
  void setforlogging();
  void setlogging(const std::string& user, const std::string& func);
  void savelogging();
  void closelogging();
  void Quicklog(const std::string& text);
  void Quickloglist(const std::vector<std::string>& lines);

 private:
  struct internals;
  std::unique_ptr<internals> in_;
  friend internals& jarinternals(tmysqljartable& t);
};

}  // namespace brevanth
