// Test support: where the server programs the tests start (mariadbd,
// mariadb-install-db, cupsd, lpadmin) are, as their packages install them.
//
// An account other than root has on its PATH none of the folders Debian's
// packages put server programs in, so a program is looked for on PATH and
// then in those folders.
#pragma once

#include <string>

namespace brevanth::test {

// The full path of the program `name`; throws std::runtime_error naming the
// program, the PATH and every folder looked in when it is nowhere.
std::string serverprogram(const std::string& name);

}  // namespace brevanth::test
