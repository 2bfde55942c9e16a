// Range records: for one lens code and diameter, the additions,
// decentrations, prism and prescriptions the lens is made in.
//
// rangeitemdefn is one range rule, "startsph:startcyl:endsph:endcyl:form" in
// dioptres (read as hundredths, the spheres ordered and the cylinders ordered
// by magnitude; written without trailing zeros, so 4:-2:-6:0:B reads back
// as -6:0:4:-2:B).
//
// rangesdetaildefn is one line of the ranges file (delimiter
// `cataloguedelimiters.range`, no retry): 0 Code, 1 Dia, 2 Type (F finished; for S the
// PfD field means both eyes), 3-6 the two addition ranges, 7 HDec, 8 VDec,
// 9 Inset, 10 Prism, 11 Ranges (rules separated by "|"), 12 PfD (1 by
// prism, 2 by the lens design), 13 Supplier, 14 Power Step. Decoding repairs
// and orders the addition pairs. Nothing fails.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/delimited.h"

namespace brevanth {

class rangeitemdefn {
 public:
  int32_t instartsph = 0;
  int32_t instartcyl = 0;
  int32_t inendsph = 0;
  int32_t inendcyl = 0;
  std::string inform;

  void rangeitemdecode(std::string_view rule);
  std::string rangeitemencode() const;
  // False only when the rule decodes to the same four values and form.
  bool different(std::string_view rule) const;
};

class rangesdetaildefn {
 public:
  std::string incode;
  std::string india;
  std::string inlowadd1;
  std::string inuppadd1;
  std::string inlowadd2;
  std::string inuppadd2;
  std::string infitth;
  std::string infittv;
  std::string ininset;
  std::string inprism;
  std::string inrangetype;
  std::string inrangestr;
  StringList rangelist;  // the rules of inrangestr, one per line
  bool inprismfordecentration = false;
  bool inbotheyes = false;
  bool indesigndecentre = false;
  std::string inprismfordecentrationstr;
  std::string insupplier;
  std::string inpowerstep;

  void rangesdecode(std::string_view line);
  // Code, diameter, type and supplier only, trimmed; the rest keep their values.
  void simplerangesdecode(std::string_view line);
  std::string rangesencode() const;
  static std::string maketitlestring(char delimiter);
  // Every text and flag; `rangelist` keeps its lines.
  void clear();
  void clearranges();
  bool finishedrange() const { return inrangetype == "F"; }
  // Rewrites inrangestr with every rule normalised; rangelist is not updated.
  void fixrangedata();
  // The addition range (true when there is a first one) and the power limits
  // of the rules. minpowerm and maxpowerm are the lowest and highest meridian
  // powers the rules reach (sphere plus the cylinder that takes it furthest).
  bool extractrangedata2(int32_t& minadd, int32_t& maxadd, int32_t& minpower, int32_t& maxpower,
                         int32_t& maxcyl, int32_t& minpowerm, int32_t& maxpowerm) const;
  bool extractrangedata(int32_t& minadd, int32_t& maxadd, int32_t& minpower, int32_t& maxpower,
                        int32_t& maxcyl) const;
  // For varifocals "70/75": the diameter and the diameter plus twice the x
  // decentration; for other forms the diameter.
  std::string cataloguediameter(int lensform) const;
  // Steps per dioptre from a step in dioptres (0.25 gives "4"); empty for a
  // text that is not a number or a zero step.
  void makepowerstep(std::string_view step);
  // The step back in dioptres ("0.12" for 8); empty when there is none.
  std::string cleanpowerstep() const;
  // Widens the addition ranges to take one more addition (hundredths).
  void setadd(int32_t addi2);
  // Adds one base to the "|"-separated bases of inrangestr, sorted as texts.
  void setbase(std::string_view newbase);
};

}  // namespace brevanth
