// The job data list reader: a list written by makejobdatalist (or by an
// older writer) back into the session's order: the input record, the
// order's frame shape, its VCA record, its wholesale lines and its two
// addresses.
//
// Keys are found without regard to case; where a key is on several lines the
// first counts; a value is the text after the first "=", trimmed, and a
// missing key reads as an empty value, so every field read is emptied first.
// Older key names ("Lensdescrip", "Usertintdesc") and the older order types
// 2 and 3 (remote edged and supply frame, now 11 and 21) still read. Some
// keys the writer adds are for other readers and are not read here (LAB,
// ADL, OAG, ED, Room, PW, SPC, NORC, FDIA, ExternalJobNum, XYZ).
//
// The readers never fail: invalid numbers read as 0, and a remote-edged
// order without a trace, a trace without a format line and a trace file
// that is missing (or whose name is refused by the path checker) are
// logged in the session log while decoding goes on.
#pragma once

#include <string>
#include <string_view>

#include "foundation/delimited.h"

namespace brevanth {

class tQVRDatadefn;

// Clears the order (tQVRDatadefn::clearinputrec) and decodes the whole
// list into it, then stamps the session's Heartbeattime. In the session's
// report mode the glazing, centration, extras, trace, shape and address keys
// are skipped.
void readjobdatalist(tQVRDatadefn& session, const StringList& list);

// Clears the order and decodes only its identity, frame, lens and
// treatment keys (and the wholesale lines), with the prescription when
// `rxmode`. Does not stamp Heartbeattime.
void readbasicjobdatalist(tQVRDatadefn& session, const StringList& list, bool rxmode);

// readjobdatalist of a list kept as one text (lines at CR LF, LF or CR), as
// the order and jobs tables keep it.
void makenewinprec(tQVRDatadefn& session, std::string_view text);

// A line of a list with its value as the readers give it, for a list shown
// as it stands (print files, printed orders): the escapes of an address's
// names, streets, town and company undone, with line breaks as blanks so
// that the line stays one. Any other line comes back as it is.
std::string jobdatalineasread(std::string_view line);

}  // namespace brevanth
