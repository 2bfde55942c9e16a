// drilllinedefn: one hole of a rimless or drilled frame, as a DRILL or
// DRILLE line of a VCA record decoded into fields, with the edits made to a
// hole (mirroring it to the other lens, moving it outwards, rewriting it in
// the other form).
//
// DRILL=eye;start x;start y;diameter;end x;end y;depth;angle mode;lateral
// angle;vertical angle. DRILLE=eye;reference;start x;start y;diameter;end x;
// end y;depth;feature;angle mode;lateral angle;vertical angle. Lengths are
// millimetres in the line (written with two decimals and a point, read with
// "." or ",") and hundredths of a millimetre in the record; angles are whole
// degrees. A field holding ";" is quoted. The angles of a DRILL line are
// written but not read back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace brevanth {

struct drilllinedefn {
  std::string tagstr;  // "DRILL" or "DRILLE"; any other tag is carried, not decoded
  char32_t eyecode = U'B';  // 'R', 'L' or 'B' (both lenses); 0 when the line gave none
  std::string feature = "0";
  std::string reflocation = "C";  // the point the coordinates are measured from
  int32_t startx = 0, starty = 0;
  int32_t diameter = 0;
  int32_t endx = 0, endy = 0;  // differ from the start for a slot
  int32_t depth = 0;
  char32_t anglemode = U'F';  // 'A', 'B' or 'F'; 0 when the line gave none
  int32_t latangle = 0, vertangle = 0;

  // Eye 'B', reference "C", feature "0", angle mode 'F', numbers 0; the tag stays.
  void clear();
  // A value (trimmed) under 10 characters leaves the record cleared with its tag.
  void decodedrill(std::string_view s);
  // Empty for a tag other than DRILL and DRILLE; an empty tag becomes DRILL.
  std::string encodedrill();
  std::string toDrillE();
  std::string fromDrillE();
  // The hole of the other lens: eye R and L swapped, x negated.
  void mirror();
  // Moves a hole referenced to the centre ("C") outwards, keeping its length.
  void movedrill(int32_t pnasal, int32_t ptemporal, int32_t pupper, int32_t plower);
};

}  // namespace brevanth
