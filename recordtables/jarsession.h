// The record-table ("jar") session and the base database class.
//
// One process-wide session holds the registry of open databases (so a table
// finds its database by name), the layer's error record and the layer's log,
// an in-memory list of lines. A database registers itself when it is built
// and leaves when it is done; at program end jarfinalization closes the MySQL
// databases that are still open.
//
// Both lists only observe: the session never frees a database, nor a
// database a table. Whoever made one frees it; a database or table freed
// takes itself out of the list it is in.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "recordtables/jarerror.h"
#include "recordtables/readanswer.h"

namespace brevanth {

class tjartable;

class tjardatabase {
 public:
  std::string databasename;
  std::string databasefolder;
  std::vector<std::pair<std::string, tjartable*>> jartableslist;

  tjardatabase() = default;
  explicit tjardatabase(const std::string& pdatabasename);
  virtual ~tjardatabase();
  tjardatabase(const tjardatabase&) = delete;
  tjardatabase& operator=(const tjardatabase&) = delete;

  void tableadd(const std::string& name, tjartable* t);
  void tablefree(tjartable* t);

  virtual void open() {}
  virtual void close() {}
  virtual bool opened() { return true; }
  virtual bool ismysql() const { return false; }
  // Closes the open tables listed; they stay their makers' to free.
  virtual void closeactivetables() {}
  // Empties the table list, leaving no listed table a way back here.
  virtual void detachtables();
};

class tjarsession {
 public:
  using databaseentry = std::pair<std::string, tjardatabase*>;

  bool bdeactive = false;
  bool mysqlactive = false;
  std::unique_ptr<tjardatabase> paradoxjardatabase;
  std::string netstateonpath;
  std::string pdoxusername;
  std::string pdoxlockpath;
  std::unique_ptr<tjarerror> jarerror;
  bool writetolog = false;
  std::vector<std::string> loglist;
  // Null once closeactivedatabases ran: nothing registers after program end.
  std::unique_ptr<std::vector<databaseentry>> jardatabaselist;

  tjarsession();
  ~tjarsession();
  tjarsession(const tjarsession&) = delete;
  tjarsession& operator=(const tjarsession&) = delete;

  void log(const std::string& text);
  void openlogfile();
  void closelogfile();

  void adddatabase(tjardatabase* db, char dbtype);
  void removedatabase(tjardatabase* db);
  tjardatabase* finddatabase(const std::string& pdatabasename) const;
  // True while `db` is registered (teardown paths test this before touching it).
  bool hasdatabase(const tjardatabase* db) const;
  void closeactivedatabases();

  void createbdesession();
  void closebdesession();
};

// The process-wide session, made on first use.
tjarsession& jarsession();
// The session when there is one; never makes one (for teardown paths).
tjarsession* jarsessionptr();
// The process-wide error record; null after jarfinalization until the session is made again.
tjarerror* jarerrorrecord();
// True when there is no error record, else its pp.
bool jarok();
// Runs `find` (true: the row was found) with the error record clear, so that
// its answer is its own: found, none (a find that failed without a reason),
// or notread (the record then holds this read's failure). A failure the
// caller had not yet looked at is put back when the read came.
treadanswer jarownread(const std::function<bool()>& find);
// For a catch handler that goes on without what failed: adds one line to the
// session's log, "<subject>: <what>: " and the message of the exception being
// handled ("<what>: ..." for an empty subject). Never throws, and makes no
// session: a line that cannot be made (no memory, or no session after
// program end) is the one thing left unsaid.
void jarlogcaught(std::string_view subject, std::string_view what) noexcept;
// Program end: closes the legacy session, closes and frees the open MySQL
// databases and frees the session. Never throws.
void jarfinalization();

}  // namespace brevanth
