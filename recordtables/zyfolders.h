// Process-wide texts that the business objects and tables share: the files
// folder and master-data folder of the open business database, and the code
// of the current user.
//
// The folders are empty until the business database is opened; each opening
// writes them again. No library code sets the user: the host program does.
// Folder texts end with "/".
#pragma once

#include <string>

namespace brevanth {

extern std::string zyfilesfolder;
extern std::string zymasterdatafolder;
extern std::string zycurrentuser;

}  // namespace brevanth
