// The exchange objects an order session owns: its CSV order format options
// (and, with the order files, its EDI writer). The exchange library makes
// them through the session's exchange factory, which `installsessionexchange`
// installs at start-up; a session made before that gets them on first use.
#pragma once

#include "exchange/jobdata/csvformat.h"
#include "orderrules/session/sessionexchange.h"

namespace brevanth {

class tQVRDatadefn;

class texchangeobjs : public tsessionexchange {
 public:
  tcsvformatdefn csvformat;
};

// Makes the exchange library the maker of every later session's exchange objects.
void installsessionexchange();

// The session's exchange objects, made when the session has none yet.
texchangeobjs& sessionexchangeobjs(tQVRDatadefn& session);
inline tcsvformatdefn& sessioncsvformat(tQVRDatadefn& session) { return sessionexchangeobjs(session).csvformat; }

}  // namespace brevanth
