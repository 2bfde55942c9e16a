// The frame and shape step of the order intake.
#include "catalogue/dataobj.h"
#include "lenscalc/omafile.h"
#include "lenscalc/radiilist.h"
#include "orderrules/orderintake.h"

namespace brevanth {

void tuserparamsintake::standardshaperules() {}

void tuserparamsintake::frametyperules() {}

void tuserparamsintake::traceintake() {}

bool tuserparamsintake::findlibraryframe() { return true; }

void tuserparamsintake::writeintaketrace(const tomafileobj&) {}

void tuserparamsintake::setbevelflagsfromtrace() {}

}  // namespace brevanth
