// Feature discounts: which discount group a product's features (source,
// style, design, material, colour) fall in, from "FeaturesDiscount.csv" in
// the master-data folder, and the finance package a laboratory is linked to.
//
// The file is a header line and one feature discount line per row; the first
// line of a key wins. It is read on the first load that finds rows in it: a
// missing file or one holding only its header is looked for again on the
// next load.
#pragma once

#include <memory>
#include <string>

#include "catalogue/featurediscount.h"
#include "foundation/delimited.h"
#include "foundation/namevaluelist.h"
#include "foundation/sortedlist.h"

namespace brevanth {

class framedetaildefn;
class lens_detaildefn;
class tQVRDatadefn;
class treatdetaildefn;

class zyfeaturediscobj {
 public:
  zyfeaturediscobj();
  ~zyfeaturediscobj();
  zyfeaturediscobj(const zyfeaturediscobj&) = delete;
  zyfeaturediscobj& operator=(const zyfeaturediscobj&) = delete;

  StringList featurecsvlist;
  std::string featurecsvname;
  bool featurecsvloaded = false;
  featurediscdefn fd;
  // Catalogue records for the object's users.
  std::unique_ptr<lens_detaildefn> ld;
  std::unique_ptr<treatdetaildefn> td;
  std::unique_ptr<framedetaildefn> fm;
  tnamevaluelist featurekeynv;  // feature key (upper case) to discount group
  tsortedlist discountusedlist;  // every discount group used

  // The session is not read; the callers pass theirs.
  void load(tQVRDatadefn* qvr);
};

// The accounting package the laboratory is linked to.
struct financelinkdefn {
  bool venmarsh = false;
  bool quickbooks = false;
  bool xero = false;

  void clear() { *this = financelinkdefn(); }
  bool active() const { return venmarsh || quickbooks || xero; }
};

}  // namespace brevanth
