// The general and the Anglo CSV order lines: one comma-separated line per
// eye for an outside laboratory, made from the session's current order (its
// input record and shapes). Files and transport are the caller's.
//
// Both follow csvconventions.h (the mapping file `altname`, fields joined by
// ","). Both change the order as the lines always did: see each operation.
#pragma once

#include <string>
#include <string_view>

namespace brevanth {

class tQVRDatadefn;
class tcsvformatdefn;
class tradiilist;

// The general line (the most detailed format), built with "." as decimal
// separator, laid out by the CSV format options `format` (the session's own,
// sessioncsvformat, through exchange/sessioncsv.h). A right line when the
// right eye has a lens code or
// description, a left line when the left has a description; otherwise
// empty. `rightlist` and `leftlist` are the eyes' shapes (may be null),
// resampled to `xpoints` radii for the shape column on copies. Changes the
// order: an empty CustReference takes the job reference (and the account in
// front with the "U" feature), an eye with an inclusive AR coat and no coat
// code gets "HMC", an empty frame type name takes the code's name, an empty
// cusno the CustAccount, the hard-coat flags are set from the treatment
// catalogue, and a UV description of "No treatment" is cleared.
void makegeneralcsv(tQVRDatadefn& session, const tcsvformatdefn& format, std::string& rightstr,
                    std::string& leftstr, std::string_view suppacc, const tradiilist* rightlist,
                    const tradiilist* leftlist, std::string_view altname, int xpoints);

// The Anglo line of 25 columns per eye with a lens description ("Lenspro",
// any case, as `suppacc` changes a few columns). Keeps the shown number
// format. An empty CustReference takes the job reference.
void makeanglocsv(tQVRDatadefn& session, std::string& rightstr, std::string& leftstr,
                  std::string_view pjobnum, std::string_view altname, std::string_view suppacc);

}  // namespace brevanth
