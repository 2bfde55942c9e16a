// The export-customs summary: a job's goods value split into commodity
// classes (lenses by form and country of origin, semi-finished and finished
// lenses, spectacles, sunglasses, empty frames, frame parts, cases, cloths,
// cleaners), summed per class and given the commodity code and description
// configured for a customer's customs area.
//
// Settings: "EORIOrigin<manufacturer>" the country of origin of a lens
// maker; "EORICode<area><class>" "<commodity code>:<description>". A class
// the settings leave out is its own code with its default description; a
// class no area entry exists for gives an empty code and description.
//
// The common options record owns one (EORIData). processjob books the job
// loaded in the main database module; lines of successive jobs add up per
// class until clearsales. getcommoditycodes fills the five output columns,
// entries joined by "|".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/delimited.h"
#include "foundation/namevaluelist.h"
#include "operations/common/salesobj.h"

namespace brevanth {

class pricelinedefn;
class tQVRDatadefn;

class TEoriobj {
 public:
  TEoriobj();  // create
  ~TEoriobj();
  TEoriobj(const TEoriobj&) = delete;
  TEoriobj& operator=(const TEoriobj&) = delete;

  StringList originlist;       // one empty entry when none
  StringList manuforiginlist;  // <manufacturer>=<origin>
  StringList arealist;         // sorted, no duplicates
  tnamevaluelist areanv;       // area -> an account of that area
  tnamevaluelist areabox;      // <area>:<box> -> account
  tnamevaluelist commoditiesnv;  // <area><class> -> <code>:<description>
  tsalelistobj sales;          // per class: quantity in ajobs, value in anett
  tsalesobj* SO = nullptr;     // the line last read (owned by sales)
  std::string plasticframestr, plasticcoldstr, plasticsafetystr;
  double totalnett = 0;
  int32_t totalqty = 0;
  std::string plinenostr, pcodestr, pdescripstr, pqtystr, pnettstr;

  // Whether the last loadorigins read the "EORIOrigin" rows and the last
  // loadcommodities the "EORICode" ones: settings not read are loaded again
  // at the next use (defaults taken for them serve that use only).
  bool originsread = false, commoditiesread = false;
  // Whether the areas came from customer rows read: a walk over rows that
  // could not be read is made again at the next generateareas.
  bool areasread = false;

  // The areas from the customer table (until a walk over rows read has
  // made them), then origins and commodities. The walk moves the customer
  // table's current row.
  void generateareas(tQVRDatadefn& qvrdata);
  void loadorigins(tQVRDatadefn& qvrdata);
  void loadcommodities();
  std::string getorigin(const std::string& manuf) const;
  void findcommodity(const std::string& areacode, const std::string& classcode, std::string& usecode,
                     std::string& usedescrip) const;
  static std::string finddescripforcode(const std::string& acode);
  // Books the job loaded in the main database module.
  void processjob(tQVRDatadefn& qvrdata);
  void getcommoditycodes(const std::string& areacode);
  void clearsales();
  void clearoutputs();

 private:
  void readareas();
  void book(const std::string& classcode, int32_t qty, double value);
  void setclass(const std::string& area, const std::string& classcode);
  void bookwholesale(tQVRDatadefn& qvrdata, const std::vector<pricelinedefn>& lines);
};

}  // namespace brevanth
