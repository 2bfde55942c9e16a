/*
 * Writes an order with MakeXFRFile and reads the resulting file back by record letter and column.
 * MakeXfr prepares a session with an uncut order; a test changes its input or user settings, calls
 * make, then picks a record with line and a column range with cols. The writer also changes the
 * session's input, for example by emptying or replacing codes, so tests that loop over cases
 * prepare the order again where that matters. When no file can be made, the call returns false and
 * the reason is in error.
 */
#include "exchange/xfr/makexfrfile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "catalogue/dataobj.h"
#include "foundation/conversions.h"
#include "foundation/namevaluelist.h"
#include "orderrules/session/qvrdatadefn.h"
#include "tests/catalogue/catalogfixture.h"
#include "tests/exchange/orderfixture.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

class MakeXfr : public test::CatalogueTest {
 protected:
  // The catalogue base is set up before the session and TearDown goes the other way round, so the
  // session does not outlive the catalogue data it was made beside.
  void SetUp() override {
    test::CatalogueTest::SetUp();
    session_ = test::ordersession(lab_);
    test::uncutorder(s());
    s().inp.cusno = "ACME1";
  }
  void TearDown() override {
    session_.reset();
    test::CatalogueTest::TearDown();
  }
  // These accessors return references into session_ and so hold only between SetUp and TearDown.
  tQVRDatadefn& s() { return *session_; }
  tInputdefn& inp() { return session_->inp; }
  usersessiondefn& us() { return *session_->Usersessiondata; }

  // Writes the order; true when the file is there.
  bool make(const std::string& ordno = "123456", const std::string& combi = "") {
    // Sets the path anew on each call, so a test that needs another path has to call MakeXFRFile
    // itself.
    filename = (out_.path() / "order.xfr").string();
    return MakeXFRFile(ordno, filename, s(), combi, error, "7.21");
  }
  // The first line of the record letter (column 7); empty when none.
  std::string line(char letter) const {
    // Opened as binary so that no line end is translated; the carriage return is taken off by
    // hand. Column 7 is index 6, and shorter lines are passed over.
    std::ifstream in(filename, std::ios::binary);
    std::string l;
    while (std::getline(in, l)) {
      if (!l.empty() && l.back() == '\r') l.pop_back();
      if (l.size() > 6 && l[6] == letter) return l;
    }
    return {};
  }
  // Columns `from` to `to`, 1-based and inclusive.
  static std::string cols(const std::string& l, size_t from, size_t to) {
    // Column 14 to 19 becomes substr(13, 6). The length test keeps substr from throwing when a
    // record ends before the first column asked for.
    return l.size() < from ? std::string() : l.substr(from - 1, to - from + 1);
  }

  test::LabFolder lab_;
  test::TempDir out_;
  std::unique_ptr<tQVRDatadefn> session_;
  std::string filename, error;
};

TEST_F(MakeXfr, UncutPairGoesToTheFile) {
  ASSERT_TRUE(make()) << error;
  EXPECT_EQ(error, "");
  EXPECT_EQ(filename, (out_.path() / "order.xfr").string());
  const std::string s = line('S');
  EXPECT_EQ(cols(s, 14, 19), "ACME1 ");
  // The version passed as "7.21" is written without its dot.
  EXPECT_EQ(cols(s, 21, 26), "QVR721");
  EXPECT_EQ(cols(s, 29, 29), "G");
  EXPECT_EQ(cols(s, 30, 49), "SMITH 12            ");
  const std::string r = line('R');
  EXPECT_EQ(cols(r, 11, 15), "SV15 ");
  EXPECT_EQ(cols(r, 16, 35), "SV 1.5 Hard         ");
  EXPECT_EQ(cols(r, 36, 37), "70");
  EXPECT_EQ(cols(r, 38, 43), "HMC   ");
  EXPECT_EQ(cols(r, 73, 78), "BR20  ");
  EXPECT_EQ(cols(r, 79, 88), "Brown 20% ");
  EXPECT_EQ(cols(r, 108, 114), "  3150E");
  // Three right-aligned numbers, six, six and three columns wide, follow each other without
  // separators. An axis of 180 in the left record therefore touches the -25 before it.
  EXPECT_EQ(cols(r, 115, 129), "   125   -75 90");
  EXPECT_EQ(cols(r, 162, 167), "  2000");  // height above the centre line
  EXPECT_EQ(cols(r, 186, 186), "1");
  EXPECT_EQ(cols(line('L'), 115, 129), "   -50   -25180");
  EXPECT_EQ(cols(line('Q'), 8, 37), "SV 1.5 Hard                   ");
  EXPECT_EQ(cols(line('Q'), 38, 44), "PS 150 ");
  // No frame given: a metal frame of 50/20 is assumed.
  const std::string f = line('F');
  EXPECT_EQ(cols(f, 11, 22), "OWNMT       ");
  EXPECT_EQ(cols(f, 53, 56), "5020");
  EXPECT_EQ(cols(f, 81, 83), "FMT");
}

