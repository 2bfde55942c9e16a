// Private state and helpers shared by the .cpp files of tmysqljartable.
// Include only from recordtables/*.cpp (and the business tables' shared
// zytable.cpp, which hands the file helpers to the table classes).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "recordtables/applyanswer.h"

namespace brevanth {

class TCustomQuery;
class TCustomConnection;
class tmysqljartable;

struct tmysqljartable::internals {
  int32_t openindex = 0;    // index number of the open in progress (names the ORDER BY)
  bool inladder = false;    // a reconnect ladder is running: nested runs do not start another
  bool stale = false;       // the loaded rows may not be the server's (a read or write failed)
  bool readfailed = false;  // ... because the last read failed: a find may have been answered without them
  // Changes an apply dropped where no answer went to whoever made them (the
  // apply before a find, a read, a statement or a close): the caller's next
  // flush or forceflush answers false for them, once.
  int32_t keptdrops = 0;
  std::string keptreason;    // the first such apply's error
  std::string applyfailure;  // the error of the last apply, empty when it did not fail
  int32_t lastdropped = 0;   // how many changes the last failed apply dropped
};

// The private state of `t`, for the layer's own files.
tmysqljartable::internals& jarinternals(tmysqljartable& t);

namespace jarimpl {

// The table's query component (DBX or ZeosLib), or null before it is built.
TCustomQuery* query(tmysqljartable& t);
TCustomConnection* connectionof(tmysqljartable& t);
// Frees the client dataset, the provider and the query, and clears the fields.
void freecomponents(tmysqljartable& t);
// Marks the loaded rows stale after a failed write or statement (see
// mysqljartable.h), stale after a failed read (readfailed), or the server's
// again after a read that succeeded.
void setstale(tmysqljartable& t);
void setreadfailed(tmysqljartable& t);
void setfresh(tmysqljartable& t);
// Writes "<code>  <text>" to the SQL log, then records the error.
void sqlerror(tmysqljartable& t, int32_t code, const std::string& text);
// Whether `t` is open, its rows there to be read. When it is not (never
// opened, closed, or an open that failed, its index read cut among them),
// records error 7 naming the table and answers false: a find on it never
// answers that the row is not there, so its caller hears "not read".
bool openforread(tmysqljartable& t);
// `name` between backquotes when it passes the identifier check; empty otherwise.
std::string quoteident(const std::string& name);
// The name of the table's database on the server (without folder part).
std::string serverdatabasename(tmysqljartable& t);
// A file of the layer's own in the local data folder, made empty under a
// name no other writer takes (platform/ownfile.h): `prefix` (the "__TMP"
// and time the clean-ups know), the process id, a count, `suffix`; owner
// only, since it carries the database's values. False, with error 18
// naming the reason, when none could be made.
bool reservescriptname(tmysqljartable& t, const std::string& prefix, const std::string& suffix,
                       std::string& filename);
// The code of a file the layer cannot write or read ("File Error " + text).
inline constexpr int32_t kFileError = 18;
// Records a file failure: error 18 "File Error " + text, also in the SQL log.
void fileerror(tmysqljartable& t, const std::string& text);
// Writes a file the layer reads back itself (dumps, scripts, CSV): they
// carry values from the database, which may hold any character, so the
// file is Windows-1252 while every character fits and UTF-8 behind a
// byte-order mark otherwise (savelisttofilelossless). False, with error 18
// naming the file and the reason, when it cannot be written.
bool savelines(tmysqljartable& t, const std::vector<std::string>& lines, const std::string& filename);
// Writes one of the layer's own scripts under a name of its own
// (reservescriptname, `prefix` + ".sql"), runs it with runsqlfromfile and
// deletes it. False when it could not be written (nothing runs then) or run.
bool runscript(tmysqljartable& t, const std::vector<std::string>& lines, const std::string& prefix);
// The layer's one apply: the pending changes applied when more than
// `threshold` are pending. A failed apply drops every change it could not
// make (a write reported not made never reaches the server later), records
// error 11 saying how many, and leaves the rows stale; false then. `how`
// says who hears the answer (recordtables/applyanswer.h): an apply aside
// keeps what it drops; the caller's flush answers for that too (error 11
// naming how many), once nothing is left pending.
bool applypending(tmysqljartable& t, int32_t threshold, applyanswer how);
// Keeps `count` changes dropped untold for the caller's next flush, which
// answers false for them naming `reason` (the first kept reason stands).
void keepdrops(tmysqljartable& t, int32_t count, const std::string& reason);
// False, with error 11 naming them, when changes dropped untold are kept;
// they count as told then. `own` (a failure of the caller's own, which the
// line then names first) and `when` (" at close") go into the one line.
bool tellkeptdrops(tmysqljartable& t, const std::string& own, const std::string& when);
// How many changes the table holds pending (0 when it is not open).
int32_t pendingchanges(tmysqljartable& t);
// The table's rows read again from the server for a find: what is pending
// applied first, then the loaded rows refreshed, or loaded again where a
// read cut by a lost link left none. A refresh that meets a lost link goes
// through runsql, which replaces the link where one may be had. False, with
// the reason recorded and the rows stale, when they could not be read.
bool readagain(tmysqljartable& t);
// The loaded rows read again from the server, nothing applied first: the
// second half of readagain, and what refresh reads with.
bool readrows(tmysqljartable& t);
// The column names of the loaded result, else the names the table knows.
std::vector<std::string> columnsof(tmysqljartable& t);

// A script may set its own SQL mode (the dumps switch strict mode off); the
// connection is shared, so it gets its own mode back when the script ends.
class sqlmodeguard {
 public:
  explicit sqlmodeguard(TCustomConnection* con);
  ~sqlmodeguard();
  sqlmodeguard(const sqlmodeguard&) = delete;
  sqlmodeguard& operator=(const sqlmodeguard&) = delete;

 private:
  TCustomConnection* con_;
};

}  // namespace jarimpl
}  // namespace brevanth
