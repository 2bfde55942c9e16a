/*
 * Builds complete orders in a test session, has each laboratory's line maker turn them into text,
 * and compares that text with the expected line or splits it again to look at single columns. A
 * mapping file translates the order's descriptions and codes into the laboratory's own. The makers
 * also write into the order they are given, for example a looked-up index or the frame's ED, so a
 * test that needs a fresh order builds a new session. The last tests feed quotes, commas and line
 * breaks through the field writer and check that the columns survive.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "exchange/jobdata/csvconventions.h"
#include "exchange/jobdata/generalcsv.h"
#include "exchange/jobdata/labcsv.h"
#include "exchange/jobdata/vcalabellist.h"
#include "exchange/sessioncsv.h"
#include "exchange/sessionexchangeobjs.h"
#include "foundation/datetexts.h"
#include "foundation/qvrlib.h"
#include "platform/datetime.h"
#include "platform/formatsettings.h"
#include "tests/exchange/orderfixture.h"
#include "tests/exchange/randomtexts.h"

namespace brevanth {
namespace {

// A laboratory's mapping file: lens descriptions, treatments, graduated
// tints, frame types and the general line's lens and coat codes.
const char* kMapping =
    "L-SV 1.5 Hard=SV15 HARD\r\n"
    "T-Multi coat=MC\r\n"
    "T-Brown 20%=BROWN20\r\n"
    "T-BR20=B20\r\n"
    "X-BR20=GRAD B20\r\n"
    "G-Full rim=FULLRIM\r\n"
    "LENS-SV15=S15<xx>\r\n"
    "COAT-HMC=HMC1\r\n"
    "COAT-UC=NONE\r\n";

class CsvLinesTest : public ::testing::Test {
 protected:
  // The exchange factory is global state: it is installed before the session is made, and TearDown
  // clears it so that it does not reach other tests.
  void SetUp() override {
    installsessionexchange();
    session_ = test::ordersession(lab_);
    mapping_ = lab_.dir.write("mapping.txt", kMapping).string();
  }
  void TearDown() override { setsessionexchangefactory(nullptr); }
  // The expected line with today's date in the form the line uses.
  static std::string dated(std::string line, const std::string& today) {
    // Only the first placeholder is replaced, and 7 is the length of {today}. A line without one
    // comes back unchanged.
    const size_t at = line.find("{today}");
    if (at != std::string::npos) line.replace(at, 7, today);
    return line;
  }

  // Declared before session_, so the folder is destroyed after the session that was made from it.
  test::LabFolder lab_;
  std::unique_ptr<tQVRDatadefn> session_;
  std::string mapping_;
};

TEST_F(CsvLinesTest, VcaLabelList) {
  test::glazedorder(*session_);
  tInputdefn& i = session_->inp;
  i.ordertypecode = "11";
  // An index of 0 means it has to be looked up: the line shows 1.498 and the order holds 1498
  // afterwards. The left 1600 is taken as given and becomes 1.600.
  i.rrefindex = 0;
  i.lrefindex = 1600;
  i.rhprism = "1.00";
  i.rhprismdir = "IN";
  i.rboxht = "21";
  i.withoutprismthinning = true;
  i.rcoatform = "A1";
  StringList list;
  // Without a list to fill the call reports failure.
  EXPECT_FALSE(makeisofile(*session_, nullptr));
  ASSERT_TRUE(makeisofile(*session_, &list));
  // A frame PD of 70 mm: insets of 3.50 and 3.00 mm; heights 1 mm and 0 mm
  // above the box centre of a 40 mm deep frame.
  EXPECT_EQ(list, StringList({"JOB=T04",          "LNAM=SV 1.5 Hard;SV 1.5 Hard", "_LCODE=SV15;SV15",
                              "LIND=1.498;1.600", "LMATTYPE=1;5",   "LTYP=SV;SV",     "LMATID=0;0",
                              "SPH=+1.25;-0.50",  "CYL=-0.75;-0.25", "AX=90;180",     "ADD=;",
                              "PRVM=1.00;0.00",   "PRVA=0;0",       "IPD=31.5;32.0",  "NPD=31.5;32.0",
                              "FBFCUP=0.00;0.00", "FBFCIN=0.00;0.00", "FBOCUP=21.00;20.00", "FBOCIN=3.50;3.00",
                              "FBSGUP=21.00;20.00", "FBSGIN=3.50;3.00", "FCOCUP=21.00;20.00", "FCOCIN=3.50;3.00",
                              "FCSGUP=21.00;20.00", "FCSGIN=3.50;3.00", "FTYP=2", "ETYP=1",
                              "OCHT=41.0;40.0",   "SEGHT=41.0;40.0", "PTOK=0", "_RemoteEdge=1", "AR=1;0"}));
  // The call writes its findings back into the order, so the caller's data differs afterwards.
  EXPECT_EQ(i.rrefindex, 1498);
  EXPECT_EQ(i.rocht, "21");
  EXPECT_EQ(i.locht, "20");
}

TEST_F(CsvLinesTest, VcaLabelListEdges) {
  test::uncutorder(*session_);
  tInputdefn& i = session_->inp;
  // An empty sphere alone marks the left eye as not ordered, though its other fields are still
  // set.
  i.lsph = "";
  i.rrefindex = 1500;
  // With no frame sizes, half the frame PD is 0, so the inset is the negative PD: 0 - 31.5 gives
  // -31.50 for distance and 0 - 30 gives -30.00 for near.
  i.rnearpd = "30";
  i.specins = "two\nlines";
  // The line break must become a single blank, because a raw one would split the RXNM entry in
  // two.
  i.jobnum = "J\r\n1";
  // Neither this name nor code 12 is a known frame type, so FTYP falls back to 0.
  i.frametype = "Nonesuch";
  i.frametypecode = 12;
  StringList list;
  ASSERT_TRUE(makeisofile(*session_, &list));
  // No left sphere: every per-eye line ends with ";"; no prism, no PRVM.
  EXPECT_EQ(list, StringList({"JOB=T04",       "RXNM=J 1",      "LNAM=SV 1.5 Hard;", "_LCODE=SV15;",
                              "LIND=1.500;",     "LMATTYPE=1;",    "LTYP=SV;",          "LMATID=0;",
                              "SPH=+1.25;",    "CYL=-0.75;",     "AX=90;",            "ADD=;",
                              "IPD=31.5;",     "NPD=30.0;",      "FBFCUP=0.00;",      "FBFCIN=0.00;",
                              "FBOCUP=20.00;", "FBOCIN=-31.50;", "FBSGUP=20.00;",     "FBSGIN=-30.00;",
                              "FCOCUP=20.00;", "FCOCIN=-31.50;", "FCSGUP=20.00;",     "FCSGIN=-30.00;",
                              "FTYP=0",        "ETYP=0",         "OCHT=20.0;",        "SEGHT=20.0;"}));
  // This order type gets no remote edging entry, unlike type 11 in the test above.
  i.ordertypecode = "2";
  makeisofile(*session_, &list);
  for (const std::string& line : list) EXPECT_NE(line, "_RemoteEdge=1");
}

TEST_F(CsvLinesTest, GeneralLines) {
  test::glazedorder(*session_);
  tInputdefn& i = session_->inp;
  i.jobnum = "4711";
  // The mapping turns SV15 into S15<xx>, where <xx> gives way to the corridor: the right lens
  // becomes S1514, and the left, which has no corridor, becomes S15.
  i.rcorridor = "14";
  i.radd = "2.00";
  // Each answer holds the right value before the semicolon and the left after it, so the BVD
  // column reads 12 in one line and 13 in the other.
  i.freeformanswerstr = "BVD=12;13|Panto=8;8";
  // The comma forces the comment into double quotes; otherwise it would be split over two columns.
  i.specins = "Rush, please";
  tcsvformatdefn& format = sessioncsvformat(*session_);
  format.includecomments = true;
  std::string right, left;
  // The shape is passed for the right eye only. Its eight radii, in hundredths of a millimetre,
  // appear in the right line, and the ED of 52.00 is twice the largest radius of 26.00.
  makegeneralcsv(*session_, right, left, "SUPP1", session_->inpshapelist.get(), nullptr, mapping_, 8);
  EXPECT_EQ(right,
            "SUPP1,SUPP1,,PO 4471,4711,R,P,S1514,SV15 HARD,1,,,,HMC1,BROWN20,,GRAD B20,1.25,-0.75,90,2.00,,,,,,,"
            "2.0,,,,FULLRIM,52,40,52.00,18,31.5,,20 Above HCL,2400;2600;2400;2600;2400;2600;2400;2600,,Y,,"
            "\"Rush, please\",,,,A/C=,BVD=12;13|Panto=8;8,1,,,2,1,,,12,8,,");
  EXPECT_EQ(left,
            "SUPP1,SUPP1,,PO 4471,4711,L,P,S15,SV15 HARD,1,,,,HMC1,BROWN20,,,-0.50,-0.25,180,,,,,,,,2.0,,,,"
            "FULLRIM,52,40,52.00,18,32.0,,20 Above HCL,,,Y,,\"Rush, please\",,,,A/C=,BVD=12;13|Panto=8;8,1,,,"
            "2,1,,,13,8,,");

  format.stopatuv = true;
  format.setcustomerreference(true);
  // With no customer reference the job reference SMITH 12 steps in, and the account is put in
  // front of it.
  i.CustReference = "";
  i.CustAccount = "ACC9";
  // An eye without a lens description gets an empty line, not a line of empty columns.
  i.llensdescrip = "";
  // No shape this time, so the radii column is empty and the ED reads 0.00.
  makegeneralcsv(*session_, right, left, "SUPP1", nullptr, nullptr, mapping_, 8);
  // The account before the reference; the line ends with the UV column.
  EXPECT_EQ(right,
            "SUPP1,SUPP1,,ACC9-SMITH 12,4711,R,P,S1514,SV15 HARD,1,,,,HMC1,BROWN20,,GRAD B20,1.25,-0.75,90,"
            "2.00,,,,,,,2.0,,,,FULLRIM,52,40,0.00,18,31.5,,20 Above HCL,,,Y,,\"Rush, please\",,,,A/C=ACC9,"
            "BVD=12;13|Panto=8;8,1,,");
  EXPECT_EQ(left, "");
  // The account is copied into cusno by the call.
  EXPECT_EQ(i.cusno, "ACC9");
}

TEST_F(CsvLinesTest, GeneralLineEdgesByFrameTypeAndDiameterOrders) {
  const struct {
    int frametype;
    const char* edge;
  } cases[] = {{8, "2.50"}, {6, "1.80"}, {0, ""}, {1, ""}, {5, ""}, {2, "1.80"}, {3, "2.20"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frametype);
    // A new session for each row, so that nothing an earlier call wrote into the order can
    // influence the edge thickness.
    session_ = test::ordersession(lab_);
    test::uncutorder(*session_);
    session_->inp.frametypecode = c.frametype;
    // With the name emptied, only the frame type code can choose the edge thickness.
    session_->inp.frametype = "";
    std::string right, left;
    makegeneralcsv(*session_, right, left, "S", nullptr, nullptr, "", 36);
    StringList fields;
    splitdelimited(right, fields, ',');
    // Stops the test here if the line is too short, since the columns below are read by index up
    // to 37.
    ASSERT_GT(fields.size(), 38u);
    EXPECT_EQ(fields[28], c.edge);
    // A diameter order: its diameter, no frame sizes or PDs.
    EXPECT_EQ(fields[10], "70");
    for (size_t k = 32; k < 38; ++k) EXPECT_EQ(fields[k], "") << k;
  }
}

TEST_F(CsvLinesTest, AngloLines) {
  test::glazedorder(*session_);
  tInputdefn& i = session_->inp;
  // This text has no entry in the mapping, so it goes out as typed, and the 65mm inside it fills
  // the size column. The left description is mapped to SV15 HARD, which names no size.
  i.rlensdescrip = "SV 1.5 65mm Hard";
  i.Authorisation = "AUTH1";
  i.CustAccount = "ACC9";
  std::string right, left;
  makeanglocsv(*session_, right, left, "J77", mapping_, "Anglo");
  const std::string today = DateToStr(Today(), qvrlib().sysformatsettings);
  EXPECT_EQ(right, dated("{today},J77,SV 1.5 65mm Hard,65mm,MC,BROWN20,Optimise to shape,R,1.25,-0.75,90,,,1,"
                          "Full rim,52,40,52,18,31.5,40.00,Full rim Handle with care Centre:2.0 Auth:AUTH1,"
                          "ACC9-PO 4471,UK,",
                          today));
  // The left lens description has no size; its comment is not trimmed.
  EXPECT_EQ(left, dated("{today},J77,SV15 HARD,,MC,BROWN20,Optimise to shape,L,-0.50,-0.25,180,,,1,Full rim,52,"
                         "40,52,18,32.0,40.00,Full rim Handle with care Centre:2.0 AUTH1,ACC9-PO 4471,UK,",
                         today));
  // For this supplier name the frame type, sizes and PD stay empty, the reference loses its
  // account prefix, and the name itself fills the last column.
  makeanglocsv(*session_, right, left, "J77", mapping_, "LENSPRO");
  EXPECT_EQ(right, dated("{today},J77,SV 1.5 65mm Hard,65mm,MC,BROWN20,Optimise to shape,R,1.25,-0.75,90,,,1,"
                          ",,,,,,,Full rim Handle with care Centre:2.0 Auth:AUTH1,PO 4471,UK,LENSPRO",
                          today));
}

TEST_F(CsvLinesTest, LaboratoryLines) {
  // One order passes through five makers in turn, so whatever one of them writes into it is there
  // for the next.
  test::glazedorder(*session_);
  tInputdefn& i = session_->inp;
  i.jobnum = "4711";
  // Account and customer number differ on purpose: the Conant line puts acme1 before the
  // reference, while the Universe line has ACC9 in a column of its own.
  i.CustAccount = "ACC9";
  i.cusno = "acme1";
  // A different left lens makes the makers that write both eyes into one column show a pair, such
  // as SV15/SV16 and 1500/1600.
  i.llenscode = "SV16";
  i.llensdescrip = "SV 1.6 Photo Brown";
  i.rrefindex = 1500;
  i.lrefindex = 1600;
  i.radd = "2.00";
  i.rbase = "4.00";
  i.lbase = "4.00";
  i.ledge = "1.8";
  // Some makers copy this text whole, and others pick values from it: the second Conant line has 7
  // and 5 in columns of their own, and the Wanxin line has 12.
  i.freeformanswerstr = "Tilt=7;7|Wrap=5;5|BVD=12;12";
  const std::string today = todayddmmyyyy();
  std::string line;
  makeconantcsv(*session_, line, "S", mapping_, "", "P1", false);
  EXPECT_EQ(line,
            "acme1-SMITH 12,T04,,metal,metal,P1,52,40,52,18,,,SV15 HARD,HMC,N,B20,BROWN20,1,Use Box Measurements,,"
            "1.25,-0.50,-0.75,-0.25,90,180,2.00,,31.50,32.00,,,,40.00,40.00,,,,,,,,,,4.00,4.00,N,"
            "CENT:2.0 BASE:4.00 Tilt=7;7|Wrap=5;5|BVD=12;12 SPECINS:Handle with care");
  // The ED the Conant line took from the shape stays in the order.
  EXPECT_EQ(i.frameed, "52.00");
  makeconant2csv(*session_, line, "S", mapping_, "", "P1", false);
  EXPECT_EQ(line,
            "SMITH 12,T04,,Metal,Metal,P1,N,52,40,52,18,52,40,52,18,7,5,1.25,-0.50,-0.75,-0.25,90,180,2.00,,"
            "31.50,32.00,,,,40.00,40.00,,,,,,,,,,4.00,4.00,2.0,2.0,,1.8,,,,,,,,,CR39,Clear lens,SV,HMC,None,"
            "Brown 20%,,Tilt=7;7|Wrap=5;5|BVD=12;12,N,Handle with care,1,N");
  makeUniversecsv(*session_, line, "S", mapping_, "", "P1", false);
  EXPECT_EQ(line, dated("{today},ACC9,SMITH 12,4711,FULL,Acme Classic 52,,52-18/52.00,40,1500/1600,HR,,SV15/SV16,"
                        "SV15 HARD/SV 1.6 Photo Brown,HMC,MC,+1.25,-0.75,90,2.00,/,/,4.00,,31.5,40.00,1,-0.50,"
                        "-0.25,180,,/,/,4.00,,32.0,40.00,1,BROWN20,CENT:2.0",
                        today));
  makeWanxincsv(*session_, line, "WX1", mapping_, "", "P1", false);
  EXPECT_EQ(line, dated("{today},PO 4471,WX1,T04-4711,METAL,,,52-18,40-52.00,1500/1600,/,,SV15/SV16,HMC,+1.25,"
                        "-0.75,90,2.00,,,4.00,,2.0,,31.5,40.00,1,-0.50,-0.25,180,,,,4.00,,2.0,1.8,32.0,40.00,1,"
                        "BROWN20,,12,,,CENT:2.0 UNCUT,SV15 SV 1.5 Hard/HMC Multi coat/BR20 Brown 20%/  // "
                        "SV16 SV 1.6 Photo Brown/HMC Multi coat/BR20 Brown 20%/ ",
                        today));
  // The indices appear here as 1.50 / 1.60, and the date is written year first with slashes,
  // unlike in the lines above.
  makeVuecsv(*session_, line, "S", mapping_, "", "J77");
  EXPECT_EQ(line, dated("{today},J77,PO 4471,FULL,,1.50 / 1.60,,,Multi coat,,70,48.26,48.26,52.00,18.00,20,"
                        "+1.25,-0.75,90,2.00,31.5,1,,,-0.50,-0.25,180,,32.0,1,,,Brown 20%",
                        FormatDateTime("yyyy/mm/dd", Today(), DefaultFormatSettings())));
}

TEST_F(CsvLinesTest, LaboratoryLineEdges) {
  test::uncutorder(*session_);
  tInputdefn& i = session_->inp;
  // Without a customer number the reference stands alone, with no dash before it.
  i.cusno = "";
  i.rht = i.lht = "";
  i.rrefindex = 0;
  i.lrefindex = 1600;
  // The session's own wording for no treatment must count as no tint entered, so the Vue line at
  // the end still shows Brown 20% from the order.
  i.rusertintdescrip = session_->getmess("No treatment");
  i.specins = "line\r\nbreak, here";
  // A column beyond the end gives (none), so a line that is too short cannot pass for one with an
  // empty column.
  auto field = [](const std::string& line, size_t k) {
    StringList fields;
    splitdelimited(line, fields, ',');
    return k < fields.size() ? fields[k] : std::string("(none)");
  };
  std::string line;
  makeconantcsv(*session_, line, "S", "", "", "P", true);
  EXPECT_EQ(field(line, 0), "SMITH 12");
  // These are the height columns, which must stay empty, not zero, when no height was entered.
  for (size_t k = 32; k < 36; ++k) EXPECT_EQ(field(line, k), "") << k;
  EXPECT_EQ(line.find('\n'), std::string::npos);
  EXPECT_NE(line.find("SPECINS:line break, here\""), std::string::npos);
  // A height of 18 above the centre of a 40 mm deep frame is 18 + 20 = 38.00 from the bottom.
  i.lht = "18";
  i.lhtdircode = 1;
  i.frameb = "40";
  makeconantcsv(*session_, line, "S", "", "", "P", true);
  EXPECT_EQ(field(line, 33), "38.00");
  // Different lenses: the right index of 0 is looked up alone.
  i.llenscode = "SV16";
  makeWanxincsv(*session_, line, "S", "", "", "", false);
  EXPECT_EQ(field(line, 9), "none/1600");
  makeVuecsv(*session_, line, "S", "", "", "J");
  EXPECT_EQ(field(line, 32), "Brown 20%");
}

// A value beginning with a double quote would run to the end of the line:
// each line keeps its columns, and the value reads back as written.
TEST_F(CsvLinesTest, AValueBeginningWithAQuoteKeepsTheColumns) {
  using tmaker = std::function<std::string(tQVRDatadefn&)>;
  // The wrappers give the makers one signature, so that the table below can drive them alike.
  // Where a maker writes a line for each eye, the right one is returned.
  const tmaker general = [this](tQVRDatadefn& s) {
    std::string right, left;
    makegeneralcsv(s, right, left, "S", nullptr, nullptr, mapping_, 8);
    return right;
  };
  const tmaker anglo = [this](tQVRDatadefn& s) {
    std::string right, left;
    makeanglocsv(s, right, left, "J1", mapping_, "Anglo");
    return right;
  };
  const tmaker conant = [this](tQVRDatadefn& s) {
    std::string line;
    makeconantcsv(s, line, "S", mapping_, "", "P", true);
    return line;
  };
  const tmaker conant2 = [this](tQVRDatadefn& s) {
    std::string line;
    makeconant2csv(s, line, "S", mapping_, "", "P", true);
    return line;
  };
  const tmaker universe = [this](tQVRDatadefn& s) {
    std::string line;
    makeUniversecsv(s, line, "S", mapping_, "", "P", true);
    return line;
  };
  const tmaker wanxin = [this](tQVRDatadefn& s) {
    std::string line;
    makeWanxincsv(s, line, "S", mapping_, "", "P", true);
    return line;
  };
  const tmaker vue = [this](tQVRDatadefn& s) {
    std::string line;
    makeVuecsv(s, line, "S", mapping_, "", "J1");
    return line;
  };
  const struct {
    const char* name;
    tmaker make;
    // A pointer to member names the order field that feeds the column under test.
    std::string tInputdefn::*field;
    size_t column;
  } cases[] = {
      {"general", general, &tInputdefn::CustReference, 3},
      {"Anglo", anglo, &tInputdefn::rlensdescrip, 2},
      {"Conant", conant, &tInputdefn::jobreference, 0},
      {"Conant2", conant2, &tInputdefn::jobreference, 0},
      {"Universe", universe, &tInputdefn::jobreference, 2},
      {"Wanxin", wanxin, &tInputdefn::CustReference, 1},
      {"Vue", vue, &tInputdefn::CustReference, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StringList fields[2];
    for (int quoted = 0; quoted < 2; ++quoted) {
      session_ = test::ordersession(lab_);
      test::glazedorder(*session_);
      // A customer number would be put before the job reference in the Conant column, and the
      // quote would no longer be its first character.
      session_->inp.cusno = "";
      session_->inp.*c.field = quoted ? "\"Smith" : "Smith";
      splitdelimited(c.make(*session_), fields[quoted], ',');
    }
    ASSERT_GT(fields[0].size(), c.column);
    EXPECT_EQ(fields[0][c.column], "Smith");
    // Equal counts show that the leading quote did not swallow the separators after it.
    EXPECT_EQ(fields[1].size(), fields[0].size());
    EXPECT_EQ(getlistitem(fields[1], static_cast<int>(c.column)), "\"Smith");
  }
  // The line of the report: five fields, the second as written.
  std::string line;
  // The plain values after the quoted one would be lost from their columns if the quote were left
  // open.
  for (const char* v : {"ACC1", "\"Smith", "REF-9", "1.50", "-0.75"}) appendcsvorderfield(line, v);
  StringList fields;
  splitdelimited(line, fields, ',');
  EXPECT_EQ(fields, (StringList{"ACC1", "\"Smith", "REF-9", "1.50", "-0.75"}));
}

// Fields of random texts read back as written: line breaks as blanks, a
// blank alone as empty, and double quotes as single ones only in a value
// that holds a comma too and cannot be quoted.
TEST_F(CsvLinesTest, RandomFieldsReadBackAsWritten) {
  test::RandomTexts random(4711);
  for (int n = 0; n < 3000; ++n) {
    StringList values;
    for (int k = 0; k < 6; ++k) values.push_back(random.any());
    std::string line;
    // Known fields at both ends show whether a random value between them has run into its
    // neighbour.
    appendcsvorderfield(line, "ACC1");
    for (const std::string& v : values) appendcsvorderfield(line, v);
    appendcsvorderfield(line, "END");
    StringList fields;
    splitdelimited(line, fields, ',');
    ASSERT_EQ(fields.size(), values.size() + 2) << line;
    EXPECT_EQ(fields.front(), "ACC1");
    EXPECT_EQ(fields.back(), "END");
    for (size_t k = 0; k < values.size(); ++k) {
      // The writer's permitted changes are applied to the expected value: line breaks become
      // blanks, and a lone blank reads back as empty.
      std::string want = test::asblanks(values[k]);
      if (want == " ") want.clear();
      const std::string& got = fields[k + 1];
      // The second form covers values in which double quotes had to be replaced by single ones.
      EXPECT_TRUE(got == want || test::asquotesreplaced(got, want, ','))
          << "value [" << values[k] << "] read back as [" << got << "] from " << line;
    }
  }
}

// The general line with random texts in its reference, comment and account
// columns keeps its columns, and each reads back as written.
TEST_F(CsvLinesTest, GeneralLineOfRandomTextsReadsBack) {
  test::RandomTexts random(815);
  for (int n = 0; n < 300; ++n) {
    session_ = test::ordersession(lab_);
    test::uncutorder(*session_);
    tInputdefn& i = session_->inp;
    // The comment may be empty, but an empty reference can be replaced by the job reference, as
    // GeneralLines shows, and would then not read back.
    const std::string reference = random.filled(), comment = random.any(), account = random.filled();
    i.CustReference = reference;
    i.specins = comment;
    i.cusno = account;
    i.ruvdescrip = "UV400";
    tcsvformatdefn& format = sessioncsvformat(*session_);
    format.includecomments = true;
    // Ending the line at the UV column fixes its length at 52 fields, with the UV text last at
    // index 51.
    format.stopatuv = true;
    std::string right, left;
    makegeneralcsv(*session_, right, left, "SUPP1", nullptr, nullptr, mapping_, 8);
    StringList fields;
    splitdelimited(right, fields, ',');
    ASSERT_EQ(fields.size(), 52u) << right;
    // The prefix is part of the expected column, since the account is written as A/C= followed by
    // its value.
    const auto check = [&](size_t column, const std::string& value, const std::string& prefix) {
      std::string want = prefix + test::asblanks(value);
      if (want == " ") want.clear();
      EXPECT_TRUE(fields[column] == want || test::asquotesreplaced(fields[column], want, ','))
          << "column " << column << ": [" << value << "] read back as [" << fields[column] << "] from " << right;
    };
    check(3, reference, "");
    check(43, comment, "");
    check(47, account, "A/C=");
    EXPECT_EQ(fields.back(), "UV400");
  }
}

}  // namespace
}  // namespace brevanth
