// Currency symbols and the shipping-group look-up that prints read.
#include <gtest/gtest.h>

#include "recordtables/currencysymbol.h"
#include "recordtables/customersettings.h"
#include "recordtables/firmswitches.h"

namespace brevanth {
namespace {

// A code without a symbol here, such as CHF, gives empty text and not the code, unlike the group
// look-up below.
TEST(CurrencySymbol, KnownCodesInAnyCase) {
  EXPECT_EQ(getcurrencysymbol("usd"), "$");
  EXPECT_EQ(getcurrencysymbol("GBP"), "\u00a3");
  EXPECT_EQ(getcurrencysymbol("Eur"), "\u20ac");
  EXPECT_EQ(getcurrencysymbol("CHF"), "");
  EXPECT_EQ(getcurrencysymbol(""), "");
}

// Entries read code=description. The code matches in any case and the description is trimmed; an
// empty description, an entry without "=" and an unlisted code all fall back to the code.
TEST(CustomerSettings, AGroupWithoutADescriptionIsItsOwnCode) {
  const StringList codes{"QZV= Parcel service ", "JWQ=", "ZBY"};
  EXPECT_EQ(findcustomersetting("qzv", codes), "Parcel service");
  EXPECT_EQ(findcustomersetting("JWQ", codes), "JWQ");
  EXPECT_EQ(findcustomersetting("ZBY", codes), "ZBY");
  EXPECT_EQ(findcustomersetting("QWOLX", codes), "QWOLX");
}

TEST(CustomerSettings, WithoutSettingsTheListsAreEmptyAndNotLoaded) {
  // Old entries go in first, so the empty lists below show that a load that reads nothing still
  // discards them.
  zycustomersettings.shippingcodelist = {"old=x"};
  zycustomersettings.shippingdescriplist = {"x=old"};
  EXPECT_EQ(loadcustomersettings(), treadanswer::notread);
  EXPECT_TRUE(zycustomersettings.shippingcodelist.empty());
  EXPECT_TRUE(zycustomersettings.shippingdescriplist.empty());
  EXPECT_FALSE(zycustomersettings.customersettingsloaded);
  // The settings are global, so later tests need the defaults back.
  zycustomersettings = zycustomersettingsdefn();
}

// A cleared address is not blank: Name is emptied, but Address1 and Postcode keep their values.
TEST(Specifics, AllOffAndClearKeepsTheAddressLines) {
  specificsdefn s;
  EXPECT_FALSE(s.Quellbrand || s.Stavenor || s.Lumarq || s.Morvelle || s.WLC || s.Tarbisk ||
               s.Delvanic || s.Signet || s.JaiKudo);
  s.FendaleAddress = {"Name", "Line 1", "Line 2", "Line 3", "PC1"};
  s.FendaleAddress.clear();
  EXPECT_EQ(s.FendaleAddress.Name, "");
  EXPECT_EQ(s.FendaleAddress.Address1, "Line 1");
  EXPECT_EQ(s.FendaleAddress.Postcode, "PC1");
}

}  // namespace
}  // namespace brevanth
