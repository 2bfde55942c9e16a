/*
 * Checks the lens record: decoding a line into fields, encoding it again, and the questions
 * answered from those fields, such as stock, material, design and discount. Several fields pack
 * more than one value or are brought to a standard form, so the cases pair the raw text with what
 * the record holds and, in places, with what is written back. Encoding is not free of effects,
 * since it rewrites the index and the application tags in the record itself. Defaults depend on
 * other fields, so a case often has to set two or three of them.
 */
#include "catalogue/lensdetail.h"

#include <gtest/gtest.h>

#include "tests/catalogue/catalogfixture.h"

namespace brevanth {
namespace {

class LensDetailTest : public test::CatalogueTest {
 protected:
  // A lens line with the given fields set; the others empty.
  static std::string line(std::initializer_list<std::pair<int, const char*>> fields) {
    // The line has 22 fields with the code L1 in the first, since some defaults are not given
    // without a code.
    StringList f(22);
    f[0] = "L1";
    for (const auto& [pos, value] : fields) f[static_cast<size_t>(pos)] = value;
    return joindelimited(f, ',');
  }
};

TEST_F(LensDetailTest, CodeAloneReadsAsTheWholeDecodeReadsIt) {
  // The shortcut for reading the code alone must agree with the full decode on quotes, doubled
  // quotes, outer blanks, missing codes and lines that use the other delimiter.
  const char* const lines[] = {"A B,CR39,Clear",  "\"A,B\",CR39", "A B;CR39;Clear", "", "  X  ,CR39",
                               "ONLY",            ",CR39",         "\"Q\"\"T\";PC"};
  for (const char delimiter : {',', ';'}) {
    cataloguedelimiters.lens = delimiter;
    for (const char* l : lines) {
      lens_detaildefn lens;
      lens.lensdecode(l);
      EXPECT_EQ(lenscodeof(l), lens.incode) << l << " with " << delimiter;
    }
  }
  // The delimiter is a global setting, so it goes back to the comma for later tests.
  cataloguedelimiters.lens = ',';
}

TEST_F(LensDetailTest, IndexReadsAndWritesAsThousandths) {
  struct Case {
    const char* field;
    const char* decoded;
  };
  // A number with a decimal part is multiplied by a thousand, so 1.74 becomes 1740. Whole numbers
  // and text stay as they are, which is why "2" is not turned into 2000.
  const Case cases[] = {{"1.6", "1600"},  {"1600", "1600"}, {"2", "2"}, {"1.5", "1500"},
                        {"1.74", "1740"}, {"0", "0"},       {"", ""},   {"abc", "abc"}};
  lens_detaildefn lens;
  for (const Case& c : cases) {
    lens.lensdecode(line({{10, c.field}}));
    EXPECT_EQ(lens.inrefindex, c.decoded) << c.field;
  }
  // A record given an index in dioptre form writes and keeps thousandths.
  lens.inrefindex = "1.5";
  StringList f;
  splitdelimited(lens.lensencode(), f, ',');
  EXPECT_EQ(f[10], "1500");
  EXPECT_EQ(lens.inrefindex, "1500");
  // The same with a decimal comma in the format settings.
  UseDecimalComma();
  // The field contains the delimiter, so this also relies on the line builder quoting it.
  lens.lensdecode(line({{10, "1,6"}}));
  EXPECT_EQ(lens.inrefindex, "1600");
}

TEST_F(LensDetailTest, FittingHeightFieldPacksFourValues) {
  struct Case {
    const char* field;
    const char* minht;
    bool multi;
    const char* fromtop;
    const char* minframeb;
  };
  // The parts are told apart by their marks and not by their order: a minus sign is the height
  // from the top, a leading B the frame depth, and an M at the end marks several corridors. The
  // depth keeps two digits, so B285 gives 28. Of two plain heights the later one wins, so "18:20M"
  // gives 20.
  const Case cases[] = {{"25M:-5:B28", "25", true, "-5", "28"},
                        {"B285", "", false, "", "28"},
                        {"22", "22", false, "", ""},
                        {"-4:18", "18", false, "-4", ""},
                        {"18:20M", "20", true, "", ""},
                        {"", "", false, "", ""}};
  lens_detaildefn lens;
  for (const Case& c : cases) {
    lens.lensdecode(line({{15, c.field}}));
    EXPECT_EQ(lens.inminfittht, c.minht) << c.field;
    EXPECT_EQ(lens.inmulticorridor, c.multi) << c.field;
    EXPECT_EQ(lens.infitthtfromtop, c.fromtop) << c.field;
    EXPECT_EQ(lens.inminframeb, c.minframeb) << c.field;
  }
  lens.lensdecode(line({{15, "25M:-5:B28"}}));
  StringList f;
  splitdelimited(lens.lensencode(), f, ',');
  EXPECT_EQ(f[15], "25M:-5:B28");
}

TEST_F(LensDetailTest, DesignDefaultsFromStyleAndLensType) {
  struct Case {
    const char* style;
    const char* form;
    const char* design;
    const char* want;
  };
  // An empty design becomes Regular for the style "Single Vision" or for lens form 1, and Other
  // for the rest. The word "single" alone is not enough, as form 2 shows. A design given in the
  // line is kept.
  const Case cases[] = {{"Single Vision", "4", "", "Regular"}, {"Flat top", "3", "", "Other"},
                        {"Flat top", "1", "", "Regular"},      {"single", "1", "", "Regular"},
                        {"single", "2", "", "Other"},          {"Any", "", "", "Other"},
                        {"Flat top", "3", "Short", "Short"}};
  lens_detaildefn lens;
  for (const Case& c : cases) {
    lens.lensdecode(line({{3, c.style}, {4, c.design}, {11, c.form}}));
    EXPECT_EQ(lens.indesign, c.want) << c.style << " " << c.form;
  }
  lens.lensdecode(",,,Flat top,,,,,,,,3");
  EXPECT_EQ(lens.indesign, "");  // no code, no default
}

TEST_F(LensDetailTest, FrameFieldGivesFamilyOrRemoteEdging) {
  struct Case {
    const char* field;
    const char* family;
    bool remote;
    bool only;
    const char* back;
  };
  // The field is either a flag or a family name. 1 means remote edging, 2 remote edging only, and
  // "RE:" in capitals before a family means both. "RE:" without a family says no more than 1 does,
  // so it is written back as 1, and 0 is written back empty.
  const Case cases[] = {
      {"2", "", true, true, "2"},          {"1", "", true, false, "1"},
      {"0", "", false, false, ""},         {"RE:ABC", "ABC", true, false, "RE:ABC"},
      {"ABC", "ABC", false, false, "ABC"}, {"re:ABC", "re:ABC", false, false, "re:ABC"},
      {"RE:", "", true, false, "1"},       {"", "", false, false, ""}};
  lens_detaildefn lens;
  for (const Case& c : cases) {
    lens.lensdecode(line({{18, c.field}}));
    EXPECT_EQ(lens.inframefamily, c.family) << c.field;
    EXPECT_EQ(lens.inremoteedge, c.remote) << c.field;
    EXPECT_EQ(lens.inremoteedgeonly, c.only) << c.field;
    StringList f;
    splitdelimited(lens.lensencode(), f, ',');
    EXPECT_EQ(getlistitem(f, 18), c.back) << c.field;
  }
}

TEST_F(LensDetailTest, ApplicationTags) {
  struct Case {
    const char* apps;
    const char* held;
    bool corvadine, quenlor, tarvemond, inventory, discontinued;
  };
  // Decoding adds a colon at the end, so that the last tag is closed like the others. A lens
  // without tags is used everywhere and is not discontinued, while D alone takes it out of every
  // use. Decoded tags match in either case.
  const Case cases[] = {{"C:T", "C:T:", true, false, true, false, false},
                        {"", "", true, true, true, false, false},
                        {"q:", "q::", false, true, false, true, false},
                        {"D", "D:", false, false, false, false, true},
                        {"C:d", "C:d:", true, false, false, false, true}};
  lens_detaildefn lens;
  for (const Case& c : cases) {
    lens.lensdecode(line({{19, c.apps}}));
    EXPECT_EQ(lens.inapplication, c.held) << c.apps;
    EXPECT_EQ(lens.UseinCorvadine(), c.corvadine) << c.apps;
    EXPECT_EQ(lens.UseinQuenlor(), c.quenlor) << c.apps;
    EXPECT_EQ(lens.UseinTarvemond(), c.tarvemond) << c.apps;
    EXPECT_EQ(lens.UseinInventory(), c.inventory) << c.apps;
    EXPECT_EQ(lens.Discontinued(), c.discontinued) << c.apps;
  }
  lens.inapplication = "D";
  EXPECT_TRUE(lens.Discontinued());
  lens.inapplication = "d";
  EXPECT_FALSE(lens.Discontinued());  // exactly "D", case as written
  lens.inapplication = "C:T::";
  // Encoding strips the colons at the end, in the record as well as in the line.
  lens.lensencode();
  EXPECT_EQ(lens.inapplication, "C:T");
}

TEST_F(LensDetailTest, StockAndMaterialTests) {
  struct Stock {
    const char* descrip;
    bool stock;
  };
  // STOCK must be a word of its own with other text beside it, so OVERSTOCK does not count. The
  // short mark "(st)" counts too, and both match in either case.
  const Stock stock[] = {{"STOCK lens 1.5", true},  {"Single vision STOCK", true},
                         {"stock lens", true},      {"STOCK", false},
                         {"OVERSTOCK lens", false}, {"Lens (st)", true},
                         {"Lens", false},           {"XSTOCK STOCK", false}};
  lens_detaildefn lens;
  for (const Stock& c : stock) {
    lens.indescrip = c.descrip;
    EXPECT_EQ(lens.IsStock(), c.stock) << c.descrip;
  }

  struct Material {
    const char* om;
    const char* index;
    const char* descrip;
    bool glass, poly, trivex, transition, polarised, flexible;
  };
  // G and M in capitals mean glass; a small g counts as plastic. The index then separates the
  // plastics: 1585 and 1590 are poly and 1530 is trivex, while glass at 1590 is neither.
  // Transition and polarised come from words in the description. In these rows the material is
  // flexible where it is poly, trivex or transition.
  const Material materials[] = {
      {"G", "1600", "", true, false, false, false, false, false},
      {"M", "1590", "", true, false, false, false, false, false},
      {"g", "1590", "", false, true, false, false, false, true},
      {"O", "1585", "", false, true, false, false, false, true},
      {"O", "1596", "", false, false, false, false, false, false},
      // Made-up descriptions holding the words the rules look for.
      {"P", "1530", "Amber DRIVEWXY sun", false, false, true, false, true, true},
      {"O", "1500", "Grey transq dark", false, false, false, true, false, true},
      {"O", "1500", "Blue XPERIOQ sea", false, false, false, false, true, false},
      {"O", "1500", "Grey polar", false, false, false, false, true, false}};
  for (const Material& c : materials) {
    lens.inorganicmineral = c.om;
    lens.inrefindex = c.index;
    lens.indescrip = c.descrip;
    EXPECT_EQ(lens.glasslens(), c.glass) << c.om << c.index;
    EXPECT_EQ(lens.plasticlens(), !c.glass) << c.om << c.index;
    EXPECT_EQ(lens.polylens(), c.poly) << c.om << c.index;
    EXPECT_EQ(lens.trivexlens(), c.trivex) << c.om << c.index;
    EXPECT_EQ(lens.transitionlens(), c.transition) << c.descrip;
    EXPECT_EQ(lens.polarisedlens(), c.polarised) << c.descrip;
    EXPECT_EQ(lens.flexiblematerial(), c.flexible) << c.om << c.index << c.descrip;
  }
}

TEST_F(LensDetailTest, AbbeAndDensityDefaults) {
  struct Case {
    const char* om;
    const char* index;
    const char* colour;
    const char* abbe;
    const char* density;
  };
  // The values go by ranges of the index, with separate ranges for glass, and 1750 is the last one
  // covered for organic lenses. Colour matters in parts of the table: at 1520 Brown gives an Abbe
  // value of 52 and Clear gives 45. An index outside the ranges gives empty texts.
  const Case cases[] = {{"O", "1500", "", "58", "1.32"},      {"O", "1520", "Brown", "52", "1.11"},
                        {"O", "1520", "Clear", "45", "1.11"}, {"O", "1530", "Brown", "45", "1.11"},
                        {"o", "1550", "white", "40", "1.2"},  {"O", "1550", "Grey", "47", "1.21"},
                        {"P", "1590", "", "31", "1.20"},      {"O", "1670", "", "32", "1.35"},
                        {"O", "1750", "", "33", "1.46"},      {"O", "1751", "", "", ""},
                        {"G", "1600", "", "41", "2.63"},      {"M", "1800", "", "35", "3.65"},
                        {"", "1500", "", "58", "2.61"},       {"G", "1300", "", "", ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(defaultabbe(c.om, c.index, c.colour), c.abbe) << c.om << c.index << c.colour;
    EXPECT_EQ(defaultdensity(c.om, c.index, c.colour), c.density) << c.om << c.index << c.colour;
  }
  lens_detaildefn lens;
  lens.lensdecode("L1,,Brown,,,,,,,,1.52,,O");
  EXPECT_EQ(lens.inabbe, "");  // defaults only on request
  // The index 1.52 is turned into 1520 before the lookup, so the defaults are found for either
  // form. Values given in the line win over them.
  lens.setdefaults = true;
  lens.lensdecode("L1,,Brown,,,,,,,,1.52,,O");
  EXPECT_EQ(lens.inabbe, "52");
  EXPECT_EQ(lens.indensity, "1.11");
  lens.lensdecode("L1,,Brown,,,,,,,,1.52,,O,,,,36,1.3");
  EXPECT_EQ(lens.inabbe, "36");
  EXPECT_EQ(lens.indensity, "1.3");
}

TEST_F(LensDetailTest, OtherFieldRules) {
  lens_detaildefn lens;
  // Fields are not treated alike: the material is trimmed, the description keeps its blank at the
  // end, a coating of " 0 " becomes empty, and a missing manufacturer becomes General.
  lens.lensdecode("L1, CR39 ,,,,desc ,0,0,0,0,1500,1,O, 0 ,");
  EXPECT_EQ(lens.inmaterial, "CR39");
  EXPECT_EQ(lens.indescrip, "desc ");
  EXPECT_EQ(lens.incoatreqd, "");
  EXPECT_EQ(lens.inmanuf, "General");
  EXPECT_EQ(lens.refindexasint(), 1500);
  EXPECT_EQ(lens.indexto2dp(), "1.50");
  EXPECT_EQ(lens.basematerial(), "O1500");
  EXPECT_EQ(lens.basematerialrounded(), "O1.50");
  lens.inrefindex = "1.6";
  EXPECT_EQ(lens.refindexasint(), 1600);

  // A partial decode for listings trims and unquotes and leaves the rest alone.
  lens.inabbe = "kept";
  lens.simplelensdecode("\" L2 \",CR39,Clear,Single,Regular,\"Thin, light\",,,,,,,,,,,,,RE:X");
  EXPECT_EQ(lens.incode, "L2");
  EXPECT_EQ(lens.indescrip, "Thin, light");
  EXPECT_EQ(lens.inmanuf, "General");
  // Unlike the full decode, the listing decode keeps the frame field as written and does not split
  // off "RE:".
  EXPECT_EQ(lens.inframefamily, "RE:X");
  EXPECT_EQ(lens.inabbe, "kept");
  lens.simplelensdecode("L3;Glass;Clear");
  EXPECT_EQ(lens.incode, "L3");
  EXPECT_EQ(lens.inmaterial, "Glass");

  lens_detaildefn other;
  other.lensdecode("L9,CR39,,,,,,,,,1.6,4,O,,Maker,,,,RE:F1,C");
  // The copy passes through an encoded line, so it arrives in standard form: 1.6 has become 1600,
  // and the family and the remote flag have been split from one field.
  lens.Copyfrom(other);
  EXPECT_EQ(lens.inrefindex, "1600");
  EXPECT_EQ(lens.inframefamily, "F1");
  EXPECT_TRUE(lens.inremoteedge);
  EXPECT_EQ(lens.inapplication, "C:");
  EXPECT_EQ(other.inapplication, "C");  // encoding the source dropped its colon

  EXPECT_TRUE(emptyorsametext("", "General"));
  EXPECT_TRUE(emptyorsametext("general", "General"));
  EXPECT_FALSE(emptyorsametext("Maker", "General"));

  const std::string title = lens_detaildefn::maketitlestring(';');
  StringList titles;
  splitdelimited(title, titles, ';');
  ASSERT_EQ(titles.size(), 20u);
  EXPECT_EQ(titles[12], "O/M");
  EXPECT_EQ(titles[19], "Apps");
}

TEST_F(LensDetailTest, ExtendedDiscountIdByLensKind) {
  struct Case {
    const char* form;
    const char* descrip;
    const char* want;
  };
  // A digit for the kind of lens is put after the given number: 2 for form 1, 3 for forms 2 and 3,
  // 4 for forms 4 and 5, and 0 for no form. Stock gives 1, but just for form 1 or no form, so a
  // stock lens of form 3 still gives 53.
  const Case cases[] = {
      {"1", "", "52"}, {"1", "STOCK lens", "51"}, {"2", "", "53"}, {"3", "STOCK lens", "53"},
      {"4", "", "54"}, {"5", "", "54"},           {"", "", "50"},  {"", "Lens (ST)", "51"}};
  lens_detaildefn lens;
  for (const Case& c : cases) {
    lens.inlensform = c.form;
    lens.indescrip = c.descrip;
    EXPECT_EQ(findextdiscount("5", lens), c.want) << c.form << " " << c.descrip;
  }
  // The lens is still the stock one from the last case, so its digit 1 is left alone when the
  // given text is not a number.
  EXPECT_EQ(findextdiscount("x", lens), "1");
}

}  // namespace
}  // namespace brevanth
