// The session's own user parameters: one value by name, and all of them as
// a query string for the pages the session opens.
#include "foundation/encodings.h"
#include "orderrules/input/userparams.h"
#include "orderrules/session/qvrdatadefn.h"

namespace brevanth {

std::string tQVRDatadefn::findvaluefromuserparams(std::string_view tagstr) const {
  if (!Usersessiondata) return {};
  return readparam(Usersessiondata->UserParams, tagstr);
}

std::string tQVRDatadefn::UserParamsAsString() const {
  std::string out;
  if (!Usersessiondata) return out;
  for (const std::string& line : Usersessiondata->UserParams) {
    // Passwords never travel in a web address.
    if (ispasswordparam(line)) continue;
    size_t eq = line.find('=');
    std::string name = eq == std::string::npos ? std::string() : line.substr(0, eq + 1);
    std::string value = eq == std::string::npos ? line : line.substr(eq + 1);
    out += out.empty() ? "?" : "&";
    out += name;
    out += urlencodetext(value, false, false);
  }
  return out;
}

}  // namespace brevanth
