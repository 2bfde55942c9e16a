/*
 * Manages the MySQL connection that tables work over, either its own DBX link or one lent by a
 * holder, with one flag choosing between DBX and ZeosLib. Settings must go in before the driver
 * libraries are located and the link is opened; opendatabase runs that order, and
 * opencurrentdatabase feeds it from the configuration file. Queries and direct statements take the
 * same branch, and a lent connection is never closed here. The lists of tables and temporary names
 * are shared state, unwound by the destructor while the link still works.
 */
#include "recordtables/jardatabase.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "foundation/cipher.h"
#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/delimited.h"
#include "foundation/dialogs.h"
#include "foundation/folders.h"
#include "platform/db/dbx.h"
#include "platform/db/zeos.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/sqlidentifier.h"
#include "recordtables/jartable.h"
#include "recordtables/mysqljartable_support.h"
#include "recordtables/sharedconnection.h"

namespace brevanth {

namespace {

namespace fs = std::filesystem;

using jarsupport::filenamepart;

// Either kind of slash ends the folder, and the last one is kept: "lib\dbxmys.dll" gives "lib\". A
// bare file name gives an empty folder.
std::string folderpart(const std::string& path) {
  auto p = path.find_last_of("\\/");
  return p == std::string::npos ? std::string() : path.substr(0, p + 1);
}

// Replaces the last parameter line whose name is exactly `name`, or appends one.
void setparamexact(std::vector<std::string>& params, const std::string& name, const std::string& value) {
  // Searching from the end updates the latest of several lines with the same name, such as the
  // second copy that opendatabase appends. The comparison is case-sensitive, so the spelling of a
  // name must stay the same between calls.
  for (size_t i = params.size(); i-- > 0;) {
    if (params[i].substr(0, params[i].find('=')) == name) {
      params[i] = name + "=" + value;
      return;
    }
  }
  params.push_back(name + "=" + value);
}

std::string currentfolder() {
  // The error_code form gives an empty text when the current folder cannot be read, instead of
  // raising.
  std::error_code ec;
  auto p = fs::current_path(ec);
  return ec ? std::string() : p.string();
}

// Characters outside ASCII letters, digits and the underscore become underscores: a name part
// "lab-2" gives "lab_2_SQLConnection1".
std::string componentname(const std::string& pdatabasename) {
  std::string n = filenamepart(pdatabasename);
  for (char& c : n) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) c = '_';
  }
  return n + "_SQLConnection1";
}

}  // namespace

tMysqlJardatabase::tMysqlJardatabase(const std::string& pdatabasename, tdb_sharedconnection* passconnection,
                                     const std::string& portno)
    : tjardatabase(pdatabasename) {
  // A holder must hold at least one connection; an empty one gets the own connection.
  const bool shared = passconnection && (passconnection->sqlconnect || passconnection->ZConnect);
  if (shared) {
    if (passconnection->sqlconnect) {
      connection = passconnection->sqlconnect;
      useexternalconnection = true;
    }
    // A holder with both connections has both kept, but UsingZeos then sends opening, queries and
    // direct statements to ZeosLib.
    if (passconnection->ZConnect) {
      ZConnection = passconnection->ZConnect;
      UsingZeos = true;
      useexternalconnection = true;
    }
  } else {
    UsingZeos = false;
    useexternalconnection = false;
    // ownconnection_ holds the object and connection merely points at it, so the other methods use
    // an own and a lent link alike.
    ownconnection_ = std::make_unique<TSQLConnection>();
    connection = ownconnection_.get();
    connection->ConnectionName.clear();
    connection->DriverName = "MYSQL";
    connection->LoginPrompt = false;
    connection->LibraryName = "dbxmys.dll";
    connection->VendorLib = "libmysql.dll";
    connection->Params() = {"drivername=MYSQL", "blobsize=-1",     "localecode=0000",
                            "compressed=false", "encrypted=false", "port=" + portno};
    connection->GetDriverFunc = "getSQLDriverMYSQL";
    connection->KeepConnection = true;
    connection->LoadParamsOnConnect = false;
    connection->Name = componentname(pdatabasename);
  }
  databasename = pdatabasename;
  jarsession().adddatabase(this, 'M');
  // Thirty days back, so that the first cleartemporarytables call passes its five-minute check.
  lasttmpchecktime = Now() - 30;
  retainserverorder = false;
  wantordered1 = false;
  uselogging = true;
}

