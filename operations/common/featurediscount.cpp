/*
 * Turns each data row into a key and its discount group through one scratch record, fd, which
 * holds the last row afterwards.
 */
#include "operations/common/featurediscount.h"

#include "catalogue/framedetail.h"
#include "catalogue/lensdetail.h"
#include "catalogue/treatdetail.h"
#include "foundation/folders.h"
#include "foundation/listfiles.h"
#include "recordtables/zyfolders.h"

namespace brevanth {

zyfeaturediscobj::zyfeaturediscobj()
    : ld(std::make_unique<lens_detaildefn>()),
      td(std::make_unique<treatdetaildefn>()),
      fm(std::make_unique<framedetaildefn>()) {
  featurekeynv.upcasename = true;
}

// Defined here, where the three detail types are complete, because the header only declares them
// and unique_ptr needs the full type to delete.
zyfeaturediscobj::~zyfeaturediscobj() = default;

void zyfeaturediscobj::load(tQVRDatadefn* /*qvr*/) {
  if (featurecsvloaded) return;
  featurecsvname = addtrailingdelimiter(zymasterdatafolder, '/') + "FeaturesDiscount.csv";
  loadlistfromfile(featurecsvlist, featurecsvname);
  // Row 0 is the header.
  for (size_t i = 1; i < featurecsvlist.size(); ++i) {
    fd.clear();
    fd.decode(featurecsvlist[i]);
    featurekeynv.setnamevalue(fd.makekey(), fd.indiscgroup);
    discountusedlist.add(fd.indiscgroup);
  }
  featurecsvloaded = featurecsvlist.size() > 1;
}

}  // namespace brevanth
