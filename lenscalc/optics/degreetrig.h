// Cosine and sine of an angle given in degrees.
//
// The calculation walks its shapes, meridians and ovals in whole degrees,
// pass after pass, and measures the same traces again and again: the whole
// degrees from -360 to 720 come from a table the process makes on first
// use, other angles are worked out and the last ones kept (per thread).
// Either way the result is exactly std::cos(angle * kDegree) (std::sin for
// degsin) as this process computes it, so no figure depends on which way it
// was found.
#pragma once

namespace brevanth {

double degcos(double angle);
double degsin(double angle);

}  // namespace brevanth
