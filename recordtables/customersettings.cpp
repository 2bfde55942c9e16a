#include "recordtables/customersettings.h"

#include "foundation/conversions.h"
#include "recordtables/tables/settings.h"
#include "recordtables/zydataapp.h"

namespace brevanth {

zycustomersettingsdefn zycustomersettings;

void loadcustomersettings() {
  zycustomersettings.shippingcodelist.clear();
  zycustomersettings.shippingdescriplist.clear();
  findmatchingnamevalue(zysettingsobj(), "_SHIP", &zycustomersettings.shippingcodelist,
                        &zycustomersettings.shippingdescriplist);
  zycustomersettings.customersettingsloaded = true;
}

std::string findcustomersetting(std::string_view avalue, const StringList& acodelist) {
  std::string value;
  findnamevalue(acodelist, avalue, value);
  value = trimstr(value);
  return value.empty() ? std::string(avalue) : value;
}

}  // namespace brevanth
