// The settings of one lens-processing device (tomaoutputobj).
#include "lenscalc/output/omaoutput.h"

#include <memory>

namespace brevanth {

tomaoutputobj::tomaoutputobj() : UseMacroObj(std::make_unique<VCAMacroObj>()) {
  UseMacroObj->init();
}

void tomaoutputobj::setoutput(ttrcfmtsetting* atf, ttrcfmtsetting* azf, bool aright, bool aleft,
                              const StringList* ataglist) {
  tf = atf;
  // An unset source, 0 or a space, is written back into the caller's own format object, so
  // everything else that uses that format sees 'F' too; a null format is accepted.
  if (atf && (atf->source == 0 || atf->source == U' ')) atf->source = U'F';
  zf = azf;
  righteyeonly = aright;
  lefteyeonly = aleft;
  taglist = ataglist;
  dataloaded = true;
}

}  // namespace brevanth
