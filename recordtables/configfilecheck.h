// What in the laboratory's configuration file keeps a run from logging in,
// said before any server is tried: a file that cannot be read (missing, a
// folder or refused reads as one holding no keys, whose defaults would send
// a login to a server and an account nobody configured), one that names no
// database, and a password placeholder that stands for no password.
#pragma once

#include <string>
#include <string_view>

namespace brevanth {

// Empty when `path` reads as a file; else what keeps it from being read, in
// the system's words: "Missing /lab/files/Labconfig.data" when there is
// nothing under the name, "Cannot read the configuration file
// /lab/files/Labconfig.data: Permission denied" (or "Is a directory", ...)
// otherwise.
std::string configfilefault(const std::string& path);

// The line for a configuration file that gives no DATABASENAME under
// [DATABASE]: the system's "There is no Database", the file, and what it
// lacks there. A key that is in the file where it is not read is pointed
// at, so that nobody is sent looking for a key that stands in the file:
//   "There is no Database: F has no DATABASENAME=" (nowhere in the file);
//   "There is no Database: F has no [DATABASE] section: DATABASENAME= on
//    line 2 is under [DATABSE]" (or "under no section");
//   "There is no Database: F has no DATABASENAME= in [DATABASE]: the one on
//    line 9 is under [Tarvemond]";
//   "There is no Database: F has DATABASENAME= empty on line 3".
std::string nodatabaseline(const std::string& path);

// For `storedpassword`, the deciphered USERPASSWORD of the file `path`: the
// refusal of a placeholder that stands for no password because the table
// of BREVANTH_PASSWORD_TOKENS could not be read, "F: USERPASSWORD is a
// placeholder, and the password tokens file T (BREVANTH_PASSWORD_TOKENS)
// cannot be read: No such file or directory: no server is tried"; empty
// when the password may be sent.
std::string placeholderrefusal(const std::string& path, std::string_view storedpassword);

}  // namespace brevanth
