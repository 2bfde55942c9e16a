// The XFR order file reader, second step: NAME=value lines into an order.
//
// `namevaluestoinput` fills the session's order input record, its shape and
// its VCA record from the lines `xfrtonamevalues` made (names in any case,
// values trimmed): head, frame (a library frame unless the frame supply
// says otherwise), both eyes with their treatments put in the slots their
// catalogue types belong to, heights turned into a height and reference,
// PDs into monocular ones against the frame, the case, the wanted date, the
// wrap distance, the shape and the trace.
#pragma once

#include "foundation/delimited.h"

namespace brevanth {

class tQVRDatadefn;

void namevaluestoinput(tQVRDatadefn& session, const StringList& list);

}  // namespace brevanth
