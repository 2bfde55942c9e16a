/*
 * Turns request items into the one text argument of a service call, and the reply back into lines.
 * A request passes through wsrequesttext, or wsencode when already joined; a reply must pass
 * through wsdecode before wsreplylines splits it.
 */
#include "integrations/web/wsrequest.h"

#include "foundation/conversions.h"
#include "foundation/encodings.h"
#include "foundation/linebreaks.h"
#include "platform/asciicase.h"
#include "platform/base64.h"

namespace brevanth {

std::string wsrequesttext(const StringList& items) { return wsencode(joindelimited(items, '&')); }

std::string wsencode(std::string_view joined) { return urlencodetext(joined, false, false); }

std::string wsdecode(std::string_view reply) { return urldecodetext(reply); }

StringList wsreplylines(std::string_view decoded) {
  StringList lines;
  foreachline(decoded, [&](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

bool wsrefusal(std::string_view text) { return asciistartsnocase(text, "Error:"); }

std::string wsbase64(std::string_view text) { return base64encode(strtoansistring(text)); }

}  // namespace brevanth
