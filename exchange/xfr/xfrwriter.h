// The XFR order file writer: one order, fixed columns, CR LF line ends.
//
// `writexfrlines` names the file (the settings' name template, else the name
// given), adds the thickness and option notes to the remarks, writes the S,
// C, D, I, F, T-W, A, Q, R, K, L, Y and Z lines in one whole-file write and
// keeps a copy with the extension ".savedxfr". Customer numbers, order
// numbers and references are made safe before they become part of a file
// name; line breaks in text fields become blanks so that every record stays
// on its line (the Z line's VCA record keeps its bytes). A record without a
// customer number writes nothing. `marker` follows the steps ("X1".."X17");
// a write that fails leaves "xfr open failed " and the reason in it and no
// file. The record is cleared in every case.
#pragma once

#include <string>
#include <string_view>

#include "exchange/xfr/edidefn.h"

namespace brevanth {

class tQVRDatadefn;

// `filename` gives the folder and extension (".xfr" when it has none) and
// comes back as the name written. `version` is the S line's version text;
// the first form takes the session's `versionstr`.
void writexfrlines(std::string& filename, tQVRDatadefn& session, edidefn& rec,
                   std::string& marker);
void writexfrlines(std::string& filename, tQVRDatadefn& session, edidefn& rec,
                   std::string& marker, std::string_view version);

// Text cut to `width` or padded on the right with spaces.
std::string fitwidth(std::string_view text, int width);

}  // namespace brevanth
