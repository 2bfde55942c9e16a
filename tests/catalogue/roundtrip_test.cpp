// Decoding a line and encoding the record gives the line back, for every
// catalogue kind, with one record object reused for all the lines of a kind
// (a decode assigns every field, so nothing of an earlier line survives).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "catalogue/catalogueline.h"
#include "catalogue/combidetail.h"
#include "catalogue/compresults.h"
#include "catalogue/contactlens.h"
#include "catalogue/excludecombo.h"
#include "catalogue/featurediscount.h"
#include "catalogue/framedetail.h"
#include "catalogue/frameshapedetail.h"
#include "catalogue/glazesetting.h"
#include "catalogue/lensdetail.h"
#include "catalogue/lenstech.h"
#include "catalogue/opcdata.h"
#include "catalogue/pricerecord.h"
#include "catalogue/rangesdetail.h"
#include "catalogue/restrictrecord.h"
#include "catalogue/sfline.h"
#include "catalogue/tintfamily.h"
#include "catalogue/treatdetail.h"
#include "catalogue/wholesaleline.h"
#include "catalogue/wlcorder.h"
#include "foundation/listfiles.h"
#include "tests/catalogue/catalogfixture.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

struct Case {
  std::string line;
  std::string want = {};  // empty: the line itself
};

// One catalogue kind: a name for messages, a function that decodes and encodes with that kind's
// record, and its lines.
struct Kind {
  const char* name;
  std::function<std::string(std::string_view)> roundtrip;
  std::vector<Case> cases;
};

class RoundTripTest : public test::CatalogueTest {};

