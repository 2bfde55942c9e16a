/*
 * Provides what the order line builders share: the order reduced to one eye, names replaced
 * through a mapping file, and numbers in column form. The decimal separator is a process-wide
 * setting, so a builder that relies on a point keeps a tpointdecimals alive while it formats. A
 * lookup that finds nothing falls back to the caller's own text in map, while find leaves the
 * fallback to its caller.
 */
#include "exchange/jobdata/csvconventions.h"

#include "foundation/conversions.h"
#include "foundation/delimited.h"
#include "foundation/fileops.h"
#include "foundation/listfiles.h"
#include "orderrules/input/boxlengths.h"
#include "orderrules/input/inputrecord.h"
#include "platform/formatsettings.h"

namespace brevanth {

// Both lists are matched to tordereye by position. They must follow its member order and each
// other, since two swapped texts would still compile and put values in the wrong columns.
tordereye ordereye(tInputdefn& i, bool right) {
  if (right)
    return {true,          i.rlensmat,  i.rlenscode,   i.rlensdescrip,     i.rcorridor,  i.rphysicaldia,
            i.ropticaldia, i.rcoatcode, i.rcoatdescrip, i.rinclusivearcoat, i.rhardcoat,  i.rtintcode,
            i.rtintdescrip, i.rusertintdescrip, i.ruvcode, i.ruvdescrip, i.rgradtint, i.rsph,
            i.rcyl,        i.raxis,     i.radd,        i.rhprism,          i.rhprismdir, i.rvprism,
            i.rvprismdir,  i.rcent,     i.redge,       i.rbase,            i.r_estcentre, i.rdecbyprism,
            i.rpd,         i.rnearpd,   i.rht,         i.rhtdircode,       i.rrefindex};
  return {false,         i.llensmat,  i.llenscode,   i.llensdescrip,     i.lcorridor,  i.lphysicaldia,
          i.lopticaldia, i.lcoatcode, i.lcoatdescrip, i.linclusivearcoat, i.lhardcoat,  i.ltintcode,
          i.ltintdescrip, i.lusertintdescrip, i.luvcode, i.luvdescrip, i.lgradtint, i.lsph,
          i.lcyl,        i.laxis,     i.ladd,        i.lhprism,          i.lhprismdir, i.lvprism,
          i.lvprismdir,  i.lcent,     i.ledge,       i.lbase,            i.l_estcentre, i.ldecbyprism,
          i.lpd,         i.lnearpd,   i.lht,         i.lhtdircode,       i.lrefindex};
}

tcsvnamemap::tcsvnamemap(std::string_view altname) {
  // Without a name or an existing file the list stays empty, and map then hands values back
  // unchanged.
  if (!altname.empty() && fileexists(altname)) loadhashlist(lines_, altname);
}

bool tcsvnamemap::find(std::string_view name, std::string& value) const {
  const int at = lines_.indexofname(name);
  // On a miss `value` is left untouched, so callers must check the result before using it.
  if (at < 0) return false;
  value = getvaluepartraw(lines_.line(at));
  return true;
}

std::string tcsvnamemap::map(std::string_view prefix, std::string_view value) const {
  std::string mapped;
  // The key joins prefix and value, so "L" with "ABC" looks for "L-ABC". A miss returns "ABC"
  // without the prefix.
  if (find(std::string(prefix) + "-" + std::string(value), mapped)) return mapped;
  return std::string(value);
}

bool tcsvnamemap::has(std::string_view prefix, std::string_view value) const {
  std::string mapped;
  return find(std::string(prefix) + "-" + std::string(value), mapped);
}

// The old separator is kept for the destructor. Nested objects work because they are destroyed in
// reverse order, each restoring what it found.
tpointdecimals::tpointdecimals() : saved_(ProcessFormatSettings().DecimalSeparator) {
  ProcessFormatSettings().DecimalSeparator = '.';
}

tpointdecimals::~tpointdecimals() { ProcessFormatSettings().DecimalSeparator = saved_; }

void appendcsvorderfield(std::string& line, std::string_view value) {
  appendsafedelimitedfield(line, value, ',');
}

std::string csvtwodecimals(std::string_view text) {
  // Blank input stays blank, keeping a missing power distinct from "0.00"; "1.5" becomes "1.50".
  if (trimview(text).empty()) return std::string();
  return hundredthstostr(strtohundredths(text));
}

// Has no blank test of its own, unlike csvtwodecimals, so an empty text goes through both
// conversions.
std::string csvwholemm(std::string_view text) { return wholemillimetres(strtohundredths(text)); }

}  // namespace brevanth