tMysqlJardatabase::~tMysqlJardatabase() {
  try {
    // Works on a copy, because Droptable erases names from temptablelist during the loop.
    auto temps = temptablelist;
    for (const auto& name : temps) Droptable(name);
    // Tables outlive their database: none may keep a pointer to it.
    const auto tables = jartableslist;
    // Closing may take tables out of jartableslist, so the copy made before it is what the next
    // loop walks to clear their back pointers.
    closeactivetables();
    for (const auto& [name, t] : tables) {
      if (t) t->forgetdatabase(this);
    }
    detachtables();
    if (!useexternalconnection && connection && connection->Connected()) connection->Close();
    // Uses the pointer form because the session can be absent at this point.
    if (tjarsession* s = jarsessionptr()) s->removedatabase(this);
    temptablelist.clear();
    sharedopeninfolist.clear();
    fulllog.clear();
  } catch (const std::exception& e) {
    // The message is shown and the exception ends here, since one leaving a destructor would end
    // the program.
    showmessagebox(e.what(), true, "");
  }
  // Cleared before the owner lets go, so that it never points at a destroyed connection.
  connection = nullptr;
  ownconnection_.reset();  // closes the own link, also when closing it above failed
}

void tMysqlJardatabase::configure(const std::string& pDatabasename, const std::string& pusername,
                                  const std::string& ppassword, const std::string& phostname,
                                  int32_t pPortnum) {
  databasename = pDatabasename;
  // A lent connection keeps the parameters its owner gave it; just the copies at the end of this
  // method are updated then.
  if (!useexternalconnection && connection) {
    auto& p = connection->Params();
    setparamexact(p, "drivername", "MYSQL");
    setparamexact(p, "blobsize", "-1");
    setparamexact(p, "localecode", "0000");
    setparamexact(p, "compressed", "False");
    setparamexact(p, "encrypted", "False");
    setparamexact(p, "database", filenamepart(pDatabasename));
    setparamexact(p, "user_Name", pusername);
    setparamexact(p, "Password", ppassword);
    setparamexact(p, "hostName", phostname);
    // 0 and 3306 leave the port line as the constructor wrote it from portno.
    if (pPortnum != 0 && pPortnum != 3306) setparamexact(p, "port", std::to_string(pPortnum));
  }
  ahostname = phostname;
  ausername = pusername;
  apassword = ppassword;
  adatabasename = pDatabasename;
}

// Failures here are written to fulllog rather than raised, so opendatabase goes on to open with
// the names set so far.
void tMysqlJardatabase::setdrivers(const std::string& dbxmysdllname, const std::string& libmysqldllname) {
  try {
    if (useexternalconnection || !connection) return;
    connection->LibraryName = dbxmysdllname;
    connection->VendorLib = libmysqldllname;
    for (const auto& f : {dbxmysdllname, libmysqldllname}) {
      if (!fs::exists(NativePath(f))) fulllog.push_back("Missing " + f);
    }
    const char* envpath = std::getenv("PATH");
    std::string pathvalue = envpath ? envpath : "";
    // Taken before the folder changes, so that opendatabase can return to it after opening.
    SavedCurrent = currentfolder();
    fulllog.push_back("Current=" + SavedCurrent);
    if (!workingfolder.empty() && fs::is_directory(NativePath(workingfolder))) {
      // This changes the folder of the whole process, so relative paths elsewhere are affected
      // until opendatabase changes it back.
      int rc = ::chdir(NativePath(workingfolder).c_str());
      fulllog.push_back("Change working folder to " + workingfolder + std::to_string(rc == 0 ? 0 : errno) +
                        " " + currentfolder());
    }
    fulllog.push_back("PATH=" + pathvalue);
    // The folders that are searched: the current one, then PATH in order.
    StringList folders;
    splitdelimited(pathvalue, folders, ':');
    // Read again after the change above, so a working folder that was entered is searched ahead of
    // PATH.
    folders.insert(folders.begin(), currentfolder());
    auto search = [&](const std::string& libname) -> std::string {
      // Only the file name counts in the search: a folder given with the library is dropped, and
      // the first match in folder order wins.
      std::string name = filenamepart(libname);
      for (const auto& folder : folders) {
        if (folder.empty()) continue;
        std::string full = addtrailingdelimiter(folder, '/') + name;
        if (fs::exists(full)) return full;
      }
      return {};
    };
    std::string vendor = search(connection->VendorLib);
    fulllog.push_back(filenamepart(connection->VendorLib) + " exists in " + vendor);
    // A library that was not found keeps the name it was given, leaving it to the loader to find.
    if (!vendor.empty()) connection->VendorLib = vendor;
    std::string library = search(connection->LibraryName);
    fulllog.push_back(filenamepart(connection->LibraryName) + " exists in " + library);
    if (!library.empty()) connection->LibraryName = library;
  } catch (const std::exception& e) {
    fulllog.push_back(std::string("Error in setting drivers:") + e.what());
  }
}

