// The VCA label list: the current order as lines that use the record labels
// of the VCA data communication standard ("LABEL=value", per eye "LABEL=
// right;left"): lens identity, prescription, resultant prism, monocular PDs,
// fitting-point positions against the frame box, frame and edge type and
// heights above the lower rim.
//
// A single line is written only when its value is set; a per-eye line always,
// its right part empty when the order has no right sphere text and its left
// part likewise (the AR line excepted). Numbers use ".". A line break in a
// value becomes one blank, so no value can add a line.
#pragma once

#include "foundation/delimited.h"

namespace brevanth {

class tQVRDatadefn;

// False, and nothing done, without a list; otherwise the list is cleared
// and filled. Writing changes the order as the list always did: a zero
// refractive index becomes 1498 and each OC height takes the height used for
// the fitting point (the box height when set, else the height).
bool makeisofile(tQVRDatadefn& session, StringList* list);

}  // namespace brevanth