TEST_F(MakeXfr, EyeWithoutSphereIsLeftOut) {
  // An empty sphere takes the eye out of the order: its record and the Q record are missing, and
  // the lens code is emptied in the session's input too.
  inp().rsph.clear();
  ASSERT_TRUE(make()) << error;
  EXPECT_EQ(line('R'), "");
  EXPECT_EQ(line('Q'), "");
  EXPECT_NE(line('L'), "");
  EXPECT_EQ(inp().rlenscode, "");
}

TEST_F(MakeXfr, OrderNumberAndReference) {
  struct Case {
    const char *ordno, *group, *head, *refer;
  } cases[] = {
      {"12345678", "", "345678", "SMITH 12"},
      {"AB12CD34", "", "AB12CD", "SMITH 12"},
      {"123", "fendale", "123   ", "S000REF1;000123"},
      {"123", "SEIKO_D28", "123   ", "REF1:123"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ordno + std::string(" ") + c.group);
    us().Usergroup = c.group;
    inp().jobreference = *c.group ? "REF1" : "SMITH 12";
    ASSERT_TRUE(make(c.ordno)) << error;
    const std::string s = line('S');
    EXPECT_EQ(cols(s, 1, 6), c.head);
    EXPECT_EQ(trimstr(cols(s, 30, 49)), c.refer);
  }
}

TEST_F(MakeXfr, HeightsAndInsetByLensForm) {
  struct Case {
    int lensform;
    const char* lab;
    const char* nearpd;
    const char* shapesource;
    size_t from;  // the R line's column of the value
    const char* value;
  } cases[] = {
      // Single vision: decentration from the centre line; the raw height for Vorn.
      {1, "Northgate", "", "", 162, "   700"},
      {1, "Vorn Optik", "", "", 162, "  2200"},
      // Bifocal: segment height below the centre line, inset 2.00 without near
      // PD, the near PD itself without a frame PD, else the decentrations'
      // difference against the frame PD of 70 mm.
      {2, "Northgate", "", "", 150, "  -700"},
      {2, "Northgate", "", "", 156, "   200"},
      {2, "Northgate", "29.5", "", 156, "  2950"},
      {2, "Northgate", "29.5", "1", 156, "   200"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lensform) + c.lab + c.nearpd);
    // Prepares the order afresh, since the previous case and the writer have both changed the
    // input.
    test::uncutorder(s());
    inp().cusno = "ACME1";
    inp().frameb = "30";
    inp().rht = "22";
    inp().rhtdircode = 3;  // above the rim
    inp().rlensform = c.lensform;
    inp().rnearpd = c.nearpd;
    inp().framea = "52";
    inp().framedbl = "18";
    inp().shapesource = c.shapesource;
    us().Labname = c.lab;
    ASSERT_TRUE(make()) << error;
    EXPECT_EQ(cols(line('R'), c.from, c.from + 5), c.value);
  }
}

TEST_F(MakeXfr, SeikoStockOrderLosesItsShape) {
  for (bool stock : {false, true}) {
    SCOPED_TRACE(stock);
    // Starts from a glazed order, so the shape records T and W would be there; the word Stock in
    // the lens description is the only difference between the two rounds.
    test::glazedorder(s());
    inp().cusno = "ACME1";
    us().Labname = "SEIKO Northgate";
    inp().rlensdescrip = inp().llensdescrip = stock ? "SV 1.5 Stock" : "SV 1.5 Hard";
    ASSERT_TRUE(make()) << error;
    EXPECT_EQ(line('T').empty(), stock);
    EXPECT_EQ(line('W').empty(), stock);
  }
}

TEST_F(MakeXfr, NoCustomerNoFile) {
  // The customer number is required: without it the call fails.
  inp().cusno.clear();
  EXPECT_FALSE(make());
  EXPECT_EQ(error, "xfr file not created " + filename + " Q");
}

TEST_F(MakeXfr, UnwritableFolderNamesTheFailure) {
  // Calls MakeXFRFile directly, because make would put the writable path back. Only the start of
  // the message is compared, as the text after it may vary.
  filename = (out_.path() / "missing" / "order.xfr").string();
  EXPECT_FALSE(MakeXFRFile("1", filename, s(), "", error, ""));
  EXPECT_EQ(error.rfind("xfr file not created " + filename + " Q xfr open failed", 0), 0u)
      << error;
}

