#include "lenscalc/vca/omatraces.h"

#include "lenscalc/vca/omafile.h"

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

void omatraces::readrecord(const tomafileobj& record) {
  if (!record.omadatafilename.empty()) {
    tomafileobj file;
    if (file.readomafile(record.omadatafilename)) {
      file.omastrtolist();
      read(file.omalist);
      return;
    }
  }
  read(record.omalist);
}

}  // namespace brevanth
