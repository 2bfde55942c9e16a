/*
 * Reads a record's radii and heights into shapes that are emptied first, so no points of an
 * earlier reading remain; readrecord prefers the record file and falls back to the tag list when
 * the name is empty or reading fails.
 */
#include "lenscalc/vca/omatraces.h"

#include "lenscalc/shapes/vcarecordfile.h"

namespace brevanth {

bool omatraces::readr(const StringList& list) {
  right = tradiilist();
  left = tradiilist();
  tradiilist work;
  return work.extractradiilistfromomalist2(list, &right, &left, true);
}

bool omatraces::readz(const StringList& list) {
  rightz = tradiilist();
  leftz = tradiilist();
  tradiilist work;
  return work.extractradiilistfromomalist2(list, &rightz, &leftz, false);
}

void omatraces::read(const StringList& list) {
  readr(list);
  readz(list);
}

void omatraces::readrecord(std::string_view datafilename, const StringList& list) {
  if (!datafilename.empty()) {
    StringList filelist;
    if (readvcarecordlist(datafilename, filelist)) {
      read(filelist);
      return;
    }
  }
  read(list);
}

}  // namespace brevanth
