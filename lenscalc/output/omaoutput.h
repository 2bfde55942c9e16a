// tomaoutputobj: the settings of one lens-processing device for the record
// tomafileobj::createoutputfile builds for it: the trace formats it takes,
// the eyes of the job, the tags it wants and the switches of its dialect.
//
// The owner fills it (setoutput and the public fields) and may use it for
// any number of builds. The formats and the tag list are borrowed and must
// outlive the builds; the macro table is owned. A build never changes the
// eye switches (a one-eye job does not make the next job one-eye); it turns
// `usedrillE` on when the device wants DRILLE, as the device always does.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/delimited.h"
#include "lenscalc/shapes/traceformat.h"
#include "lenscalc/vca/vcamacros.h"

namespace brevanth {

class tomaoutputobj {
 public:
  // create: the defaults below and an empty macro table.
  tomaoutputobj();

  bool dataloaded = false;       // set by setoutput: nothing is built before
  ttrcfmtsetting* tf = nullptr;  // the device's TRCFMT; not owned
  ttrcfmtsetting* zf = nullptr;  // the device's ZFMT; not owned
  bool righteyeonly = false;
  bool lefteyeonly = false;
  // The wanted tags: lines of one or more tags separated by ";"; not owned.
  const StringList* taglist = nullptr;
  bool IgnoreZ = false;  // no Z trace; "?" of one eye completed from the other
  bool SendNearasfar = false;
  bool SendPinb = true;
  bool SendLtyp = true;
  bool DoNotSendPrism = false;
  bool SendTraceData = true;
  bool MirrorGlazing = false;  // the left trace is the mirror image of the right
  bool BanLohZeroAxis = false;
  bool SendAllPrism = true;  // not read by the build
  bool SendExcessPrism = false;
  bool SendUptoMaxPrism = false;
  bool SendExact = false;
  bool PrisminRadians = false;
  bool SegVertRev = false;
  bool LimitLnam = false;
  bool UsePalBlocking = false;
  bool UseDefaultLMatid = true;
  bool UseOvalling = false;  // FLATA and FLATB from CRIB and ELLH
  bool SendFinishedsubs = false;
  bool sendquestionmark = true;  // a wanted tag without a value goes as TAG=?
  bool minuscyl = false;
  bool CalcHboxVbox = false;  // not read by the build
  bool ForceActive = false;
  std::unique_ptr<VCAMacroObj> UseMacroObj;  // the device's lens-material macros
  bool BriotAxcell = false;
  bool SendExecasSV = false;
  double bevelcompensation = 0;   // millimetres added to OCHT and SEGHT
  bool usedrillE = false;         // drill holes go out as DRILLE lines
  int32_t MaxTransmitPrism = 0;   // hundredths of a prism dioptre
  int32_t radiicompensation = 0;  // hundredths of a mm added to the R traces (-100..100)
  bool drillbotheyesform = true;  // one set of holes for both lenses (eye B)
  int32_t LenticMacroOffset = 0;

  // Borrows the formats and the tag list; atf's source becomes 'F' when unset.
  void setoutput(ttrcfmtsetting* atf, ttrcfmtsetting* azf, bool aright, bool aleft,
                 const StringList* ataglist);
};

}  // namespace brevanth