TEST_F(MakeXfr, MappingListGivesSupplierCodes) {
  tdataobj& d = *s().dataobj;
  d.Mappingloaded = true;
  d.Mappingnv = std::make_unique<tnamevaluelist>();
  // The key is lens, coat and diameter, the value the supplier's lens and coat. For the tint, only
  // the part before the colon is written.
  d.Mappingnv->setnamevalue("SV15:HMC:70", "S15X:AR9");
  d.Mappingnv->setnamevalue("BR20", "BRN:extra");
  ASSERT_TRUE(make()) << error;
  for (char eye : {'R', 'L'}) {
    SCOPED_TRACE(eye);
    const std::string r = line(eye);
    EXPECT_EQ(cols(r, 11, 15), "S15X ");
    EXPECT_EQ(cols(r, 38, 43), "AR9   ");
    // The coat's description stays the catalogue's own even though its code was mapped.
    EXPECT_EQ(cols(r, 44, 53), "Multi coat");
    EXPECT_EQ(cols(r, 73, 78), "BRN   ");
  }
  // A lens mapped without a coat carries the coat in its code.
  d.Mappingnv->clear();
  d.Mappingnv->setnamevalue("SV15:HMC", "S15H");
  ASSERT_TRUE(make()) << error;
  EXPECT_EQ(cols(line('R'), 11, 15), "S15H ");
  EXPECT_EQ(cols(line('R'), 38, 43), "BR20  ");
}

TEST_F(MakeXfr, CombinationFileGivesSupplierCodes) {
  const std::string combi = lab_.dir
                                .write("Combi.data",
                                       "Code,Combination,Description\n"
                                       "S15N,SV15,Supplier SV\n"
                                       "S15H,SV15+HMC,Supplier SV hmc\n"
                                       "BRX,BR20,Brown X\n")
                                .string();
  // Gives the left eye a coat the file does not list, so the two eyes take different ways through
  // the same file.
  inp().lcoatcode = "AR7";
  ASSERT_TRUE(make("123456", combi)) << error;
  const std::string r = line('R');
  EXPECT_EQ(cols(r, 11, 35), "S15H Supplier SV hmc     ");
  EXPECT_EQ(cols(r, 38, 43), "BRX   ");  // the coat is in the code; the tint follows
  EXPECT_EQ(cols(line('Q'), 8, 22), "Supplier SV hmc");
  // The left coat has no combination: the coat-less one serves.
  const std::string l = line('L');
  // The code comes from the entry without a coat, yet the description remains the order's own, and
  // the coat has to be written in its slot.
  EXPECT_EQ(cols(l, 11, 35), "S15N SV 1.5 Hard         ");
  EXPECT_EQ(cols(l, 38, 43), "AR7   ");
  // The supplier's tint code is stored back into the session's input, not just into the file.
  EXPECT_EQ(inp().rtintcode, "BRX");
}

TEST_F(MakeXfr, IntegratedCoatingInTheLensCode) {
  struct Case {
    const char *lens, *coat;
    bool tintinextra2;
    const char* code;    // columns 11-15
    const char* extra1;  // columns 38-43
    const char* extra2;  // columns 73-78
  } cases[] = {
      {"ABC", "ABCH", false, "ABCH ", "BR20  ", "      "},  // the coat code is the lens
      {"ABC", "XYZH", false, "ABCH ", "BR20  ", "      "},  // its last letter joins the lens
      {"ABC", "", false, "ABC0 ", "BR20  ", "      "},      // no coat
      {"ABC", "None", false, "ABC0 ", "BR20  ", "      "},
      {"ABC", "None", true, "ABC0 ", "      ", "BR20  "},  // the tint keeps the second slot
      {"SV15", "HMC", false, "SV15 ", "HMC   ", "BR20  "},  // a longer lens code stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lens) + "+" + c.coat + (c.tintinextra2 ? " extra2" : ""));
    test::uncutorder(s());
    inp().cusno = "ACME1";
    // A coat equal to this code counts as no coat, which is why "None" gives the same ABC0 as an
    // empty one.
    s().genNotWantedCode = "None";
    us().LabIntegratedcoating = true;
    us().LabTintinXFRExtra2 = c.tintinextra2;
    inp().rlenscode = c.lens;
    inp().rcoatcode = c.coat;
    ASSERT_TRUE(make()) << error;
    const std::string r = line('R');
    EXPECT_EQ(cols(r, 11, 15), c.code);
    EXPECT_EQ(cols(r, 38, 43), c.extra1);
    EXPECT_EQ(cols(r, 73, 78), c.extra2);
  }
}

}  // namespace
}  // namespace brevanth
