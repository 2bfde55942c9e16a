// The blank steps of the per-eye calculation driver: the glazing allowance
// of an eye, where a multifocal blank sits (from the lens's range lines in
// the catalogue, else from its lens form and description), lenses whose
// design is decentred and the smaller uncut size a moved optical centre
// gives them, and the semi-finished blank's names, size and thickness
// checks when the sibling product's per-lens settings are given.
//
// The steps act on the eye's engine and its job record, on the driver's
// range-line list and on the driver's per-call state below; they keep no
// state of their own. Messages go to the engine's warning and error lists
// (translated through the calculation translator) and its debug log;
// nothing throws. Lengths in hundredths of a millimetre unless said.
#pragma once

#include <string_view>

#include "foundation/delimited.h"

namespace brevanth {

class Durnevelcalcdefn;
class Tcalcsi;
class lens_techdefn;
class tdataobj;
class teyeCalcresults;
class usersessiondefn;

// What the driver and these steps share for one eye.
struct tblanksteps {
  bool designdecentred = false;  // the design decentres the lens
  bool rangestep = false;        // the blank was placed from range lines
};

// The technical record's allowance when it has one, else the laboratory's
// (50 when that is 0); anything outside 0.50 to 3.00 mm gives 0.50 mm; 0.10
// mm for a squeeze-in.
int glazeallowance(const usersessiondefn& settings, const lens_techdefn& technical,
                   bool squeezein);

// A round-segment bifocal by the words of its description.
bool isroundsegment(std::string_view descrip);

// The catalogue's range lines of a lens code, in their index order; empty
// lines are left out.
void rangelinesoflens(tdataobj& catalogue, std::string_view lenscode, StringList& list);

// The blank position of a multifocal eye (lens forms 2 to 5) when the driver
// has a range-line list: placed from the range lines, or for a bifocal or
// executive without any, by its form and description.
void setblankfromranges(Tcalcsi& engine, StringList* rangelist, tdataobj& catalogue,
                        const usersessiondefn& settings, int lensform, std::string_view lenscode,
                        std::string_view descrip, tblanksteps& state);
// Places the blank from the first range line of the lens (refilling the list
// when it holds another lens's lines).
void setfittingfromranges(Tcalcsi& engine, StringList& rangelist, tdataobj& catalogue,
                          const usersessiondefn& settings, int lensform,
                          std::string_view lenscode, std::string_view descrip,
                          tblanksteps& state);
// Sets the design-decentration flag from the first range line.
void designdecentrecheck(const StringList& rangelist, std::string_view lenscode,
                         tblanksteps& state);
// After a calculation of a lens decentred in its design: moves the optical
// centre toward the box centre, 1.00 mm a try and at most 10.00 mm, until the
// uncut size fits the largest blank that holds the power.
void reduceblankdiameter(Tcalcsi& engine, const StringList& rangelist);
// With sibling settings: the blank's names and sizes into the results and
// the checks of its size, edge, centre and edge quality.
void copyblankresults(teyeCalcresults& results, Tcalcsi& engine,
                      const Durnevelcalcdefn& settings);

}  // namespace brevanth
