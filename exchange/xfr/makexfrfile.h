// The XFR order file of the session's current order.
//
// `MakeXFRFile` turns the order (its input record, settings, VCA record and
// shape) into the exchange record: prescription, heights and thicknesses in
// the record's units, the supplier's codes for lenses, coatings and frame
// (suppliercodes.h), the extra items of each eye and the frame's
// description; then `writexfrlines` writes it. The order is changed where
// the supplier codes say so, its axes are refreshed, and an LTYPE line is
// dropped from the VCA record of glazed and remote-edged orders.
//
// `filename` comes in as the name asked for (folder and extension used) and
// goes out as the name written. `errortext` is cleared first. True when the
// file exists afterwards; otherwise `errortext` is "xfr file not created "
// with the name and the step reached ("Q"), followed by the writer's reason
// when it gave one. A failure while building gives "xfr error ", its
// message and the step reached. `versionstr` is the S line's version text.
#pragma once

#include <string>

namespace brevanth {

class tQVRDatadefn;

bool MakeXFRFile(const std::string& ordno, std::string& filename, tQVRDatadefn& session,
                 const std::string& combifilename, std::string& errortext,
                 const std::string& versionstr);

}  // namespace brevanth