// Each record is created once and captured by reference in its lambda, so the records must stay
// declared ahead of kinds and outlive it. Lines of one kind run in order through the same record,
// and a full line is often followed by a short one to expose leftovers.
TEST_F(RoundTripTest, EveryKindGivesItsLineBack) {
  lens_detaildefn lens;
  treatdetaildefn treat;
  combidetaildefn combi;
  tintfamilydefn tint;
  contactlensdefn contact;
  lens_techdefn tech;
  restrictdefn restrict;
  framedetaildefn frame;
  frameshapedetaildefn shape;
  rangesdetaildefn ranges;
  rangeitemdefn rule;
  pricedetaildefn price;
  glazesettingdefn glaze;
  // Says where the tags begin: columns up to 5 are fixed fields and the tags follow from column 6.
  // It has to be set before the first decode.
  glaze.tagscol = 5;
  featurediscdefn feature;
  excludecombodefn exclude;
  wholesaledetaildefn wholesale;
  sflinedefn sf;
  wlcorderdefn wlc;
  opcdatadefn opc;
  CompResDefn comp;
  TERDatarec er;

  // A line with the fields filled in, run before the two short ones so that their defaults have
  // values to replace.
  const std::string techfull =
      "FF1,1,Smart,0,D,0,1,0,Grey,1,0,1,1,0,1,0,0,1,14,20,2,0.5,2.5,4,1,1,3,28,19,2.5,4,2.5,12,"
      "7,2.00,1,0,20,B1,Active,1,0,PM1,ENG2,1,Green,OE1,5,6,1,FRONT1,REAR1";

  const std::vector<Kind> kinds = {
      {"lens",
       [&](std::string_view l) {
         // An empty field 4 gets a default that depends on the lens type beside it: Single becomes
         // Regular, Flat top becomes Other. An empty field 14 becomes General. A lone "-4" in
         // field 15 is written ":-4", because the value before the colon is missing.
         lens.lensdecode(l);
         return lens.lensencode();
       },
       {{"SV150,CR39,Clear,Single Vision,Regular,STOCK SV,AR1:AR2,HC,T1,UV1,1500,1,O,HC,Maker,"
         "25M:-5:B28,58,1.32,RE:ABC,C:T,5,CL1"},
        // Written with ";" while the lens delimiter is ",": read in full through the
        // retry, written back with ",". The index 1.6 becomes thousandths.
        {"P16;Poly;Grey;Single;;\"Thin; light\";0;0;0;0;1.6;4;O;0;;-4;;;2;;;",
         "P16,Poly,Grey,Single,Regular,Thin; light,0,0,0,0,1600,4,O,,General,:-4,,,2,,,"},
        {"Q1,CR39,Clear,Flat top,,\"Lens, thin\",0,0,0,0,1.5,3,O,,General,22:B30,,,Metal,D",
         "Q1,CR39,Clear,Flat top,Other,\"Lens, thin\",0,0,0,0,1500,3,O,,General,22:B30,,,Metal,"
         "D,,"},
        {"ONLY", "ONLY,,,,Other,,,,,,,,,,General,,,,,,,"},
        // An empty code is written as one blank, which reads back as no code.
        {",Glass", " ,Glass,,,,,,,,,,,,,General,,,,,,,"}}},
      {"treatment",
       [&](std::string_view l) {
         // The kind in field 2 may be a letter or a digit and is written as a digit: A becomes 0
         // and T becomes 2. In field 5 S and Grad are kept, while the unknown X is dropped.
         treat.treatdecode(l);
         return treat.treatencode();
       },
       {{"AR1,Super AR,0,AR:HC,lab only,S,Brown,85,Yes,G,UV4"},
        {"AR2,Coat,A,AR,,Grad,,,,,", "AR2,Coat,0,AR,,Grad,,,,,"},
        {"T1;\"Tint; brown\";T;TF;;S;Brown;50", "T1,Tint; brown,2,TF,,S,Brown,50,,,"},
        {"M1,Mirror,4,MF,,X,,,,,", "M1,Mirror,4,MF,,,,,,,"}}},
      {"combination",
       [&](std::string_view l) {
         // The combination is split at the plus sign and joined again. Blanks around the parts go,
         // but "A+", "A++B" and a lens without any plus must each keep their own form.
         combi.combidecode(l);
         return combi.combiencode();
       },
       {{"C1,LENS+HC,Lens with coat"},
        {"C2, LENS + HC ,desc", "C2,LENS+HC,desc"},
        {"C3,A++B,plus lens"},
        {"C4,A+,lens ending in plus"},
        {"C5,LENS,lens alone"}}},
      {"tint family",
       [&](std::string_view l) {
         // A field that contains the delimiter is quoted again when written, or it would read back
         // as two fields.
         tint.tintfamilydecode(l);
         return tint.tintfamilyencode();
       },
       {{"TF1,S:G,Brown:Grey,10,85"}, {"TF2,\"S,G\",Brown,,"}}},
      {"contact lens",
       [&](std::string_view l) {
         // A price that is no number becomes 0.00, and in the flags at the end only 1 counts as
         // set: x and T are written as 0.
         contact.contactlensdecode(l);
         return contact.contactlensencode();
       },
       {{"Monthly,Soft,Toric,Multifocal,High,Premium,Silicone,Maker,Brand X,\"Brand X, 6 pack\","
         "RC1,6,8.6,14.2,Blue [B12] Tint,5012345,12.50,SUP1,WH1,3,1,0"},
        {"Daily,,,,,,,,,,,,,,,,abc,,,x,T,1", "Daily,,,,,,,,,,,,,,,,0.00,,,0,0,1"}}},
      {"technical",
       [&](std::string_view l) {
         // A line cut off after a few fields comes back at full width with the defaults written
         // out, so want is much longer than the line.
         tech.techdecode(l);
         return tech.techencode();
       },
       {{techfull},
        // An unset bifocal form is an empty field; missing fields read empty or
        // false, Cantintwhenstock, BaseAllowed and the Office count excepted.
        {"SV1,0,,0",
         "SV1,0,,0,,0,0,0,,0,0,0,0,0,0,0,1,1,,,,,,,,0,,,,,,,,0,,0,0,,,,0,0,,,0,,,,,0,,"},
        {"SV2,,,,,,,,,,,,,,,,0,0,,,,,,,,,,,,,,,,,,,,,,,1",
         "SV2,0,,0,,0,0,0,,0,0,0,0,0,0,0,0,1,,,,,,,,0,,,,,,,,0,,0,0,,,,1,0,,,0,,,,,0,,"}}},
      {"restriction",
       [&](std::string_view l) {
         // Blanks count as a limit of 0.00, whereas an empty field means no limit.
         restrict.restrictdecode(l);
         return restrict.restrictencode();
       },
       {{"F1,-8.00,6.00,4.00,28.00,38.00,Y,1,14.00,30.00,3.50,4,CR39"},
        // No limit is an empty field; 99.99 is the null value and is written empty.
        {"F2,,99.99,,,,,,,,,,", "F2,,,,,,,,,,,,"},
        {"F3,   ,-2.5", "F3,0.00,-2.50,,,,,,,,,,"}}},
      {"frame",
       [&](std::string_view l) {
         // The material in field 6 is normalised: 7 becomes MS and Metal becomes METAL. Fields 9
         // and 10 default to 1 when missing, but a given 0 is kept, so missing and 0 must stay
         // distinct in decoding.
         frame.framedecode(l);
         return frame.frameencode();
       },
       {{"FR1,\"Aviator, gold\",52,18,C1,Gold,MT,AV1,30,1,1,FAM,L,SUP,O,Brand,G1,2,\"0123\","
         "Case,Com,Titanium,99,Mk,M,1,0,1,PMS1,T,Cl,Cn,8,5,PL1,0,CAT1"},
        {"FR2,Plain,50,20,,,7", "FR2,Plain,50,20,,,MS,,,1,1,,,,,,,0,,,,,,,,0,0,1,,,,,,,,0,"},
        {"FR3,x,,,,,Metal,,,0,0", "FR3,x,,,,,METAL,,,0,0,,,,,,,0,,,,,,,,0,0,1,,,,,,,,0,"}}},
      {"frame shape",
       [&](std::string_view l) {
         // The file name at the end is optional. Without one, no trailing delimiter is written,
         // unlike the kinds that fill up a short line.
         shape.frameshapedecode(l);
         return shape.frameshapeencode();
       },
       {{"SH1,52,18,18.5,2345+1+4-2"}, {"SH2,50,20,20,2345+1+4-2,shape1.oma"}}},
      {"ranges",
       [&](std::string_view l) {
         // PAL2 uses the older addition form, with the lower end 1.00 in field 6, and PAL3 has its
         // ends swapped. Both are written as one ordered pair.
         ranges.rangesdecode(l);
         return ranges.rangesencode();
       },
       {{"PAL1,70,S,1.00,3.50,,,2.5,2,2.5,0,-6:0:4:-2:B|-10:0:6:-4:A,1,SUP,4"},
        {"PAL2,65,F,0,2.50,,1.00,,,,,-4:0:4:-2:B,2,,", "PAL2,65,F,1.00,2.50,,,,,,,-4:0:4:-2:B,2,,"},
        {"PAL3,65,P,3.00,1.00,,,,,,,,1", "PAL3,65,P,1.00,3.00,,,,,,,,1,,"}}},
      {"range rule",
       [&](std::string_view l) {
         // The form may be longer than one letter, as in S5, and is carried through unchanged.
         rule.rangeitemdecode(l);
         return rule.rangeitemencode();
       },
       {{"-6:0:4:-2:B"}, {"4:-2:-6:0:B", "-6:0:4:-2:B"}, {"0.25:-0.5:2.5:-1.75:S5"}}},
      {"price",
       [&](std::string_view l) {
         // Price records go through free functions, not members. A power given as 350.00 is taken
         // to be in hundredths already and is written as 3.50. The quotes around "A; B" are
         // dropped because the comma written between fields no longer clashes with it.
         pricedecode(price, l);
         return priceencode(price);
       },
       {{"TRADE,SV150,65,1,2101-2112,0.00:2.00|0.00:2.00,10.00:12.00|11.00:13.00,5:10,-8.00,"
         "6.00,4.00,0.00,3.50,1.50,EX,Single vision"},
        {"LIST;SV150;;;;;12.50;;-6;6;2;0;350.00;0;;\"A; B\"",
         "LIST,SV150,,,,,12.50,,-6.00,6.00,2.00,0.00,3.50,0.00,,A; B"}}},
      {"glaze setting",
       [&](std::string_view l) {
         // In X2 the text in column 5 is not kept, but its place is written empty so that T1 and
         // T2 stay in the tag columns.
         glaze.glazesettingdecode(l);
         return glaze.glazesettingencode();
       },
       {{"X1,Metal,I:1600,0.00,4.00,,BEVEL=2,\"POL=1,2\"",
         "X1,Metal,I:1600,0.00,4.00,,BEVEL=2,\"POL=1,2\""},
        {"X2;Rimless;D:Regular;;;marker;T1;T2", "X2,Rimless,D:Regular,,,,T1,T2"}}},
      {"feature discount",
       [&](std::string_view l) {
         // The semicolon line is recognised on reading, and writing uses the comma.
         feature.decode(l);
         return feature.encode();
       },
       {{"LENS,Single,Regular,CR39,Clear,G5"}, {"FRAME;Metal;;;;G2", "FRAME,Metal,,,,G2"}}},
      {"exclusion",
       [&](std::string_view l) {
         // Codes can hold the delimiter themselves, so the quotes have to survive the trip.
         exclude.decode(l);
         return exclude.encode();
       },
       {{"AR1,TINT2"}, {"\"A,1\",B", "\"A,1\",B"}}},
      {"wholesale",
       [&](std::string_view l) {
         // Blanks around each field are trimmed, and a short line is filled up with empty fields.
         wholesale.wholesaledecode(l);
         return wholesale.wholesaleencode();
       },
       {{"L,SV150,Single vision,65 -2.25 -0.75,REF1,2,5012345,B12"},
        {" L , SV1 ,d,x, r ,1", "L,SV1,d,x,r,1,,"}}},
      {"semi-finished",
       [&](std::string_view l) {
         // The short line checks that numeric fields left out stay empty instead of turning into
         // zeros.
         sf.sflinedecode(l);
         return sf.sflineencode();
       },
       {{"Maker,SF150,70,4.00,2.00,R,5012345,Q1,PO1,3,1"}, {"M,B", "M,B,,,,,,,,,"}}},
      {"stock order",
       [&](std::string_view l) {
         // An empty first field is written as a pair of quotes, which reads back as empty; the
         // second pass below checks exactly that.
         wlc.wlcdecode(l);
         return wlc.wlcencode();
       },
       {{"SV150,\"Smith, J\",2,+2.00,-0.50,65,R,Single vision,5012345,OK"},
        {",P,1,0", "\"\",P,1,0,,,,,,"}}},
      {"OPC data",
       [&](std::string_view l) {
         // The number before the equals sign is the key, and the comma-separated fields after it
         // are filled up to five.
         opc.opcdecode(l);
         return opc.opcencode();
       },
       {{"5012345=SV150,65,+2.00,-0.50,R"}, {"5012346=SV151,65", "5012346=SV151,65,,,"}}},
      {"compensated results",
       [&](std::string_view l) {
         // A bar separates the two sides, colons the values within a side, and # the engraving
         // points at its end. Trailing empty values are cut, so a side without data is written as
         // nothing but its bar stays. An empty first value followed by others is written as a pair
         // of quotes.
         comp.CompDecode(l);
         return comp.CompEncode();
       },
       {{"-2.25:-0.50:90:2.00:::-2.20:-0.55:88:-0.25:-0.50:87:2.5#4|"
         "-1.00::::::::::::1#2#3#4#5#6#7#8"},
        {"|-1.00:-0.25:180"},
        {"1.00:0.50:10:2.00|"},
        {"\"\"::::::1.00:0.25|"}}},
      {"engraving points",
       [&](std::string_view l) {
         // Lists of two and of eight points are both kept at their own length, and the empty text
         // gives an empty text.
         er.ERDecode(l);
         return er.EREncode();
       },
       {{"2.5#4"}, {"1#2#3#4#5#6#7#8"}, {""}}},
  };

  for (const Kind& kind : kinds) {
    for (const Case& c : kind.cases) {
      // An empty want stands for the line itself. This also works for the empty engraving line,
      // where both are empty.
      const std::string want = c.want.empty() ? c.line : c.want;
      // EXPECT is used so that one bad line doesn't hide the results of the kinds after it.
      EXPECT_EQ(kind.roundtrip(c.line), want) << kind.name << ": " << c.line;
      // The encoded line is itself a fixed point.
      EXPECT_EQ(kind.roundtrip(want), want) << kind.name << " (again): " << want;
    }
  }
}

