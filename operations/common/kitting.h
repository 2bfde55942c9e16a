// Kitting: the extra items that come with a lens or a treatment, from
// "Kittings.ini" in the files folder.
//
// Sections "Lenses" and "Designs" map a lens code or a lens design, and
// "Treat" and "Family" a treatment code or family, to the name of a kitting
// section, whose key=value lines are the kitted items, returned as they
// stand. The file is looked for once, on the first look-up; without it every
// look-up finds nothing.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "foundation/delimited.h"

namespace brevanth {

class TIniFile;

class tzykittingobj {
 public:
  tzykittingobj();
  ~tzykittingobj();
  tzykittingobj(const tzykittingobj&) = delete;
  tzykittingobj& operator=(const tzykittingobj&) = delete;

  std::unique_ptr<TIniFile> ini;  // null until the file is found
  bool checked = false;           // the file has been looked for
  bool active = false;            // ... and is there
  std::string filename;

  // Empties `ares` (when given) and fills it with the kitting of the lens
  // code, or when that has none, of the design.
  void getkittingforlens(std::string_view alens, std::string_view adesign, StringList* ares);
  // Adds the kitting of the treatment code, or when that has none, of the
  // family, after what `ares` holds.
  void getkittingfortreat(std::string_view atreatcode, std::string_view atreatfamily,
                          StringList* ares);

 private:
  void check();
  // The key=value lines of a kitting section, appended to `ares`.
  void addsection(const std::string& section, StringList& ares) const;
};

}  // namespace brevanth
