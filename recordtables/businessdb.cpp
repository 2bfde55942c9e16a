/*
 * Opens the business database in one pass: openzyconnection picks the configuration source,
 * readdatabaseconfig fills an openstate from it, and the values then configure a new database
 * object. Log lines gather in the openstate all the way and writeopenlog sends them out once at
 * the end, so a refused open is told in the same block as a good one. An exception while the
 * configuration is read leaves before the object is made and before that block is written.
 */
#include "recordtables/businessdb.h"

#include <filesystem>

#include "foundation/cipher.h"
#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/delimited.h"
#include "foundation/folders.h"
#include "foundation/logwrites.h"
#include "foundation/processes.h"
#include "foundation/textfiles.h"
#include "platform/datetime.h"
#include "platform/db/dbx.h"
#include "platform/formatsettings.h"
#include "platform/paths.h"
#include "platform/randomsource.h"
#include "recordtables/configfilecheck.h"
#include "recordtables/connectiontimeouts.h"
#include "recordtables/dbjar.h"
#include "recordtables/jardatabase.h"
#include "recordtables/serveraddress.h"
#include "recordtables/zyfolders.h"

namespace brevanth {

namespace {

namespace fs = std::filesystem;

constexpr const char* kCorvadineConfig = "Corvadineconfig.data";
constexpr const char* kLabConfig = "labconfig.data";
constexpr int kPurgeOneIn = 25;
constexpr double kLogKeepDays = 28;

// Keeps the delimiter, so a file name can be put straight behind the result: "C:\drv\dbxmys.dll"
// gives "C:\drv\". Either slash counts; a bare name gives an empty text.
std::string folderpart(const std::string& path) {
  auto p = path.find_last_of("\\/");
  return p == std::string::npos ? std::string() : path.substr(0, p + 1);
}

std::string filenamepart(const std::string& path) {
  auto p = path.find_last_of("\\/");
  return p == std::string::npos ? path : path.substr(p + 1);
}

bool isfile(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(NativePath(path), ec);
}

bool isdirectory(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(NativePath(path), ec);
}

// The file `name` in `folder`, found without regard to letter case; the
// name as written when there is none.
std::string configfile(const std::string& folder, const std::string& name) {
  // `folder` must already end in a delimiter, since the name is simply added to it. When found,
  // the name comes back in the spelling it has on disk.
  if (auto found = FindNoCase(NativePath(folder), name)) return folder + found->filename().string();
  return folder + name;
}

// The values read from the configuration file, and the open log being built.
struct openstate {
  std::string configpath;
  std::string configfile;  // the file the values were read from
  std::vector<std::string> openlog;
  std::string connection, drivername, libraryname, vendorlib, username, userpassword, databasename, hostname,
      orderby, retainserverorder, sessionid, working;
  tserverport port;
  tconnectiontimeouts timeouts;
};

// readdata takes no key: the section and key have to be set in the jar before it, afresh for each
// value. Each read also leaves a line in the open log.
std::string readconfigkey(openstate& st, tdbjar& jar, const std::string& section, const std::string& key,
                          const std::string& defaultval) {
  jar.indexclear();
  jar.indexset(section);
  jar.indexadd(key);
  std::string value = jar.readdata(defaultval);
  // The password's line shows that the key was read, without its value. The test is on the exact
  // spelling, so the caller must ask for it in these capitals.
  if (key == "USERPASSWORD") {
    st.openlog.push_back(section + " " + key);
  } else {
    st.openlog.push_back(section + " " + key + " " + value);
  }
  return value;
}

// Fills `st` from one file. A set configpath decides where to look and `folderin` is then only
// logged; otherwise `folderin` must be a folder ending in a delimiter.
void readdatabaseconfig(openstate& st, const std::string& folderin) {
  st.openlog.push_back("Datafolder=" + folderin);
  std::string folder = folderin;
  tdbjar jar;
  bool opened = false;
  try {
    if (!st.configpath.empty()) {
      if (isfile(st.configpath)) {
        st.openlog.push_back(st.configpath);
        st.configfile = st.configpath;
        jar.open('A', NativePath(st.configpath));
        opened = true;
      } else {
        // Whatever is no file is taken for a folder, a mistyped file name too: "/lab/x.data" then
        // has labconfig.data looked for under "/lab/x.data/", and that is the path a later message
        // names.
        folder = addtrailingdelimiter(st.configpath, '/');
      }
    }
    if (!opened) {
      const std::string corvadine = configfile(folder, kCorvadineConfig);
      if (isfile(corvadine)) {
        st.openlog.push_back(corvadine);
        st.configfile = corvadine;
        jar.open('A', NativePath(corvadine));
      } else {
        st.openlog.push_back("Missing " + folder + kCorvadineConfig);
        const std::string lab = configfile(folder, kLabConfig);
        st.openlog.push_back(lab);
        st.configfile = lab;
        jar.open('A', NativePath(lab));
      }
    }
    const std::string s = "DATABASE";
    st.connection = readconfigkey(st, jar, s, "CONNECTION", "");
    st.drivername = readconfigkey(st, jar, s, "DRIVERNAME", "MYSQL");
    st.libraryname = readconfigkey(st, jar, s, "LIBRARYNAME", "dbxmys.dll");
    st.vendorlib = readconfigkey(st, jar, s, "VENDORLIB", "libmysql.dll");
    st.username = readconfigkey(st, jar, s, "USERNAME", "");
    st.userpassword = readconfigkey(st, jar, s, "USERPASSWORD", "");
    st.databasename = readconfigkey(st, jar, s, "DATABASENAME", "");
    st.hostname = readconfigkey(st, jar, s, "HOSTNAME", "");
    st.orderby = readconfigkey(st, jar, s, "ORDERBY", "");
    st.retainserverorder = readconfigkey(st, jar, s, "RETAINSERVERORDER", "");
    // Read as the order database reads it, so that a run reaches one server;
    // the line names the key that gave it and the port a login goes to.
    st.port = readserverport(jar);
    st.openlog.push_back(st.port.logline());
    st.sessionid = readconfigkey(st, jar, s, "SESSIONID", "");
    st.working = readconfigkey(st, jar, s, "Working", "");
    st.timeouts = readconnectiontimeouts(jar);
  } catch (...) {
    jar.close();
    throw;
  }
  jar.close();
}

void writeopenlog(openstate& st, tMysqlJardatabase& db, const std::string& logfolder) {
  // Only the day is in the name, so on the 5th the file is db05.log in every month, and the block
  // is added behind what is still there.
  db.logname = logfolder + "db" + todayddmmyy().substr(0, 2) + ".log";
  db.exename = getexefullname();
  db.gotip = getlocalip();
  // This fs is the format settings and hides the std::filesystem alias of the same name here.
  const FormatSettings& fs = ProcessFormatSettings();
  const TDateTime now = Now();
  st.openlog.insert(st.openlog.begin(), {FormatDateTime(fs.ShortDateFormat, now) + " " +
                                             FormatDateTime(fs.LongTimeFormat, now),
                                         db.exename + " " + db.gotip});
  db.fulllog.insert(db.fulllog.end(), st.openlog.begin(), st.openlog.end());
  appendlogfile(st.openlog, db.logname);
  st.openlog.clear();
}

}  // namespace

bool zyretainserverorder(bool configured, const std::string& productname, int ver1, int ver2) {
  // The configured value counts for MySQL only at 5.0: 8.0 and 5.7 give true, and 4.1 gives false
  // even against the configuration.
  if (uppercasestr(productname) != "MYSQL") return configured;
  if (ver1 > 5) return true;
  if (ver1 < 5) return false;
  if (ver2 > 0) return true;
  return configured;
}

bool openzyconnection(std::unique_ptr<tMysqlJardatabase>& db, const std::string& configpath, tdb_sharedconnection* shared,
                      std::string* failure) {
  // Here false comes with `failure` untouched. As a failed open leaves `db` set, a caller that
  // wants another try has to reset it first.
  if (db) return false;
  openstate st;
  st.configpath = configpath;

  zyfilesfolder = addtrailingdelimiter(getfilesfolder(), '/');
  zymasterdatafolder = zyfilesfolder + "masterdata/";

  const std::string logfolder = zyfilesfolder + "logs/";
  if (isdirectory(logfolder)) {
    if (oneinn(kPurgeOneIn)) purgeoldfiles(logfolder, "db??.log", kLogKeepDays);
  } else {
    std::error_code ec;
    fs::create_directories(NativePath(logfolder), ec);
  }

  st.openlog.push_back("zyfilesfolder=" + zyfilesfolder);
  if (!configpath.empty()) {
    readdatabaseconfig(st, configpath);
  } else {
    const std::string exefolder = addtrailingdelimiter(getexefolder(), '/');
    st.openlog.push_back("exepath=" + exefolder);
    // Only Corvadineconfig.data makes the program's folder count. With just a labconfig.data
    // there, the files folder is read.
    if (isfile(configfile(exefolder, kCorvadineConfig))) {
      readdatabaseconfig(st, exefolder);
    } else {
      readdatabaseconfig(st, zyfilesfolder);
    }
  }

  // The connection's port, and the lines that show it, are the port used.
  db = std::make_unique<tMysqlJardatabase>(st.databasename, shared, st.port.shown());
  if (!configpath.empty()) db->connectionnum = st.sessionid.empty() ? std::string("A") : st.sessionid;
  db->workingfolder = st.working;

  const std::string driverfolder = folderpart(st.libraryname);
  st.openlog.push_back("driverpath=" + driverfolder);
  std::string vendorlib = st.vendorlib;
  // "C:/drv/dbxmys.dll" with "libmysql.dll" passes on "C:/drv/libmysql.dll". A client library with
  // a folder of its own, or a driver without one, leaves the name as configured.
  if (folderpart(vendorlib).empty() && !driverfolder.empty()) vendorlib = driverfolder + vendorlib;
  db->setdrivers(st.libraryname, vendorlib);

  const std::string host = serverhostfor(st.hostname, st.databasename);
  // A placeholder stands for its password as for the order database's login.
  const std::string storedpassword = decryptfromhex(st.userpassword);
  // The stored text is kept beside the resolved one because placeholderrefusal needs it as it was
  // before.
  const std::string password = resolvepasswordtoken(storedpassword);
  const tserverport& port = st.port;
  if (!port.note.empty()) st.openlog.push_back(st.configfile + ": " + port.note);
  // DATABASENAME may carry a path: of "lab/orders" only "orders" goes in here, while the
  // constructor and serverhostfor got the whole text.
  db->configure(filenamepart(st.databasename), st.username, password, host, port.number);
  // A shared connection keeps what its owner set.
  if (!db->useexternalconnection && db->connection) st.timeouts.applyto(*db->connection);
  // Only the exact text "1" switches these two on; "true" or "yes" leaves them off.
  db->wantordered1 = st.orderby == "1";
  db->retainserverorder = st.retainserverorder == "1";

  st.openlog.push_back("Zydatadefn:" + st.databasename);
  if (db->UsingZeos) {
    st.openlog.push_back("Using shared Zeos connection");
  } else if (db->connection) {
    TSQLConnection& c = *db->connection;
    // A parameter that has "Password" anywhere in it, in any letter case, is left out whole.
    for (const auto& line : c.Params())
      if (posignorecase("Password", line) == 0) st.openlog.push_back("Connection params" + line);
    st.openlog.push_back(c.ConnectionName);
    st.openlog.push_back(c.DriverName);
    st.openlog.push_back(booltotruefalse(c.LoginPrompt));
    st.openlog.push_back(c.LibraryName);
    st.openlog.push_back(c.VendorLib);
    st.openlog.push_back(c.GetDriverFunc);
    st.openlog.push_back(c.Name);
    st.openlog.push_back(st.port.shown());
  }

  // A file that does not read gives every key its default, and a login with
  // them is one nobody configured: no server is tried. A shared connection
  // is its owner's login.
  std::string why;
  // The first reason found is kept, so the file itself is tested first: an unreadable one gives an
  // empty DATABASENAME too, and would else be reported as lacking that key.
  if (!db->useexternalconnection) {
    why = configfilefault(st.configfile);
    if (why.empty() && st.databasename.empty()) why = nodatabaseline(st.configfile);
  }
  // A refused port stops a shared connection as well, unlike the checks around it.
  if (why.empty() && !port.refused.empty()) why = st.configfile + ": " + port.refused;
  // The placeholder itself would be sent as the password and refused.
  if (why.empty() && !db->useexternalconnection) why = placeholderrefusal(st.configfile, storedpassword);
  bool result = false;
  if (!why.empty()) {
    st.openlog.push_back("Open failed:" + why);
    if (failure) *failure = why;
  } else {
    try {
      db->open();
      st.openlog.push_back("Open success");
      result = true;
    } catch (const std::exception& e) {
      st.openlog.push_back(std::string("Open failed:") + e.what());
      if (failure) *failure = e.what();
    }
  }
  // Has to follow the open attempt, since the rule goes by the product name and version the object
  // holds afterwards.
  db->retainserverorder = zyretainserverorder(db->retainserverorder, db->dbproductname, db->ver1, db->ver2);
  st.openlog.push_back("DBProductName = " + db->dbproductname);
  st.openlog.push_back("Version = " + db->dbproductversion);
  writeopenlog(st, *db, logfolder);
  return result;
}

}  // namespace brevanth
