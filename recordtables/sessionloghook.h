// The hook through which business tables add lines to the session log.
//
// The session log belongs to the order-session object, which sits above the
// record tables; the tables may not call up into it. The session side
// installs its routine here at start-up; until it does (and in programs that
// never make a session) a line sent here goes nowhere.
#pragma once

#include <string>

namespace brevanth {

using tglobalsessionloghook = void (*)(const std::string& s);

// Installs the routine; null restores the silent default.
void setglobalsessionloghook(tglobalsessionloghook hook);
// Sends one line to the installed routine, if any. Never throws.
void callglobalsessionlog(const std::string& s);

}  // namespace brevanth
