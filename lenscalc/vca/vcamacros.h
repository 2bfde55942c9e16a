// VCAMacroObj: one lens-processing device's macro table, the rules that pick
// the device's processing program (macro) from a lens's material, refractive
// index and diameter.
//
// The table holds 21 rules, entries 0 to 20; a free entry has no material.
// It is kept in an INI file, one section per device named exactly as the
// device, with the keys Material<i>, FromIndex<i>, ToIndex<i>, ToDiameter<i>,
// MacroNumber<i> and Description<i> for every entry (free ones too). Indices
// are x 1000, diameters whole millimetres. Reading a missing file leaves the
// table as it was; values that are not numbers read as 0.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace brevanth {

struct MacrodataDefn {
  char Material = 0;  // 0: free entry
  int32_t FromIndex = 0, ToIndex = 0;
  int32_t MacroNumber = 0;
  std::string Macrodescription;
  int32_t UptoDiameter = 0;
  std::string VCADeviceName;

  void clear() { *this = MacrodataDefn{}; }
};

class VCAMacroObj {
 public:
  static constexpr int kEntries = 21;

  std::array<MacrodataDefn, kEntries> d;
  MacrodataDefn td;  // the entry addentry copies in
  int32_t lenticmacrooffset = 0;

  // Every entry free; the offset 0; td as it is.
  void init();
  void readmacrolist(std::string_view Thisinifilename, std::string_view Thisvcadevicename);
  // Writes all 21 entries; false (reason in `error`) when the file cannot be written.
  bool writemacrolist(std::string_view Thisinifilename, std::string_view Thisvcadevicename,
                      std::string* error = nullptr);
  // Entry numbers outside 0..20 change nothing.
  void addentry(int entryno);
  void removeentry(int entryno);
  // The macro of the first rule, in table order, whose material matches and
  // whose index range and largest diameter (both inclusive) hold the lens;
  // -1 when none does. A matching rule with a negative macro number does not
  // end the search; when no later rule matches, its number is the answer.
  int32_t findmacro(int32_t thisindex, char thismaterial, int32_t thisdiameter) const;
};

}  // namespace brevanth
