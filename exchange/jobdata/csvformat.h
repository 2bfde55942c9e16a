// The CSV order format options of an order session (`tcsvformatdefn`): how
// the CSV order lines for outside laboratories are laid out. The session's
// exchange objects own one (exchange/sessionexchangeobjs.h).
#pragma once

#include <string>

namespace brevanth {

class tcsvformatdefn {
 public:
  bool ordno2required = false;     // one more empty column before "A/C=" in the general line
  bool drophtdirection = false;    // heights as a box height in mm, without the reference text
  bool includecomments = false;    // the general line carries the order comment
  bool includeopticaldia = false;  // a diameter as physical "/" optical when they differ
  std::string features;            // letters of optional features ("U": account before the reference)
  int radiipoints = 36;            // radii of the shape columns
  bool stopatuv = false;           // the general line ends after the UV column

  // includecustomerinreference: whether `features` holds "U". Setting it
  // adds a missing "U" or removes the first one.
  bool getcustomerreference() const { return features.find('U') != std::string::npos; }
  void setcustomerreference(bool value);
};

}  // namespace brevanth
