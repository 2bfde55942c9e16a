// The codes an order's supplier uses for its lenses, coatings and frame.
//
// Two sources, the first that applies: the catalogue's mapping list (keys
// "LENS:COAT:DIA:BASE" and shorter, upper-cased), else the catalogue's lens
// and coat combination file. A match found for the right eye serves the left
// one too when the left has the same lens and the values of the key.
// Reading the combination file also replaces the order's library frame code
// and tint codes by the supplier's where the file holds them.
#pragma once

#include <string>

namespace brevanth {

class tQVRDatadefn;

struct suppliereyecode {
  bool mapped = false;        // a supplier lens code was found
  std::string code;           // the supplier's lens code
  std::string coat;           // the supplier's coat code (mapping list)
  std::string descrip;        // the supplier's description (combination file)
  bool coatincluded = false;  // the coating is part of the supplier's lens code
};

struct suppliercodes {
  suppliereyecode right, left;
  std::string framecode;  // the library frame code as the supplier knows it
};

suppliercodes mapsuppliercodes(tQVRDatadefn& session, const std::string& combifilename);

}  // namespace brevanth
