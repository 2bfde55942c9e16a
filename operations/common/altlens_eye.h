// One eye's view of the alternative-lens object and the order input record,
// so that each step is written once for both eyes.
#pragma once

#include <string>

#include "foundation/delimited.h"
#include "operations/common/altlens.h"

namespace brevanth {

struct tzyAltlensobj::eye {
  // The order input record's fields of the eye.
  std::string &lenscode, &lensdescrip, &coatcode, &coatdescrip, &tintcode, &tintdescrip,
      &usertintdescrip, &uvcode, &uvdescrip, &manuf, &minfittht, &fittfromtop, &targetdays;
  int &lensform, &refindex;
  char& lensmat;
  // The object's fields of the eye.
  std::string &reqlens, &reqcoat, &reqtint, &requv;
  StringList &items, &coatitems, &tintitems, &uvitems;
  int &selected, &coatselected, &tintselected, &uvselected;
  bool &coatdrop, &tintdrop, &uvdrop, &changed;
};

}  // namespace brevanth
