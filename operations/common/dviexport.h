// The supplier order export of the order session's job: the session's order
// input record and not-wanted code as the export reads them, and the file
// written through the common options record's export object.
#pragma once

#include <string>

#include "integrations/supplierxml/qvrdvi.h"

namespace brevanth {

class tQVRDatadefn;

// The fields of qvrdata's order input record that the export reads.
tDVIorderdefn dviorderfields(const tQVRDatadefn& qvrdata);

// Writes the order file of qvrdata's job through `dvi` (the session's VCA
// record and input shape rebuilt in place for a job with a shape), adds the
// "Saved:" line to the session log and returns the file's name; empty when
// it could not be written.
std::string makeDVIPrefRXfile(tQVRDVIObj& dvi, tQVRDatadefn& qvrdata, bool doright, bool doleft, bool redoorder);

}  // namespace brevanth
