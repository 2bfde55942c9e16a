// The exchange objects an order session owns: its CSV order format options
// and its EDI writer, which works on that session. The exchange library makes
// them through the session's exchange factory, which `installsessionexchange`
// installs at start-up; a session made before that gets them on first use.
#pragma once

#include "exchange/jobdata/csvformat.h"
#include "exchange/xfr/ediobj.h"
#include "orderrules/session/sessionexchange.h"

namespace brevanth {

class tQVRDatadefn;

class texchangeobjs : public tsessionexchange {
 public:
  explicit texchangeobjs(tQVRDatadefn& session) : ediobj(session) {}
  tcsvformatdefn csvformat;
  TEDIobj ediobj;
};

// Makes the exchange library the maker of every later session's exchange objects.
void installsessionexchange();

// The session's exchange objects, made when the session has none yet.
texchangeobjs& sessionexchangeobjs(tQVRDatadefn& session);
inline tcsvformatdefn& sessioncsvformat(tQVRDatadefn& session) { return sessionexchangeobjs(session).csvformat; }
inline TEDIobj& sessionediobj(tQVRDatadefn& session) { return sessionexchangeobjs(session).ediobj; }

}  // namespace brevanth
