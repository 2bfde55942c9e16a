// The general CSV order line laid out by the session's own CSV format
// options: those of its exchange objects (exchange/sessionexchangeobjs.h),
// made on first use as sessioncsvformat makes them. The line and what it
// changes in the order are exchange/jobdata/generalcsv.h's.
#pragma once

#include <string>
#include <string_view>

namespace brevanth {

class tQVRDatadefn;
class tradiilist;

void makegeneralcsv(tQVRDatadefn& session, std::string& rightstr, std::string& leftstr,
                    std::string_view suppacc, const tradiilist* rightlist, const tradiilist* leftlist,
                    std::string_view altname, int xpoints);

}  // namespace brevanth
