// Added frame codes and descriptions per frame type.
//
// A laboratory may offer frame codes beyond the built-in frame types; each
// is filed under the frame type it behaves as (plastic, metal, rimless,
// supra, thick supra, thick rimless). Entry i of a type's code list belongs
// to entry i of its description list. The lookup lists are built once, on
// the first lookup, from what the per-type lists hold at that moment.
#pragma once

#include <string>
#include <string_view>

#include "foundation/delimited.h"

namespace brevanth {

class tAddframedefn {
 public:
  StringList AddPlasticFramecodes, AddMetalFrameCodes, AddRimlessFrameCodes, AddSupraFrameCodes,
      AddThickSupraFramecodes, AddThickRimlessFrameCodes;
  StringList AddPlasticFrameDescrips, AddMetalFrameDescrips, AddRimlessFrameDescrips,
      AddSupraFrameDescrips, AddThickSupraFrameDescrips, AddThickRimlessFrameDescrips;
  StringList Addframecodeslist;    // description=code
  StringList Addframedescripslist; // code=description
  StringList AddFrameLookuplist;   // code or description=frame type
  bool AddFrameLookuplistcreated = false;

  // Empties every list and forgets the built lookup.
  void done();

  // The frame type of a code or description (name matched ignoring ASCII
  // case); -1 when the lists do not hold it. Builds the lookup first.
  int findaddframetypecode(std::string_view acode);
  void loadaddframedata();
  // The code of a description; empty when the lists do not hold it.
  std::string findaddframecodefromdescrip(std::string_view adescrip);
};

}  // namespace brevanth
