// The finished-lens codes that are active as stock lenses.
//
// The list lives in settings rows "ACTIVFIN" + code (setting = the code) of
// the business database or, when there are none, in "ActiveFinlens.txt" of
// the catalogue files folder. It is loaded once, on first use; changes stay
// in memory until savelist writes the settings rows.
#pragma once

#include <string>

#include "foundation/delimited.h"
#include "recordtables/readanswer.h"

namespace brevanth {

class tactivefinlens {
 public:
  StringList activelist;
  bool activelistloaded = false;
  std::string activefilename;  // the file the list came from, when it did

  // False, the list empty and not loaded, when the settings rows could not
  // be read (the session log says why): the file's list is taken only for
  // a group that is not there.
  bool loadlist(const std::string& folder);
  // found when the code is active, none when it is not; notread when the
  // list could not be read (loaded again at the next call), which says
  // nothing of the code.
  treadanswer isActive(const std::string& code);
  // False, the list unchanged, when it could not be read.
  [[nodiscard]] bool update(const std::string& code, bool active);
  // Nothing for an empty list, so the rows are never wiped by mistake.
  // True when the list was saved whole (an empty list saves nothing); false
  // without settings, for a list never loaded, or when the save failed (the
  // session log says why).
  [[nodiscard]] bool savelist();

 private:
  void ensureloaded();
  int find(const std::string& code) const;
};

}  // namespace brevanth
