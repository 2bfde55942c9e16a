// Fitting an order to what the receiving laboratory takes, before its EDI
// order file is written.
//
// `adjustomatraceforedi` rewrites the VCA record of glazed (1) and
// remote-edged (11) orders as the laboratory settings ask: ASCII traces,
// evenly spaced traces, the tracer correction of the frame type, a missing
// eye mirrored from the other, and height traces cut to a lower point
// count. `forcepolishforpolylenses` sets the order's polish when a lens is
// polycarbonate and the settings force polish on such lenses.
// `prepareorderforedi` runs both, in that order. All three change the
// session's order in place and report nothing.
#pragma once

namespace brevanth {

class tQVRDatadefn;

void prepareorderforedi(tQVRDatadefn& session);
void adjustomatraceforedi(tQVRDatadefn& session);
void forcepolishforpolylenses(tQVRDatadefn& session);

}  // namespace brevanth
