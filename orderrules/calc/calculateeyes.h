// The per-eye calculation driver: both eyes of one order through the
// surfacing calculation, right eye first.
//
// For each eye it prepares one engine (the caller's, when the results pair
// holds one, else one of its own for that eye), fills its job record from
// the order, the order's trace and the eye's catalogue lens, places the blank
// (the blank steps), lets the engine check and calculate, and copies the
// results into the eye's results in the pair. Pictures the caller prepared
// in the pair are drawn and saved as JPEG files; one that cannot be saved
// loses its file name (the reason goes to the engine's debug log). A failed
// calculation sets the eye's `errorstr` and the other eye still runs; the
// call itself never throws for a failed calculation.
//
// The first call of the process loads the calculation's language screen and
// its label texts, and the base-selection file "basesel.ini" of the
// session's files folder; both stay for the process. At the end of the call
// the eyes' lens and technical records become the catalogue's current ones
// (its current frame record is kept).
#pragma once

#include <string>

#include "foundation/delimited.h"

namespace brevanth {

class tcalcresults;
class tsessionview;
class tradiilist;
struct tInputdefn;

// The engine's frame type name for an order's frame type code (any code
// without a name of its own is "Metal").
std::string calcframetypename(int frametypecode);

// `inp` is read for both eyes and gets the sizes, shape source, DBL, height
// references, indices and lens forms the steps settle; `shape` is the
// order's trace (its box and DBL may be set); `rangelist` (may be null) the
// range lines of the right lens, refilled for another lens when needed.
void calculateeyes(tInputdefn& inp, tradiilist& shape, StringList* rangelist,
                   tsessionview& session, tcalcresults& results, bool msucalc);

}  // namespace brevanth
