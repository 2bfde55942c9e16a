// The order exchange layer's handler of background actions.
//
// The foundation's action queue hands each action it takes off the queue to
// runbackgroundaction. This system defers no exchange work, so the handler
// does nothing; installbackgroundaction makes it the queue's hook and is
// called once at start-up.
#pragma once

#include <string>

namespace brevanth {

void runbackgroundaction(const std::string& data, int code, const std::string& workingfilename);
void installbackgroundaction();

}  // namespace brevanth
