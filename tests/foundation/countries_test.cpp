/*
 * Checks that country codes translate to names and names back to codes, through a list that the
 * lookup fills on demand. The table cases start from a null list and so go through the load; one
 * test inspects the loaded list as a whole; the last passes a list of its own to show that its
 * entries are used instead. Text found in neither direction comes back unchanged.
 */
#include "foundation/countries.h"

#include <gtest/gtest.h>

namespace brevanth {
namespace {

struct CountryCase {
  std::string text;
  std::string expected;
};

class LookupCountry : public ::testing::TestWithParam<CountryCase> {};

TEST_P(LookupCountry, TranslatesBothWays) {
  std::unique_ptr<tnamevaluelist> list;
  EXPECT_EQ(lookupcountry(list, GetParam().text), GetParam().expected);
  // Holds for texts that match nothing as well: "Atlantis" still leaves a loaded list behind.
  ASSERT_NE(list, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LookupCountry,
    ::testing::Values(CountryCase{"AX", "\xC3\x85land Islands"},
                      CountryCase{"\xC3\x85land Islands", "AX"},
                      CountryCase{"KR", "Korea, Republic of"},  // quotes gone, comma kept
                      CountryCase{"Korea, Democratic People's Republic of", "KP"},
                      CountryCase{"VI", "Virgin Islands, U.S."},
                      CountryCase{"GB", "United Kingdom"},
                      CountryCase{"United Kingdom", "GB"},
                      CountryCase{"CZ", "Czech Republic"},
                      CountryCase{"SZ", "Swaziland"},
                      CountryCase{"VA", "Holy See (Vatican City State)"},
                      CountryCase{"CI", "C\xC3\xB4te d'Ivoire"},
                      CountryCase{"Cura\xC3\xA7\x61o", "CW"},
                      CountryCase{"ZW", "Zimbabwe"},
                      CountryCase{"AF", "Afghanistan"},
                      CountryCase{"Code", "Name"},  // the header row is a row too
                      CountryCase{"Name", "Code"},
                      CountryCase{"gb", "gb"},  // exact match only
                      CountryCase{"united kingdom", "united kingdom"},
                      CountryCase{" GB", " GB"},
                      CountryCase{"Atlantis", "Atlantis"},
                      CountryCase{"", ""}));

TEST(LoadCountryList, HoldsEveryCodeAndEveryNameOnce) {
  std::unique_ptr<tnamevaluelist> list;
  loadcountrylist(list);
  ASSERT_NE(list, nullptr);
  // 249 countries and the header, each as code=name and name=code.
  EXPECT_EQ(list->count(), 2 * 250);
  // Codes are told from names by their length of two bytes. "Code" and "Name" are four bytes long,
  // so the header adds nothing here and the count is 249, not 250.
  int codes = 0;
  for (const auto& [name, value] : list->dict) {
    if (name.size() == 2) {
      ++codes;
      // Two codes sharing one name would fail here, since a name can lead back to just one of
      // them.
      EXPECT_EQ(list->getvalue(value), name) << name << " -> " << value << " does not map back";
    }
  }
  EXPECT_EQ(codes, 249);
}

TEST(LookupCountry, AListWithEntriesIsUsedAsItIs) {
  auto list = std::make_unique<tnamevaluelist>();
  list->setnamevalue("GB", "Great Britain");
  EXPECT_EQ(lookupcountry(list, "GB"), "Great Britain");
  // "FR" coming back unchanged shows that the built-in table was not merged into the caller's
  // list.
  EXPECT_EQ(lookupcountry(list, "FR"), "FR");
}

}  // namespace
}  // namespace brevanth
