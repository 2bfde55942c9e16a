// The supplier order export of the order session's job.
#include "operations/common/dviexport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "operations/common/commondata.h"
#include "orderrules/session/qvrdatadefn.h"
#include "tests/operations/commonfixture.h"
#include "tests/orderrules/sessionfixture.h"

namespace brevanth {
namespace {

// Fills a session's order by hand, has the supplier export write it as XML, and checks the file,
// its name and the session's log. The common record owns the export object, which reads its code
// list from one folder and writes to another, so both are set up before the call.
class DviExport : public test::CommonTest {
 protected:
  test::LabFolder lab_;
  std::unique_ptr<tQVRDatadefn> session_ = lab_.session();
};

TEST_F(DviExport, TheSessionsJobIsWrittenAndLogged) {
  write("codes/DVI.CSV", "CODE,KIND\r\nCRIB70,F,,SKU-CRIB70,,,crib\r\nNone,T,,,,NOT-WANTED,\r\n");
  zycommondata.DVIObj = std::make_unique<tQVRDVIObj>(files() + "codes", files() + "out");
  tInputdefn& inp = session_->inp;
  inp.jobnum = "7654321";
  inp.cusno = "C1";
  inp.jobreference = "REF";
  inp.ordertypecode = "0";
  inp.rsph = "-1.00";
  inp.rlensform = 1;
  inp.rphysicaldia = "70";
  // The session's own not-wanted code, which the None row of the code list also covers; no text
  // with Tint in it may reach the file.
  inp.rtintcode = session_->genNotWantedCode;
  inp.lsph = "-1.50";
  inp.lphysicaldia = "65";
  // This prism comes out as 2.00 and its direction OUT as O.
  inp.lhprism = "2.10";
  inp.lhprismdir = "OUT";
  std::filesystem::create_directories(files() + "out");
  const std::string name = makeDVIPrefRXfile(*zycommondata.DVIObj, *session_, true, true, false);
  EXPECT_EQ(name, files() + "out/7654321_corv.xml");
  const std::string file = read("out/7654321_corv.xml");
  for (const char* part : {"<Sphere>-1.00</Sphere>", "<Sphere>-1.50</Sphere>", "<Prism Direction=\"O\">2.00</Prism>",
                           "<SKU>SKU-CRIB70</SKU>", "<Service>CR70</Service>"})
    EXPECT_NE(file.find(part), std::string::npos) << part << "\n" << file;
  // The not-wanted tint code is no tint.
  EXPECT_EQ(file.find("Tint"), std::string::npos) << file;
  // The log is held by pointer, so it has to exist before its last line is read.
  ASSERT_TRUE(session_->QVRLoglist);
  EXPECT_NE(session_->QVRLoglist->back().find("Saved:" + name + " TRUE"), std::string::npos);
  zycommondata.done();
  EXPECT_FALSE(zycommondata.DVIObj);
}

}  // namespace
}  // namespace brevanth
