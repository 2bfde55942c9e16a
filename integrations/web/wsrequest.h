// The request convention of the family web service, which every call of
// this system follows.
//
// A request is a list of "name=value" items (each name in its caller's
// case), joined with "&" and percent-encoded as a whole: every character
// but 0-9, A-Z and a-z becomes "%XX" (a space "%20", a character above 255
// two such groups), so "&" and "=" are encoded too; the service decodes the
// text before it splits it. The text travels as the operation's one
// argument. The reply is percent-decoded ("+" stays) and read as lines; a
// reply that starts with "Error:" (ignoring case) is a refusal whose text is
// the reason.
#pragma once

#include <string>
#include <string_view>

#include "foundation/delimited.h"

namespace brevanth {

// The items joined with "&" (an item holding "&" and not starting with a
// double quote is put in double quotes), then encoded.
std::string wsrequesttext(const StringList& items);
// A request already joined by its caller, encoded.
std::string wsencode(std::string_view joined);
// The reply, decoded.
std::string wsdecode(std::string_view reply);
// Lines of a decoded reply (ended by CR LF, LF or CR).
StringList wsreplylines(std::string_view decoded);
bool wsrefusal(std::string_view text);
// Base64 of a text taken as single-byte characters (foundation's
// strtoansistring), as files and bodies travel in requests.
std::string wsbase64(std::string_view text);

}  // namespace brevanth
