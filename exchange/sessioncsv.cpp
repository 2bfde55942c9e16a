/*
 * Fetches the session's own CSV format options and passes them, with the caller's arguments
 * unchanged, to the makegeneralcsv overload that takes a format.
 */
#include "exchange/sessioncsv.h"

#include "exchange/jobdata/generalcsv.h"
#include "exchange/sessionexchangeobjs.h"

namespace brevanth {

void makegeneralcsv(tQVRDatadefn& session, std::string& rightstr, std::string& leftstr,
                    std::string_view suppacc, const tradiilist* rightlist, const tradiilist* leftlist,
                    std::string_view altname, int xpoints) {
  // The added format argument selects the other overload; without it this function would call
  // itself.
  makegeneralcsv(session, sessioncsvformat(session), rightstr, leftstr, suppacc, rightlist, leftlist, altname,
                 xpoints);
}

}  // namespace brevanth
