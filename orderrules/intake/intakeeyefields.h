// One eye's fields of the order record, as references, so the intake's
// lens and treatment steps serve both eyes with one piece of code.
#pragma once

#include <string>

#include "catalogue/lensdetail.h"
#include "orderrules/input/inputrecord.h"

namespace brevanth {

struct eyefields {
  std::string &lenscode, &lensdescrip, &manuf, &coatcode, &coatdescrip, &coatform, &tintcode,
      &tintdescrip, &usertintdescrip, &uvcode, &uvdescrip, &sph, &cyl, &axis, &add, &pd, &nearpd,
      &lensfamily, &minfittht, &fittfromtop, &minframeb, &physicaldia, &lenserrlab;
  int &refindex, &lensform, &definset, &fitth, &fittv;
  char& lensmat;
};

// eye 0 is the right eye, any other the left.
eyefields fieldsof(tInputdefn& inp, int eye);

// The catalogue lens's fields a matched lens gives its eye: description,
// maker, index, form, material and fitting limits (not its code, nor its
// family, which only the catalogue's intake takes).
void takelensfields(eyefields f, const lens_detaildefn& lens);

}  // namespace brevanth
