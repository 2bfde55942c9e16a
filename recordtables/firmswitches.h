// Per-installation switches named after the outside firms a laboratory
// works with, set by the host program and read by prints and the business
// operations. All off until the host sets them.
#pragma once

#include <string>

namespace brevanth {

// The address orders are sent on behalf of.
struct Onbehalfofaddress {
  std::string Name, Address1, Address2, Address3, Postcode;
  // Empties the name only: the address lines stay for the next name.
  void clear() { Name.clear(); }
};

struct specificsdefn {
  bool Quellbrand = false;
  bool Stavenor = false;
  bool Lumarq = false;
  Onbehalfofaddress FendaleAddress;
  bool Morvelle = false;
  bool WLC = false;
  bool Tarbisk = false;
  bool Delvanic = false;
  bool Signet = false;
  bool JaiKudo = false;
};

extern specificsdefn zyspecifics;

}  // namespace brevanth
