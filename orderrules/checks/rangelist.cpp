// The range lines of a lens as the order rules walk them.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/dataobj.h"
#include "catalogue/rangesdetail.h"
#include "foundation/conversions.h"
#include "foundation/keyindex.h"
#include "orderrules/session/qvrdatadefn.h"
#include "platform/asciicase.h"

namespace brevanth {

// Range lines in the order the check walks them: by their two-digit
// diameter unless a range names a supplier, then as the catalogue has them.
void tQVRDatadefn::Makerangedatalist(std::string_view plenscode, StringList& lensrangedatalist) {
  lensrangedatalist.clear();
  if (!dataobj) return;
  if (dataobj->CurrentRangeDatafilename.empty()) dataobj->LoadRangelist();
  const std::string code = uppercasestr(trimstr(plenscode));
  std::vector<size_t> prefixes;
  bool supplier = false;
  std::vector<std::pair<std::string, size_t>> items;
  for (int n : gethashnumbers(dataobj->rangehashedlist, code, ';')) {
    if (n < 0 || n >= static_cast<int>(dataobj->rangedatalist.size())) continue;
    const std::string& line = dataobj->rangedatalist[static_cast<size_t>(n)];
    rangesdetaildefn range;
    range.rangesdecode(line);
    if (range.india.empty()) continue;
    if (!range.insupplier.empty()) supplier = true;
    items.emplace_back(range.india + line, range.india.size());
  }
  if (!supplier)
    std::stable_sort(items.begin(), items.end(), [](const auto& x, const auto& y) {
      return uppercasestr(x.first) < uppercasestr(y.first);
    });
  // The sort key is taken off again whatever its length.
  for (const auto& [item, keylength] : items) lensrangedatalist.push_back(item.substr(keylength));
}

}  // namespace brevanth
