// The three ways an order's user parameters (lines "name=value") are read.
//
// Names are found without regard to case and the first matching line wins.
// A plain read gives the raw value; a single read gives one trimmed value
// even when a right;left pair was sent; a per-eye read splits "right;left"
// ("~" as the left means the same as the right) and percent-decodes unless
// told not to. None of them ever fails: an absent name reads as empty.
#pragma once

#include <string>
#include <string_view>

#include "foundation/delimited.h"

namespace brevanth {

// readparam: everything after the first "=" of the first line whose name
// (the text before its first "=", untrimmed) equals `name` ignoring case;
// empty when no line matches or the matching line has no "=".
std::string readparam(const StringList& userlist, std::string_view name);

// readsingleparam: the plain value's part before its first ";" trimmed, or
// the part after it when that is blank (at most 255 characters); trimmed.
std::string readsingleparam(const StringList& userlist, std::string_view name);

// readeyeparam: a non-empty value sets `right` and `left` (percent-decoded
// when `decode`); an absent or empty one leaves them as they were. Both are
// trimmed in every case.
void readeyeparam(const StringList& userlist, std::string_view name, bool decode,
                  std::string& right, std::string& left);

// A line whose name part (up to and including its first "=") holds "pass"
// in any case: a password-like parameter, kept out of every log and dump.
bool ispasswordparam(std::string_view line);

// "58.00" becomes "58"; "58.5" and texts without "." stay.
std::string stripzerofraction(std::string_view text);

}  // namespace brevanth
