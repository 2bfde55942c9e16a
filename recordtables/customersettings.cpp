/*
 * Keeps the shipping groups in one process-wide object that loadcustomersettings refills as a
 * whole, while findcustomersetting reads whichever list it is given.
 */
#include "recordtables/customersettings.h"

#include "foundation/conversions.h"
#include "recordtables/tables/settings.h"
#include "recordtables/zydataapp.h"

namespace brevanth {

zycustomersettingsdefn zycustomersettings;

treadanswer loadcustomersettings() {
  zycustomersettings.shippingcodelist.clear();
  zycustomersettings.shippingdescriplist.clear();
  const treadanswer read = findmatchingnamevalue(zysettingsobj(), "_SHIP", &zycustomersettings.shippingcodelist,
                                                 &zycustomersettings.shippingdescriplist);
  if (!readcame(read)) {
    // Without the settings object nothing was read either; lists it left
    // alone are no groups of the server's.
    zycustomersettings.shippingcodelist.clear();
    zycustomersettings.shippingdescriplist.clear();
  }
  zycustomersettings.customersettingsloaded = readcame(read);
  return read;
}

std::string findcustomersetting(std::string_view avalue, const StringList& acodelist) {
  std::string value;
  // The return value is not needed: a missing entry leaves `value` empty and the trim empties one
  // of blanks, so with "EX= " in the list both "EX" and an unknown "QQ" come back as themselves.
  findnamevalue(acodelist, avalue, value);
  value = trimstr(value);
  return value.empty() ? std::string(avalue) : value;
}

}  // namespace brevanth