void tMysqlJardatabase::open() {
  if (UsingZeos) {
    // A lent connection may be open already, so it is connected only when needed.
    if (!ZConnection->Connected()) ZConnection->Connect();
    dbproductversion = ZConnection->ServerVersionStr();
    dbproductname = "MySQL";
  } else {
    connection->Open();
    dbproductversion = connection->ProductVersion();
    dbproductname = connection->ProductName();
  }
  // The first two parts become numbers for version tests: "8.0.35" gives ver1 = 8 and ver2 = 0.
  StringList parts;
  splitdelimited(dbproductversion, parts, '.');
  ver1 = strtointsafe(getlistitem(parts, 0));
  ver2 = strtointsafe(getlistitem(parts, 1));
}

void tMysqlJardatabase::opendatabase(const std::string& pDatabasename, const std::string& pusername,
                                     const std::string& ppassword, const std::string& phostname,
                                     const std::string& driverfolder, int32_t pPortnum) {
  configure(pDatabasename, pusername, ppassword, phostname, pPortnum);
  if (connection) {
    auto remembered = connection->Params();
    // Without a driver folder the bare library names go to setdrivers, which then looks in the
    // current folder and PATH.
    std::string folder = driverfolder.empty() ? std::string() : addtrailingdelimiter(driverfolder, '\\');
    setdrivers(folder + "dbxmys.dll", folder + "libmysql.dll");
    if (!useexternalconnection) {
      auto& p = connection->Params();
      p.insert(p.end(), remembered.begin(), remembered.end());
    }
  }
  open();
  // Emptied so that setlogchangesfolder works the folder out again for the newly opened database.
  logchangesfolder.clear();
  // Undoes the folder change of setdrivers, once the link is open.
  if (!workingfolder.empty() && !SavedCurrent.empty()) {
    int rc = ::chdir(NativePath(SavedCurrent).c_str());
    fulllog.push_back("Set current dir to " + SavedCurrent + " " + std::to_string(rc == 0 ? 0 : errno) + " " +
                      currentfolder());
  }
}

void tMysqlJardatabase::opencurrentdatabase() {
  if (opened()) return;
  TIniFile ini(getfilesfolder() + "labconfig.data");
  const std::string section = "DATABASE";
  (void)ini.ReadString(section, "CONNECTION", "");
  (void)ini.ReadString(section, "DRIVERNAME", "MYSQL");
  // Only the folder of this entry is used: "drv\dbxmys.dll" passes "drv\", and opendatabase adds
  // its own file names. The host is not read from the file but fixed to the local machine.
  std::string libraryname = ini.ReadString(section, "LIBRARYNAME", "dbxmys.dll");
  std::string username = ini.ReadString(section, "USERNAME", "");
  // The file holds the password as encrypted hex text, so it has to be decrypted before it goes
  // into the connection parameters.
  std::string password = decryptfromhex(ini.ReadString(section, "USERPASSWORD", ""));
  std::string dbname = ini.ReadString(section, "DATABASENAME", "");
  int32_t port = strtointsafe(ini.ReadString(section, "PORT", "3306"));
  opendatabase(dbname, username, password, "localhost", folderpart(libraryname), port);
}

bool tMysqlJardatabase::opened() {
  if (UsingZeos) return ZConnection && ZConnection->Connected();
  return connection && connection->Connected();
}

