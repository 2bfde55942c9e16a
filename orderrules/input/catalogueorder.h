// The fields of an order that the catalogue's checks read, taken from the
// order input record; the catalogue sits below the order record and so
// takes them as a plain record.
#pragma once

#include "catalogue/dataobj.h"
#include "orderrules/input/inputrecord.h"

namespace brevanth {

inline tauthorisationorder authorisationorder(const tInputdefn& inp) {
  return {inp.rsph,      inp.rcyl,      inp.lsph,  inp.lcyl,         inp.rlenscode,
          inp.llenscode, inp.rmanuf,    inp.lmanuf, inp.Authorisation};
}

}  // namespace brevanth
