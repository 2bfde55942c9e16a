/*
 * Finds the first power band that holds a given power and lists its defaults, all from settings
 * kept in one shared instance.
 */
#include "catalogue/glazedefaults.h"

#include "foundation/conversions.h"

namespace brevanth {

bool zyglazedatadefn::finddefaultsforpower(int32_t power, StringList& list) const {
  list.clear();
  StringList titles, items;
  splitdelimited(powertitle, titles, powerdelim);
  for (const std::string& band : powervals) {
    splitdelimited(band, items, powerdelim);
    // Limits are texts in dioptres: a band from -2.00 to 4.00 holds -200 to 400.
    if (power < strtohundredths(getlistitem(items, 1)) || power > strtohundredths(getlistitem(items, 2)))
      continue;
    for (size_t i = 3; i < items.size(); ++i)
      list.push_back(getlistitem(titles, static_cast<int>(i)) + "=" + items[i]);
    return true;
  }
  return false;
}

zyglazedatadefn& glazedata() {
  static zyglazedatadefn instance;
  return instance;
}

}  // namespace brevanth