// A lenses file as a laboratory keeps it (Windows-1252, CR LF, ";" between
// fields, a title line) read through the file routines: the delimiter is
// found from the title, every line decodes into one reused record, and the
// file written back holds the same lines.
TEST_F(RoundTripTest, LensesFileReadsAndWritesBack) {
  test::TempDir dir;
  const std::string title = lens_detaildefn::maketitlestring(';');
  // The lines are already in their written form, with defaults filled in, index in thousandths and
  // quotes only where needed. Otherwise the comparison with the file at the end could not hold.
  const std::string lines[] = {
      "SV150;CR39;Clear;Single Vision;Regular;Stock \xE9t\xE9;0;HC;0;0;1500;1;O;;Maker;;58;1.32;;"
      "C:T;;",
      "PAL16;Poly;Grey;Progressive;Other;\"Wide; easy\";AR1;0;0;0;1600;4;P;;General;18M:B30;;;"
      "RE:F1;;5;G1"};
  std::string bytes = title + "\r\n";
  // Every line ends in CR LF, the last one too, and the file saved below has to match these bytes.
  for (const std::string& l : lines) bytes += l + "\r\n";
  const auto path = dir.write("Lenses.txt", bytes);

  StringList file;
  // ASSERT stops here on failure, since the steps below index into the list and rely on its three
  // lines.
  ASSERT_TRUE(loadlistfromfile(file, path.string()));
  ASSERT_EQ(file.size(), 3u);
  char delimiter = 0;
  detectdelimiter(file, delimiter);
  ASSERT_EQ(delimiter, ';');
  // The lens codec takes its delimiter from this shared setting, so it has to be set before the
  // title is made and the first line is encoded.
  cataloguedelimiters.lens = delimiter;

  lens_detaildefn lens;
  StringList written = {lens_detaildefn::maketitlestring(cataloguedelimiters.lens)};
  // Starts at 1 because entry 0 is the title, which is made anew for written and must equal the
  // one read.
  for (size_t i = 1; i < file.size(); ++i) {
    lens.lensdecode(file[i]);
    written.push_back(lens.lensencode());
  }
  // The record now holds the last line decoded. Its "18M:B30" splits into the fitting height 18
  // and the M that marks several corridors, and "RE:F1" gives the frame family F1.
  EXPECT_EQ(lens.indescrip, "Wide; easy");
  EXPECT_EQ(lens.inminfittht, "18");
  EXPECT_TRUE(lens.inmulticorridor);
  EXPECT_EQ(lens.inframefamily, "F1");
  EXPECT_EQ(written, file);

  const auto out = dir.path() / "Lenses.out";
  ASSERT_TRUE(savelisttofile(written, out.string()));
  // Comparing raw bytes also checks the character set: the accented letters must leave as the
  // single byte E9 they came in as.
  EXPECT_EQ(dir.read("Lenses.out"), bytes);
}

}  // namespace
}  // namespace brevanth
