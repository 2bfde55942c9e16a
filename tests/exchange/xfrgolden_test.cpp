// XFR files of whole orders, byte for byte: each fixture order goes through
// the record builder and the writer, and the file must equal its golden
// lines (xfrgolden.h) with today's date in the header.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>

#include "catalogue/dataobj.h"
#include "exchange/xfr/makexfrfile.h"
#include "foundation/namevaluelist.h"
#include "platform/datetime.h"
#include "platform/formatsettings.h"
#include "tests/catalogue/catalogfixture.h"
#include "tests/exchange/orderfixture.h"
#include "tests/exchange/xfrgolden.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

// The settings every golden order is written with: a customer line and the
// laboratory's line.
void goldensettings(tQVRDatadefn& s) {
  usersessiondefn& u = *s.Usersessiondata;
  u.UserName = "Acme Opticians";
  u.UserAddress1 = "1 High St";
  u.UserAddress3 = "Leeds";
  u.UserAddress4 = "LS1";
  u.UserTelephone = "0113 111";
  u.Labtele = "0113 000 000";
  s.inp.cusno = "ACME1";
}

// The uncut pair glazed into the lab's library frame on standard shape 5.
void glazed(tQVRDatadefn& s) {
  test::glazedorder(s);
  s.inp.libframeeye = "52";
  s.inp.libframedbl = "18";
  s.inp.frametype = "Plastic";
  s.inp.redge = "2.5";
  s.inp.ledge = "3";
}

// The library frame: its code, sizes and shape; a metal frame, glazed.
void libraryframe(tQVRDatadefn& s) {
  test::glazedorder(s);
  s.inp.ordertypecode = "1";
  s.inp.shapesource = "3";
  s.inp.libframeeye = "54";
  s.inp.libframedbl = "17";
  s.inp.framea = "";
  s.inp.framedbl = "";
  s.inp.frametype = "Metal";
  s.inp.fcase = {"", "", ""};
  tdataobj& d = *s.dataobj;
  d.Mappingloaded = true;
  d.Mappingnv = std::make_unique<tnamevaluelist>();
  d.Mappingnv->setnamevalue("FR100", "SUPFR1");
}

// An uncut bifocal pair with prisms, additions, near PDs and segment heights
// below the centre line.
void bifocal(tQVRDatadefn& s) {
  test::uncutorder(s);
  tInputdefn& i = s.inp;
  i.ordertypecode = "0";
  i.rlenscode = i.llenscode = "BF28";
  i.rlensdescrip = i.llensdescrip = "Bifocal D28";
  i.rlensform = i.llensform = 2;
  i.radd = i.ladd = "2.25";
  i.rnearpd = "29.5";
  i.lnearpd = "30";
  i.rht = i.lht = "4";
  i.rhtdircode = i.lhtdircode = 2;  // below the centre line
  i.rhprism = "1.5";
  i.rhprismdir = "IN";
  i.lvprism = "0.75";
  i.lvprismdir = "DOWN";
  i.rtintcode = i.ltintcode = "";
  i.rcent = i.lcent = "";
  i.framea = "52";
  i.framedbl = "18";
  i.frameb = "36";
  i.shapesource = "2";  // a traced frame whose trace the lab has
  i.frametype = "Supra";
}

// The glazed order for a laboratory named Vorn.
void vorn(tQVRDatadefn& s) {
  glazed(s);
  s.Usersessiondata->Labname = "Vorn Optik GmbH";
  s.inp.rht = s.inp.lht = "22";
  s.inp.rhtdircode = s.inp.lhtdircode = 3;  // above the rim
}

// The uncut pair for a laboratory named PWX: a freeform answer and a lens
// description with a design in brackets.
void pwx(tQVRDatadefn& s) {
  test::uncutorder(s);
  s.Usersessiondata->Labname = "PWX Lens Service";
  s.inp.llensdescrip = "SV 1.5 (Digital)";
  s.inp.freeformanswerstr = "CVD=12.5|PTA=8";
}

class XfrGolden : public test::CatalogueTest {
 protected:
  void TearDown() override {
    session_.reset();
    test::CatalogueTest::TearDown();
  }
  // The file of the order the fixture makes, written under `name`.
  std::string write(void (*order)(tQVRDatadefn&), std::string& name) {
    session_ = test::ordersession(lab_);
    order(*session_);
    goldensettings(*session_);
    if (!templ.empty()) session_->Usersessiondata->LabEDIFileName = templ;
    std::string error;
    EXPECT_TRUE(MakeXFRFile("123456", name, *session_, "", error, "7.21")) << error;
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static std::string golden(const StringList& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    const size_t at = out.find("DDMMYY");
    if (at != std::string::npos) out.replace(at, 6, FormatDateTime("ddmmyy", Now()));
    return out;
  }

  test::LabFolder lab_;
  test::TempDir out_;
  std::unique_ptr<tQVRDatadefn> session_;
  std::string templ;
};

TEST_F(XfrGolden, OrdersByteForByte) {
  struct Case {
    const char* name;
    void (*order)(tQVRDatadefn&);
    const StringList& lines;
  } cases[] = {
      {"glazed", glazed, test::kGlazedXfr},
      {"library frame", libraryframe, test::kLibraryFrameXfr},
      {"bifocal", bifocal, test::kBifocalXfr},
      {"Vorn", vorn, test::kVornXfr},
      {"PWX", pwx, test::kPwxXfr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string name = (out_.path() / "order.xfr").string();
    EXPECT_EQ(write(c.order, name), golden(c.lines));
  }
}

// A name template with {TIME}: the name carries the time it was written,
// the file and its kept copy are the golden ones.
TEST_F(XfrGolden, TimedTemplate) {
  templ = "{CUST}_{ORDNO}_{TIME}";
  std::string name = (out_.path() / "order.xfr").string();
  const std::string before = FormatDateTime("hhnnss", Now());
  const std::string bytes = write(glazed, name);
  const std::string after = FormatDateTime("hhnnss", Now());
  EXPECT_EQ(bytes, golden(test::kGlazedXfr));
  const std::string file = std::filesystem::path(name).filename().string();
  std::smatch m;
  ASSERT_TRUE(std::regex_match(file, m, std::regex("ACME1_123456_([0-9]{6})\\.xfr"))) << file;
  EXPECT_GE(m[1].str(), before);
  EXPECT_LE(m[1].str(), after);
  std::filesystem::path kept(name);
  kept.replace_extension(".savedxfr");
  std::ifstream in(kept, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
}

}  // namespace
}  // namespace brevanth
