// The connection to the laboratory's business database.
//
// openzyconnection makes the database object from the [DATABASE] section of
// the laboratory configuration file ("Corvadineconfig.data" when present,
// else "labconfig.data", either found without regard to letter case), sets
// the shared files and master-data folders, now and then purges old database
// logs, opens the connection and writes an open-log block telling each step
// to the day's database log ("db" + day of month + ".log" in the "logs"
// folder) and to the object's fulllog. The block never holds the password:
// neither the configuration line nor any connection parameter carrying it.
#pragma once

#include <memory>
#include <string>

namespace brevanth {

class tMysqlJardatabase;
class tdb_sharedconnection;

// False, doing nothing, when `db` is already set. Otherwise makes `db` (also
// when the open fails) and answers whether it opened; when it did not,
// `failure` (when given) gets the reason. A configuration file that does not
// read (missing, a folder, refused), names no DATABASENAME or a port out of
// range, or whose password is a placeholder whose table could not be read,
// opens nothing: no login is tried with values it did not give.
// `configpath` names the configuration file or its folder; empty means the
// program's folder when it holds "Corvadineconfig.data", else the files
// folder. `shared` may be null.
bool openzyconnection(std::unique_ptr<tMysqlJardatabase>& db, const std::string& configpath, tdb_sharedconnection* shared,
                      std::string* failure = nullptr);

// The server-version rule for keeping the server's row order: a MySQL
// server above 5.0 keeps it, one below 5 does not, 5.0 and other products
// keep the configured value.
bool zyretainserverorder(bool configured, const std::string& productname, int ver1, int ver2);

}  // namespace brevanth
