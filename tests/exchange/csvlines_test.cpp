#include <gtest/gtest.h>

#include <string>

#include "exchange/jobdata/generalcsv.h"
#include "exchange/jobdata/labcsv.h"
#include "exchange/jobdata/vcalabellist.h"
#include "exchange/sessionexchangeobjs.h"
#include "foundation/datetexts.h"
#include "foundation/qvrlib.h"
#include "platform/datetime.h"
#include "platform/formatsettings.h"
#include "tests/exchange/orderfixture.h"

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
  void SetUp() override {
    installsessionexchange();
    session_ = test::ordersession(lab_);
    mapping_ = lab_.dir.write("mapping.txt", kMapping).string();
  }
  void TearDown() override { setsessionexchangefactory(nullptr); }
  // The expected line with today's date in the form the line uses.
  static std::string dated(std::string line, const std::string& today) {
    const size_t at = line.find("{today}");
    if (at != std::string::npos) line.replace(at, 7, today);
    return line;
  }

  test::LabFolder lab_;
  std::unique_ptr<tQVRDatadefn> session_;
  std::string mapping_;
};

TEST_F(CsvLinesTest, VcaLabelList) {
  test::glazedorder(*session_);
  tInputdefn& i = session_->inp;
  i.ordertypecode = "11";
  i.rrefindex = 0;
  i.lrefindex = 1600;
  i.rhprism = "1.00";
  i.rhprismdir = "IN";
  i.rboxht = "21";
  i.withoutprismthinning = true;
  i.rcoatform = "A1";
  StringList list;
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
  EXPECT_EQ(i.rrefindex, 1498);
  EXPECT_EQ(i.rocht, "21");
  EXPECT_EQ(i.locht, "20");
}

TEST_F(CsvLinesTest, VcaLabelListEdges) {
  test::uncutorder(*session_);
  tInputdefn& i = session_->inp;
  i.lsph = "";
  i.rrefindex = 1500;
  i.rnearpd = "30";
  i.specins = "two\nlines";
  i.jobnum = "J\r\n1";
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
  i.ordertypecode = "2";
  makeisofile(*session_, &list);
  for (const std::string& line : list) EXPECT_NE(line, "_RemoteEdge=1");
}

TEST_F(CsvLinesTest, GeneralLines) {
  test::glazedorder(*session_);
  tInputdefn& i = session_->inp;
  i.jobnum = "4711";
  i.rcorridor = "14";
  i.radd = "2.00";
  i.freeformanswerstr = "BVD=12;13|Panto=8;8";
  i.specins = "Rush, please";
  tcsvformatdefn& format = sessioncsvformat(*session_);
  format.includecomments = true;
  std::string right, left;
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
  i.CustReference = "";
  i.CustAccount = "ACC9";
  i.llensdescrip = "";
  makegeneralcsv(*session_, right, left, "SUPP1", nullptr, nullptr, mapping_, 8);
  // The account before the reference; the line ends with the UV column.
  EXPECT_EQ(right,
            "SUPP1,SUPP1,,ACC9-SMITH 12,4711,R,P,S1514,SV15 HARD,1,,,,HMC1,BROWN20,,GRAD B20,1.25,-0.75,90,"
            "2.00,,,,,,,2.0,,,,FULLRIM,52,40,0.00,18,31.5,,20 Above HCL,,,Y,,\"Rush, please\",,,,A/C=ACC9,"
            "BVD=12;13|Panto=8;8,1,,");
  EXPECT_EQ(left, "");
  EXPECT_EQ(i.cusno, "ACC9");
}

TEST_F(CsvLinesTest, GeneralLineEdgesByFrameTypeAndDiameterOrders) {
  const struct {
    int frametype;
    const char* edge;
  } cases[] = {{8, "2.50"}, {6, "1.80"}, {0, ""}, {1, ""}, {5, ""}, {2, "1.80"}, {3, "2.20"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frametype);
    session_ = test::ordersession(lab_);
    test::uncutorder(*session_);
    session_->inp.frametypecode = c.frametype;
    session_->inp.frametype = "";
    std::string right, left;
    makegeneralcsv(*session_, right, left, "S", nullptr, nullptr, "", 36);
    StringList fields;
    splitdelimited(right, fields, ',');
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
  makeanglocsv(*session_, right, left, "J77", mapping_, "LENSPRO");
  EXPECT_EQ(right, dated("{today},J77,SV 1.5 65mm Hard,65mm,MC,BROWN20,Optimise to shape,R,1.25,-0.75,90,,,1,"
                          ",,,,,,,Full rim Handle with care Centre:2.0 Auth:AUTH1,PO 4471,UK,LENSPRO",
                          today));
}

TEST_F(CsvLinesTest, LaboratoryLines) {
  test::glazedorder(*session_);
  tInputdefn& i = session_->inp;
  i.jobnum = "4711";
  i.CustAccount = "ACC9";
  i.cusno = "acme1";
  i.llenscode = "SV16";
  i.llensdescrip = "SV 1.6 Photo Brown";
  i.rrefindex = 1500;
  i.lrefindex = 1600;
  i.radd = "2.00";
  i.rbase = "4.00";
  i.lbase = "4.00";
  i.ledge = "1.8";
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
  makeVuecsv(*session_, line, "S", mapping_, "", "J77");
  EXPECT_EQ(line, dated("{today},J77,PO 4471,FULL,,1.50 / 1.60,,,Multi coat,,70,48.26,48.26,52.00,18.00,20,"
                        "+1.25,-0.75,90,2.00,31.5,1,,,-0.50,-0.25,180,,32.0,1,,,Brown 20%",
                        FormatDateTime("yyyy/mm/dd", Today(), DefaultFormatSettings())));
}

TEST_F(CsvLinesTest, LaboratoryLineEdges) {
  test::uncutorder(*session_);
  tInputdefn& i = session_->inp;
  i.cusno = "";
  i.rht = i.lht = "";
  i.rrefindex = 0;
  i.lrefindex = 1600;
  i.rusertintdescrip = session_->getmess("No treatment");
  i.specins = "line\r\nbreak, here";
  auto field = [](const std::string& line, size_t k) {
    StringList fields;
    splitdelimited(line, fields, ',');
    return k < fields.size() ? fields[k] : std::string("(none)");
  };
  std::string line;
  makeconantcsv(*session_, line, "S", "", "", "P", true);
  EXPECT_EQ(field(line, 0), "SMITH 12");
  for (size_t k = 32; k < 36; ++k) EXPECT_EQ(field(line, k), "") << k;
  EXPECT_EQ(line.find('\n'), std::string::npos);
  EXPECT_NE(line.find("SPECINS:line break, here\""), std::string::npos);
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

}  // namespace
}  // namespace brevanth