void tMysqlJardatabase::close() {
  // A lent connection may serve others, so closing it is left to its owner.
  if (useexternalconnection) return;
  if (UsingZeos) {
    if (ZConnection && ZConnection->Connected()) ZConnection->Disconnect();
  } else if (connection && connection->Connected()) {
    connection->Close();
  }
}

// Keeps an empty database (none) apart from a failed read (notread), so that callers do not take
// an unreadable list for a missing table.
treadanswer tMysqlJardatabase::gettablenamelist(std::vector<std::string>* list) {
  if (!list) return treadanswer::notread;
  try {
    list->clear();
    if (UsingZeos) {
      ZConnection->GetTableNames(std::string(), *list);
    } else {
      connection->GetTableNames(*list);
    }
    return list->empty() ? treadanswer::none : treadanswer::found;
  } catch (const std::exception& e) {
    jarsession().log("Table names of " + databasename + " not read: " + e.what());
  } catch (...) {
    jarsession().log("Table names of " + databasename + " not read");
  }
  // A failure part way may leave some names behind; an empty list keeps them from being used.
  list->clear();
  return treadanswer::notread;
}

// Fetches the full name list on each call and compares without regard to case, so a check costs
// one list read.
treadanswer tMysqlJardatabase::tableexistsindatabase(const std::string& tablename) {
  std::vector<std::string> names;
  // A list that could not be read is in the session log.
  if (gettablenamelist(&names) == treadanswer::notread) return treadanswer::notread;
  for (const auto& n : names)
    if (sametextignorecase(n, tablename)) return treadanswer::found;
  return treadanswer::none;
}

// The caller owns the returned query but not the connection it uses, so the query must be gone
// before this database closes its link.
std::unique_ptr<TCustomQuery> tMysqlJardatabase::newquery(const std::string& sql) {
  std::unique_ptr<TCustomQuery> q;
  if (UsingZeos) {
    auto zq = std::make_unique<TZQuery>();
    zq->SetConnection(ZConnection);
    q = std::move(zq);
  } else {
    auto dq = std::make_unique<TSQLDataSet>();
    dq->SetSQLConnection(connection);
    q = std::move(dq);
  }
  q->SetSQLText(sql);
  return q;
}

TCustomConnection* tMysqlJardatabase::link() const {
  if (UsingZeos) return ZConnection;
  return connection;
}

// Raises on failure; callers that need a plain answer, such as Droptable, catch it themselves.
void tMysqlJardatabase::execdirect(const std::string& sql) {
  if (UsingZeos) {
    ZConnection->ExecuteDirect(sql);
  } else {
    connection->ExecuteDirect(sql);
  }
}

bool tMysqlJardatabase::Droptable(const std::string& tablename) {
  const treadanswer there = tableexistsindatabase(tablename);
  // A table that is already absent counts as dropped, and no statement is sent.
  if (there == treadanswer::none) return true;
  if (there == treadanswer::notread) {
    jarsession().log("Droptable " + tablename + ": the table list could not be read");
    return false;
  }
  // A table name cannot be passed as a query parameter, so it is checked before it is quoted and
  // joined into the statement.
  if (!jarsupport::isvalididentifier(tablename)) {
    jarsession().log("Droptable refused the name " + tablename);
    return false;
  }
  bool result = false;
  try {
    execdirect("DROP TABLE IF EXISTS " + quoteidentifier(tablename) + "; ");
    // Success rests on a fresh look at the list, not on the statement having run; a list that
    // cannot be read here gives false.
    result = tableexistsindatabase(tablename) == treadanswer::none;
  } catch (const std::exception& e) {
    // The table is still there: saying it went would hide the failure.
    jarsession().log("Droptable " + tablename + " " + e.what());
    result = false;
  }
  // The name leaves the list only after the table is gone, so a failed drop is tried again by the
  // destructor.
  if (result) {
    for (auto it = temptablelist.begin(); it != temptablelist.end(); ++it) {
      if (*it == tablename) {
        temptablelist.erase(it);
        break;
      }
    }
  }
  return result;
}

