/*
 * Connects the action queue to a handler that ignores whatever it is given.
 */
#include "exchange/edibackground.h"

#include "foundation/actionqueue.h"

namespace brevanth {

void runbackgroundaction(const std::string&, int, const std::string&) {}

void installbackgroundaction() { setbackgroundactionhook(&runbackgroundaction); }

}  // namespace brevanth
