// The exchange objects an order session owns (its EDI order file writer and
// its CSV order format options), made through a factory so that the session
// needs no knowledge of the exchange files.
//
// The exchange library installs the factory at start-up; without it a
// session's exchange slot stays empty.
#pragma once

#include <memory>

namespace brevanth {

class tQVRDatadefn;

// What the exchange library keeps for one session; it derives its own type.
class tsessionexchange {
 public:
  virtual ~tsessionexchange() = default;
};

using tsessionexchangefactory = std::unique_ptr<tsessionexchange> (*)(tQVRDatadefn& session);

// Null removes the factory.
void setsessionexchangefactory(tsessionexchangefactory factory);
// The installed factory's objects for the session; null when none is installed.
std::unique_ptr<tsessionexchange> makesessionexchange(tQVRDatadefn& session);

}  // namespace brevanth
