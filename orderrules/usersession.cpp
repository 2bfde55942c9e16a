/*
 * Gives a new session its starting values and turns a session into "name=value" lines. The fields
 * to dump come from the BREVANTH_USERSESSION lists, each of which applies a macro to its field
 * names, so a field added to a list appears without a change here.
 */
#include "orderrules/usersession.h"

#include <fmt/format.h>

namespace brevanth {

usersessiondefn::usersessiondefn() {
  LabusesSamecodeforFinandRx = false;
  LabpicksSmallestdia = false;
  Edgedmusthaveashape = false;
  LabCutOffDays = 62;
  LabMaxOverDiaLimit = 5;
  Metslimit = 80;
  Sphmeanslens = true;
}

StringList usersessiondefn::dumpsettings() const {
  StringList out;
// The macro argument serves twice: #name makes the label and the bare name reads the member.
#define BREVANTH_DUMP_TEXT(name) out.push_back(std::string(#name "=") + name);
// Shows whether a secret is set, but neither its text nor its length.
#define BREVANTH_DUMP_SECRET(name) out.push_back(std::string(#name "=") + (name.empty() ? "" : "***"));
#define BREVANTH_DUMP_INT(name) out.push_back(fmt::format(#name "={}", name));
#define BREVANTH_DUMP_FLAG(name) out.push_back(std::string(#name "=") + (name ? "1" : "0"));
#define BREVANTH_DUMP_LIST(name) out.push_back(std::string(#name "=") + joindelimited(name, '|'));
  BREVANTH_USERSESSION_TEXTS(BREVANTH_DUMP_TEXT)
  BREVANTH_USERSESSION_SECRETS(BREVANTH_DUMP_SECRET)
  BREVANTH_USERSESSION_INTS(BREVANTH_DUMP_INT)
  BREVANTH_USERSESSION_FLAGS(BREVANTH_DUMP_FLAG)
  BREVANTH_USERSESSION_LISTS(BREVANTH_DUMP_LIST)
#undef BREVANTH_DUMP_TEXT
#undef BREVANTH_DUMP_SECRET
#undef BREVANTH_DUMP_INT
#undef BREVANTH_DUMP_FLAG
#undef BREVANTH_DUMP_LIST
  out.push_back(fmt::format("RxStep={}", RxStep));
  // A zero delimiter means none; appended as a character it would put a NUL byte into the line.
  out.push_back(LabCSVDelimiter == 0 ? std::string("LabCSVDelimiter=")
                                     : std::string("LabCSVDelimiter=") + LabCSVDelimiter);
  out.push_back("ShortDateFormat=" + Localformatsettings.ShortDateFormat);
  return out;
}

}  // namespace brevanth
