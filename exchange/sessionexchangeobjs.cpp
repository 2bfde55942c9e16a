/*
 * Gives a session its exchange objects, either through the installed factory or on first use.
 */
#include "exchange/sessionexchangeobjs.h"

#include <memory>

#include "orderrules/session/qvrdatadefn.h"

namespace brevanth {

namespace {

std::unique_ptr<tsessionexchange> makeexchangeobjs(tQVRDatadefn& session) {
  return std::make_unique<texchangeobjs>(session);
}

}  // namespace

void installsessionexchange() { setsessionexchangefactory(&makeexchangeobjs); }

texchangeobjs& sessionexchangeobjs(tQVRDatadefn& session) {
  // The cast yields null both for an empty pointer and for an object of another type; either is
  // replaced below.
  auto* objs = dynamic_cast<texchangeobjs*>(session.exchangeobjs.get());
  if (objs == nullptr) {
    auto made = std::make_unique<texchangeobjs>(session);
    // Taken before the move, which leaves made empty.
    objs = made.get();
    session.exchangeobjs = std::move(made);
  }
  return *objs;
}

}  // namespace brevanth
