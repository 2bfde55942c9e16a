/*
 * Keeps one factory pointer for the whole program and hands sessions to it, so it must be
 * installed first.
 */
#include "orderrules/session/sessionexchange.h"

namespace brevanth {

namespace {
tsessionexchangefactory g_factory = nullptr;
}

void setsessionexchangefactory(tsessionexchangefactory factory) { g_factory = factory; }

std::unique_ptr<tsessionexchange> makesessionexchange(tQVRDatadefn& session) {
  return g_factory != nullptr ? g_factory(session) : nullptr;
}

}  // namespace brevanth
