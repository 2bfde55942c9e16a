// restrictdefn: one line of the restrictions file: what may be ordered with
// a frame or lens code (power range, largest cylinder, monocular PDs,
// fitting heights, largest add, base curve, flexible material, lens form and
// material).
//
// 13 fields, always split and joined with ",", in this order: 0 Code,
// 1 Min Power, 2 Max Power, 3 Max Cyl, 4 Min Mono, 5 Max Mono, 6 Base,
// 7 Flexible, 8 Min Height, 9 Max Height, 10 Max Add, 11 Lens Form,
// 12 Lens Material. Limits are integer hundredths; an empty field is
// `nullvalue` (9999, no limit) and is written back empty, so a limit of
// 99.99 also means none. Flexible reads "1" as true and is written "1" or
// empty. Nothing fails; a limit that is not a number reads as 0.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace brevanth {

struct restrictdatadefn {
  std::string incode;
  int32_t inminpower = 9999;
  int32_t inmaxpower = 9999;
  int32_t inmaxcyl = 9999;
  int32_t inminmono = 9999;
  int32_t inmaxmono = 9999;
  int32_t inminheight = 9999;
  int32_t inmaxheight = 9999;
  int32_t inmaxadd = 9999;
  std::string inbaseneeded;
  bool inwantflexiblelens = false;
  std::string inlensform;
  std::string inlensmat;
  int32_t nullvalue = 9999;

  // Texts empty, flexible false, every limit `nullvalue`.
  void clear();
  bool isnull(int32_t value) const { return value == nullvalue; }
  std::string getval(int32_t value) const;      // empty for nullvalue
  int32_t setval(std::string_view text) const;  // nullvalue for an empty text

  std::string getminpower() const { return getval(inminpower); }
  std::string getmaxpower() const { return getval(inmaxpower); }
  std::string getmaxcyl() const { return getval(inmaxcyl); }
  std::string getminmono() const { return getval(inminmono); }
  std::string getmaxmono() const { return getval(inmaxmono); }
  std::string getminheight() const { return getval(inminheight); }
  std::string getmaxheight() const { return getval(inmaxheight); }
  std::string getmaxadd() const { return getval(inmaxadd); }
  void setminpower(std::string_view t) { inminpower = setval(t); }
  void setmaxpower(std::string_view t) { inmaxpower = setval(t); }
  void setmaxcyl(std::string_view t) { inmaxcyl = setval(t); }
  void setminmono(std::string_view t) { inminmono = setval(t); }
  void setmaxmono(std::string_view t) { inmaxmono = setval(t); }
  void setminheight(std::string_view t) { inminheight = setval(t); }
  void setmaxheight(std::string_view t) { inmaxheight = setval(t); }
  void setmaxadd(std::string_view t) { inmaxadd = setval(t); }

  // False without a code; otherwise true when any limit is set, or base,
  // lens form or material is given, or a flexible lens is wanted.
  bool datapresent() const;
  // A copy of the other with `nullvalue` 9999.
  void loadfrom(const restrictdatadefn& other);
};

class restrictdefn {
 public:
  restrictdatadefn d;

  void clear() { d.clear(); }
  void copyover(const restrictdefn& other) { d.loadfrom(other.d); }
  void restrictdecode(std::string_view line);
  std::string restrictencode() const;
  static std::string maketitlestring(char delimiter);
};

}  // namespace brevanth
