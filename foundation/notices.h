// The program's notices: what a run goes on without, told to whoever
// watches it.
//
// A log that cannot be written (foundation/logwrites.h) or a list that could
// not be read (foundation/listfiles.h) does not stop the run, but it is not
// passed over without a word either: its line goes to the one listener the
// program installs (its memo and standard error). The listener is called
// on the thread that tells the line, with no lock held.
#pragma once

#include <functional>
#include <string>

namespace brevanth {

using tnoticelistener = std::function<void(const std::string& line)>;
// An empty listener (the default) drops the lines.
void setnoticelistener(tnoticelistener listener);
// Hands the line to the listener installed now.
void tellnotice(const std::string& line);

}  // namespace brevanth
