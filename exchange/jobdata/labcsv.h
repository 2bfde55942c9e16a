// The CSV order lines of five outside laboratories (Conant, Conant2,
// Universe, Wanxin, Vue): one comma-separated line per order carrying both
// eyes, made from the session's current order. Each clears `csvstr` and
// fills it; files and transport are the caller's.
//
// All follow csvconventions.h (the mapping file `altname` with prefixed
// keys, fields joined by ",") and are built with "." as decimal separator.
// `patterntype` and `pjobnum` are the caller's and travel unchanged. Of the
// other arguments a line reads only those named; the `frameed` argument is
// never read (the lines use the order's own ED).
#pragma once

#include <string>
#include <string_view>

namespace brevanth {

class tQVRDatadefn;

// Reads `altname`, `patterntype` and `senddia` (without it, an order with a
// frame width sends "Use Box Measurements" for the diameter). An empty ED
// of an order with A and B takes the order shape's ED.
void makeconantcsv(tQVRDatadefn& session, std::string& csvstr, std::string_view suppacc,
                   std::string_view altname, std::string_view frameed, std::string_view patterntype,
                   bool senddia);
// Reads `altname` and `patterntype`; the lens material, colour and design,
// the coat class and the tint come from the mapping file or the texts.
void makeconant2csv(tQVRDatadefn& session, std::string& csvstr, std::string_view suppacc,
                    std::string_view altname, std::string_view frameed, std::string_view patterntype,
                    bool senddia);
// Reads `altname`.
void makeUniversecsv(tQVRDatadefn& session, std::string& csvstr, std::string_view suppacc,
                     std::string_view altname, std::string_view frameed, std::string_view patterntype,
                     bool senddia);
// Reads `altname` and `suppacc`. Looks the lenses up in the catalogue for
// their colours; an eye's index of 0 takes its lens's index (kept in the
// order).
void makeWanxincsv(tQVRDatadefn& session, std::string& csvstr, std::string_view suppacc,
                   std::string_view altname, std::string_view frameed, std::string_view patterntype,
                   bool senddia);
// Reads `altname` and `pjobnum`. Looks the lenses up in the catalogue for
// their colours and designs.
void makeVuecsv(tQVRDatadefn& session, std::string& csvstr, std::string_view suppacc,
                std::string_view altname, std::string_view frameed, std::string_view pjobnum);

}  // namespace brevanth
