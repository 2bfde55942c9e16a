// The time-outs of a database connection as the installation's configuration
// file sets them: CONNECTTIMEOUT, READTIMEOUT and WRITETIMEOUT in the
// [DATABASE] section, in seconds written in decimal digits, beside the other
// connection keys. A key that is missing keeps the connection's default (15 s
// to log in, 600 s for each read and write), which suits the largest
// selection; a laboratory whose statements run longer raises them. A key
// that is there but empty, zero, negative, not in decimal digits ("0x10"),
// no number, or above the longest time-out the client library keeps
// (TCustomConnection::kMaxTimeout) keeps the default too, and is kept as a
// line saying why, for the run to show.
#pragma once

#include <string>
#include <vector>

namespace brevanth {

class tdbjar;
class TCustomConnection;

struct tconnectiontimeouts {
  int connect = 0;  // 0: the default
  int read = 0;
  int write = 0;
  // "READTIMEOUT=5s is no number of seconds above 0: the default of 600 s
  // stands", "READTIMEOUT= is empty: ...", "READTIMEOUT=0x10 is not written
  // in decimal digits: ..." or "CONNECTTIMEOUT=99999999999 is out of range
  // (1 to 2147483 s): the default of 15 s stands", one for each such key, in
  // the order above.
  std::vector<std::string> unread;

  void applyto(TCustomConnection& con) const;
};

// Reads the three keys from an open configuration jar.
tconnectiontimeouts readconnectiontimeouts(tdbjar& jar);

}  // namespace brevanth