void tMysqlJardatabase::cleartemporarytables(const std::string& matchid) {
  const TDateTime now = Now();
  // Dates count in days, so 5.0 / 1440.0 is five minutes; calls closer together than that return
  // at once.
  if (lasttmpchecktime > now - 5.0 / 1440.0) return;
  lasttmpchecktime = now;
  std::vector<std::string> names;
  // Not read: nothing is dropped now, and the next check is five minutes on.
  if (!readcame(gettablenamelist(&names))) return;
  // Stamps are compared as text, which follows time order because the digits run from year to
  // second at fixed widths.
  const std::string t5 = datetimetoyymmddhhmmss(now - 5.0 / 1440.0);
  const std::string t1 = datetimetoyymmddhhmmss(now - 1.0);
  // Positions count from 1, as in chars(n, 6, 12) for the twelve characters after "__TMP". A start
  // past the end gives an empty text instead of the exception substr would raise.
  auto chars = [](const std::string& s, size_t from1, size_t count) {
    return from1 - 1 < s.size() ? s.substr(from1 - 1, count) : std::string();
  };
  for (const auto& n : names) {
    bool p = sametextignorecase(n.substr(0, std::min<size_t>(5, n.size())), "__TMP") && n.size() >= 5;
    bool q = !p && !matchid.empty() && sameprefixignorecase(n, matchid);
    if (!p && !q) continue;
    // Both kinds of name are read from position 6, so a matchid prefix of five characters lines up
    // with the stamp as "__TMP" does.
    std::string stamp = chars(n, 6, 12);
    if (isnumericorblank(stamp)) {
      if (stamp <= t5) Droptable(n);
    } else if (p && isnumericorblank(chars(n, 14, 6))) {
      // Six digits are compared with a twelve-digit limit: "240309" sorts before "240309140000",
      // so a table dated on the limit's own day is dropped too.
      if (chars(n, 14, 6) <= t1) Droptable(n);
    } else if (q) {
      // A matchid table without a numeric stamp goes whatever its age, while a "__TMP" table with
      // no stamp in either place stays.
      Droptable(n);
    }
  }
}

void tMysqlJardatabase::closeactivetables() {
  for (size_t i = jartableslist.size(); i-- > 0;) {
    // Closing one table may remove several entries: if the list shrinks from 5 to 3 at index 4,
    // index 3 is skipped and the loop goes on at 2.
    if (i >= jartableslist.size()) continue;
    tjartable* t = jartableslist[i].second;
    if (t && t->closeifopen()) tablefree(t);
  }
}

// Breaks the link on both sides without freeing the tables, which remain their owners' concern.
void tMysqlJardatabase::detachtables() {
  for (const auto& [name, t] : jartableslist) {
    if (t) t->forgetdatabase(this);
  }
  jartableslist.clear();
}

void tMysqlJardatabase::setlogchangesfolder() {
  // Works once per opening: a folder already set is kept until opendatabase empties it.
  if (!logchangesfolder.empty()) return;
  try {
    std::string folder = addtrailingdelimiter(getfilesfolder(), '/') + "logs";
    // A folder that cannot be made is kept all the same: its logs' writes
    // then fail and are said once each, as in a folder the account may not
    // write, rather than dropped without a word.
    std::error_code ec;
    fs::create_directories(NativePath(folder), ec);
    logchangesfolder = folder;
  } catch (...) {
    // Without a folder the change and quick logs are not written; the session's log says why.
    logchangesfolder.clear();
    jarlogcaught(databasename, "no change-log folder, the change and quick logs not written");
  }
  if (!logchangesfolder.empty()) logchangesfolder = addtrailingdelimiter(logchangesfolder, '/');
}

int32_t tMysqlJardatabase::RowsAsDelimitedList(const std::string& aSQL, std::vector<std::string>& aResult,
                                               char aDelim) {
  aResult.clear();
  // Starts with empty text so that ParamCheck is off before the real statement arrives; otherwise
  // a colon in it, as in '10:30', could be taken for a parameter.
  std::unique_ptr<TCustomQuery> q = newquery("");
  q->ParamCheck = false;
  q->SetSQLText(aSQL);
  q->Open();
  // A failure while reading raises to the caller, with the rows read so far left in aResult; the
  // query itself is freed by its unique_ptr.
  for (q->First(); !q->Eof(); q->Next()) {
    std::string line;
    for (int i = 0; i < q->FieldCount(); ++i) appenddelimitedfield(line, q->Fields(i).AsString(), aDelim);
    aResult.push_back(line);
  }
  q->Close();
  return static_cast<int32_t>(aResult.size());
}

}  // namespace brevanth
