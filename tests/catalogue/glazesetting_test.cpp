/*
 * Checks the rules that choose a glaze setting by power, lens and frame, and three small records
 * kept near it: feature discounts, exclusions and an Rx product. An empty selector places no
 * limit, and for power and lens one matching eye is enough. The discount and exclusion records
 * take their separator from the locale, so the order of locale changes and decodes matters in the
 * last two tests.
 */
#include "catalogue/glazesetting.h"

#include <gtest/gtest.h>

#include "catalogue/excludecombo.h"
#include "catalogue/featurediscount.h"
#include "catalogue/rxproduct.h"
#include "tests/catalogue/catalogfixture.h"

namespace brevanth {
namespace {

class GlazeSettingTest : public test::CatalogueTest {};

TEST_F(GlazeSettingTest, PowerBand) {
  struct Case {
    const char* min;
    const char* max;
    const char* rs;
    const char* rc;
    const char* ls;
    const char* lc;
    bool match;
  };
  // An eye matches when its sphere, or sphere plus cylinder, lies in the band. With 0.00 to 4.00,
  // -2.00 and 5.00 both miss, and the band is not met just because it lies between them. Two empty
  // limits accept any power.
  const Case cases[] = {
      {"", "", "20.00", "", "", "", true},
      {"2.00", "", "3.00", "", "", "", false},  // only a minimum: the maximum is 0
      {"0.00", "4.00", "1.00", "-0.50", "", "", true},
      {"0.00", "4.00", "", "", "1.00", "-0.50", true},  // the left eye serves both
      {"0.00", "4.00", "", "", "5.00", "0.50", false},
      {"0.00", "4.00", "-2.00", "", "5.00", "", false},
      {"0.00", "4.00", "-2.00", "", "3.00", "", true},
      {"0.00", "4.00", "-1.00", "1.50", "", "", true},  // -1 + 1.5 lies in the band
  };
  glazesettingdefn g;
  for (const Case& c : cases) {
    g.d.inminpower = c.min;
    g.d.inmaxpower = c.max;
    EXPECT_EQ(g.matchpower(c.rs, c.rc, c.ls, c.lc), c.match)
        << c.min << ".." << c.max << " R " << c.rs << "/" << c.rc << " L " << c.ls << "/" << c.lc;
  }
}

TEST_F(GlazeSettingTest, LensAndFrameSelectors) {
  struct Lens {
    const char* id;
    int ri, li;
    const char* rd;
    const char* ld;
    bool match;
  };
  // "I:" compares the index with a tolerance of five thousandths, so 1595 and 1605 match 1600
  // while 1594 and 1606 do not. "D:" compares the design, ignoring case. An unknown prefix matches
  // nothing.
  const Lens lenses[] = {{"", 0, 0, "", "", true},
                         {"I:1600", 1595, 1500, "", "", true},
                         {"i:1600", 1500, 1605, "", "", true},
                         {"I:1600", 1594, 1606, "", "", false},
                         {"I:1600", 0, 1600, "", "", true},
                         {"D:Regular", 0, 0, "regular", "", true},
                         {"d:Regular", 0, 0, "", "REGULAR", true},
                         {"D:Regular", 0, 0, "Short", "Other", false},
                         {"X:1600", 1600, 1600, "", "", false}};
  glazesettingdefn g;
  for (const Lens& c : lenses) {
    g.d.inlensid = c.id;
    EXPECT_EQ(g.matchlensid(c.ri, c.li, c.rd, c.ld), c.match) << c.id << " " << c.ri << "/" << c.li;
  }

  // Either the type number or the frame id may match, the id in either case. Once the type is
  // empty below, any frame passes, even though the id X1 is still set.
  g.d.intype = "Metal";
  g.d.inframeid = "X1";
  EXPECT_TRUE(g.matchframetype(1, "ANY"));
  EXPECT_TRUE(g.matchframetype(0, "x1"));
  EXPECT_FALSE(g.matchframetype(0, "Y2"));
  EXPECT_FALSE(g.matchframetype(0, ""));
  g.d.intype.clear();
  EXPECT_TRUE(g.matchframetype(3, "Y2"));
}

TEST_F(GlazeSettingTest, TagColumns) {
  glazesettingdefn g;
  // Tags are the fields after this column, so 5 collects T6 and T7. The column itself is written
  // back empty.
  g.tagscol = 5;
  g.glazesettingdecode("X1,Metal,I:1600,0,4,Tags,T6,T7");
  EXPECT_EQ(g.d.intags, "T6|T7");
  EXPECT_EQ(g.glazesettingencode(), "X1,Metal,I:1600,0,4,,T6,T7");
  StringList tags;
  glazesettingdata::tagsstrtolist(g.d.intags, tags);
  EXPECT_EQ(tags, (StringList{"T6", "T7"}));
  g.d.listtotagsstr({"A", "B|C"});
  // A tag that holds the bar is quoted, or it would read back as two tags.
  EXPECT_EQ(g.d.intags, "A|\"B|C\"");

  // With -1 the tags start at the first field, which is still read as the frame id too.
  g.tagscol = -1;
  g.glazesettingdecode("X1,Metal");
  EXPECT_EQ(g.d.intags, "X1|Metal");
  EXPECT_EQ(g.d.inframeid, "X1");
  EXPECT_EQ(glazesettingdefn::maketitlestring(), "");
  g.clear();
  EXPECT_EQ(g.d.intags, "");
}

TEST_F(GlazeSettingTest, FeatureDiscountKeysAndSeparators) {
  struct Case {
    const char* line;
    const char* key;
  };
  // The source decides how many parts the key has: two for FRAME and TREAT, three for EXTRA and
  // five for LENS. It is matched in either case but kept in the key as written.
  const Case cases[] = {{"FRAME,Metal,D,M,C,G1", "FRAME|Metal"},
                        {"treat,AR,D,M,C,G1", "treat|AR"},
                        {"EXTRA,X,Design,M,C,G1", "EXTRA|X|Design"},
                        {"LENS,SV,Regular,CR39,Clear,G2", "LENS|SV|Regular|CR39|Clear"}};
  featurediscdefn f;
  for (const Case& c : cases) {
    f.decode(c.line);
    EXPECT_EQ(f.makekey(), c.key) << c.line;
  }
  f.decode("LENS;SV;Regular;CR39;Clear;G2");  // ";" after "," fails
  EXPECT_EQ(f.indiscgroup, "G2");
  f.decode("ONE");
  EXPECT_EQ(f.inmanuf, "ONE");
  EXPECT_EQ(f.indiscgroup, "");
  EXPECT_EQ(featurediscdefn::maketitle(), "SOURCE,STYLE,DESIGN,MATERIAL,COLOUR,DISCOUNT GROUP");

  // The system list separator of the locale.
  UseDecimalComma();
  f.decode("LENS;SV;Regular;CR39;Clear;G2");
  EXPECT_EQ(f.encode(), "LENS;SV;Regular;CR39;Clear;G2");
  EXPECT_EQ(featurediscdefn::maketitle().substr(0, 13), "SOURCE;STYLE;");
}

TEST_F(GlazeSettingTest, ExclusionKeepsTheSeparatorItChose) {
  UseDecimalComma();
  excludecombodefn e;
  // Zero means no separator has been chosen; the first decode picks one, and neither a locale
  // change nor clear() resets it.
  EXPECT_EQ(e.delim, 0);
  e.decode("AR1;TINT2");
  EXPECT_EQ(e.delim, ';');
  EXPECT_EQ(e.code2, "TINT2");
  EXPECT_EQ(e.makekey(), "AR1");
  test::CatalogueTest::Reset();  // the locale changes; the record keeps ";"
  e.decode("AR2;TINT3");
  EXPECT_EQ(e.code1, "AR2");
  EXPECT_EQ(e.maketitle(), "Code;Incompatible");
  e.clear();
  EXPECT_EQ(e.code1, "");
  EXPECT_EQ(e.delim, ';');

  rxproductdefn rx{"A", "L", "C", "T", "U"};
  rx.clear();
  EXPECT_EQ(rx.lens, "");
}

}  // namespace
}  // namespace brevanth
