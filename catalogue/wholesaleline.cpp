/*
 * Splits a comma-separated order line into eight texts and joins them again. The detail text
 * passes through both ways as one piece; its inner layout matters only when decodelensdetail or
 * generaldecode slices it. Both slice through chars, which takes positions counted from 1, so the
 * numbers there can be compared directly with the layout.
 */
#include "catalogue/wholesaleline.h"

#include "catalogue/catalogueline.h"
#include "foundation/conversions.h"
#include "platform/codepage.h"

namespace brevanth {
namespace {

// Characters `from` to `to` (1-based, inclusive) of a text; shorter or empty
// beyond its end.
std::string chars(std::string_view text, size_t from, size_t to) {
  return Utf8Mid(text, from - 1, to - from + 1);
}

}  // namespace

void wholesaledetaildefn::wholesaledecode(std::string_view line) {
  StringList f;
  splitdelimited(line, f, ',');
  padfields(f, 7);
  incategory = trimstr(f[0]);
  incode = trimstr(f[1]);
  indescrip = trimstr(f[2]);
  indetail = trimstr(f[3]);
  inrefer = trimstr(f[4]);
  inqty = trimstr(f[5]);
  inopc = trimstr(f[6]);
  // The padding above covers indexes 0 to 6, so the bin at index 7 is fetched through getlistitem
  // instead of a direct index.
  inbin = trimstr(getlistitem(f, 7));
}

std::string wholesaledetaildefn::wholesaleencode() const {
  return joinfields({trimstr(incategory), trimstr(incode), trimstr(indescrip), trimstr(indetail),
                     trimstr(inrefer), trimstr(inqty), trimstr(inopc), trimstr(inbin)},
                    ',');
}

// The copy travels through the encoded line, so the texts arrive trimmed. `other` is read after
// the clear and must be a different object.
void wholesaledetaildefn::copyover(const wholesaledetaildefn& other) {
  clear();
  wholesaledecode(other.wholesaleencode());
}

// The widths 2, 6 and 6 are what decodelensdetail cuts by: 70, 150 and 0 give "70  1.50  0.00".
std::string wholesaledetaildefn::encodelensdetail(int32_t diameter, int32_t sphere,
                                                  int32_t cylinder) {
  return inttostr2digits(diameter) + dotdecimal(hundredthstostrpadded(sphere)) +
         dotdecimal(hundredthstostrpadded(cylinder));
}

void wholesaledetaildefn::decodelensdetail(int32_t& diameter, int32_t& sphere,
                                           int32_t& cylinder) const {
  diameter = strtointsafe(chars(indetail, 1, 2));
  sphere = strtohundredths(chars(indetail, 3, 8));
  cylinder = strtohundredths(chars(indetail, 9, 14));
}

void wholesaledetaildefn::generaldecode(std::string& a1, std::string& a2, std::string& a3,
                                        std::string& a4, std::string& a5) const {
  a5.clear();
  if (incategory == "L") {
    a1 = trimstr(chars(indetail, 1, 2));
    a2 = trimstr(chars(indetail, 3, 8));
    a3 = trimstr(chars(indetail, 9, 14));
    a4 = "F";
  } else if (incategory == "C") {
    a1 = chars(indetail, 6, 10);
    a2 = chars(indetail, 11, 14);
    a3 = chars(indetail, 15, 17);
    a4 = chars(indetail, 18, 20);
  } else if (incategory == "F") {
    a1 = chars(indetail, 1, 2);
    a2 = chars(indetail, 4, 5);
    a3 = chars(indetail, 7, 7);
    a4 = "A";
    // A first "[" after the seventh character closes a text that starts there.
    const size_t bracket = indetail.find('[');
    if (bracket != std::string::npos) {
      // `bracket` is a byte offset, so it is turned into a character position. In "52-18-Acetate["
      // it is 14, and `a5` becomes characters 7 to 13, "Acetate". Without the test for more than
      // 7, the unsigned length in chars could wrap.
      const size_t position = Utf8Length(std::string_view(indetail).substr(0, bracket)) + 1;
      if (position > 7) a5 = trimstr(chars(indetail, 7, position - 1));
    }
  }
}

}  // namespace brevanth
