// Command-line parameters NAME or NAME=value.
//
// Names match ignoring case, values keep their case and are trimmed, and the
// last matching parameter decides. The parameters are the program's own
// (from /proc/self/cmdline) until start-up or a test sets them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brevanth {

// The parameters without the program's path.
void setcmdlineparams(std::vector<std::string> params);
void setcmdlineparams(int argc, const char* const* argv);
const std::vector<std::string>& cmdlineparams();

// True when a parameter equals the name or starts with name + "=" (the name
// may be given with its "="); the value of the last such NAME=value.
bool findcmdlineparam(std::string_view name, std::string& value);
bool cmdlineparampresent(std::string_view name);

}  // namespace brevanth
