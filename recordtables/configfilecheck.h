// Whether the laboratory's configuration file can be read, asked before its
// values are taken: a file that is missing, a folder or refused reads as one
// holding no keys, whose defaults would send a login to a server and an
// account nobody configured.
#pragma once

#include <string>

namespace brevanth {

// Empty when `path` reads as a file; else what keeps it from being read, in
// the system's words: "Missing /lab/files/Labconfig.data" when there is
// nothing under the name, "Cannot read the configuration file
// /lab/files/Labconfig.data: Permission denied" (or "Is a directory", ...)
// otherwise.
std::string configfilefault(const std::string& path);

}  // namespace brevanth
