// The catalogue's current lens and technical records brought to the
// order's lens codes.
#include "catalogue/dataobj.h"
#include "catalogue/lensdetail.h"
#include "catalogue/lenstech.h"
#include "orderrules/session/qvrdatadefn.h"

namespace brevanth {

// The record serves as its own cache: a matching code returns without a read. An empty record
// never counts as a match, so even an empty code goes to the catalogue.
void tQVRDatadefn::loadlensrecord(std::string_view code, lens_detaildefn& record) {
  if (!record.incode.empty() && record.incode == code) return;
  lens_detaildefn found;
  const bool known = dataobj && dataobj->Readlensdata(code, found, false);
  record = known ? found : lens_detaildefn();
}

void tQVRDatadefn::loadtechrecord(std::string_view code, lens_techdefn& record) {
  if (record.d.incode == code) return;
  lens_techdefn found;
  const bool known = dataobj && dataobj->ReadTechnicaldata(code, found);
  // The read goes into a local first, so the caller's record takes only a complete result.
  if (known) {
    record = found;
  } else {
    record.clear();
  }
}

}  // namespace brevanth
