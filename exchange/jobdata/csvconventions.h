// What every CSV order line shares: the laboratory's name mapping file,
// fields joined by ",", "." as the decimal separator while a line is built,
// and the number forms the columns use.
//
// A field reads back as the value it was made from (safedelimitedfield): it
// is put in double quotes where it holds "," or its own double quotes would
// read otherwise, a line break in it becomes one blank, so no value can add
// a line or a column; an empty field stays empty.
#pragma once

#include <string>
#include <string_view>

#include "foundation/keyindex.h"

namespace brevanth {

struct tInputdefn;

// One eye's fields of the order input record, so that a line's columns are
// written once for both eyes.
struct tordereye {
  bool right;
  char& lensmat;
  std::string &lenscode, &lensdescrip, &corridor;
  std::string &physicaldia, &opticaldia;
  std::string &coatcode, &coatdescrip;
  bool &inclusivearcoat, &hardcoat;
  std::string &tintcode, &tintdescrip, &usertintdescrip, &uvcode, &uvdescrip;
  bool& gradtint;
  std::string &sph, &cyl, &axis, &add;
  std::string &hprism, &hprismdir, &vprism, &vprismdir;
  std::string &cent, &edge, &base, &estcentre, &decbyprism;
  std::string &pd, &nearpd, &ht;
  int& htdircode;
  int& refindex;
};

tordereye ordereye(tInputdefn& i, bool right);

// The mapping file named by a line's `altname`: NAME=value lines. A value is
// mapped by the key made of a prefix, "-" and the value ("L-" lens
// descriptions, "T-" treatments, "X-" graduated tints, "G-" frame types, and
// in the general line "LENS-" and "COAT-"); some lines look up a bare name.
// A missing file maps nothing.
class tcsvnamemap {
 public:
  explicit tcsvnamemap(std::string_view altname);
  // The value of that name; false when the file has no such line.
  bool find(std::string_view name, std::string& value) const;
  // The mapped text, or `value` itself when the key is not in the file.
  std::string map(std::string_view prefix, std::string_view value) const;
  bool has(std::string_view prefix, std::string_view value) const;

 private:
  HashList lines_;
};

// "." as the decimal separator of the shared number format while it lives.
class tpointdecimals {
 public:
  tpointdecimals();
  ~tpointdecimals();
  tpointdecimals(const tpointdecimals&) = delete;
  tpointdecimals& operator=(const tpointdecimals&) = delete;

 private:
  char saved_;
};

// Appends one field to a CSV order line.
void appendcsvorderfield(std::string& line, std::string_view value);
// Two decimals of a typed value; an empty or blank text stays empty.
std::string csvtwodecimals(std::string_view text);
// A typed length in whole millimetres (halves to even).
std::string csvwholemm(std::string_view text);

}  // namespace brevanth
