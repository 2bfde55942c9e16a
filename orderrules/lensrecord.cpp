// The catalogue's current lens records brought to the order's lens codes.
#include "catalogue/dataobj.h"
#include "catalogue/lensdetail.h"
#include "orderrules/qvrdatadefn.h"

namespace brevanth {

void tQVRDatadefn::loadlensrecord(std::string_view code, lens_detaildefn& record) {
  if (!record.incode.empty() && record.incode == code) return;
  lens_detaildefn found;
  const bool known = dataobj && dataobj->Readlensdata(code, found, false);
  record = known ? found : lens_detaildefn();
}

}  // namespace brevanth
