/*
 * Loads base64 trace records into a session with LoadTraceData and checks what it leaves there:
 * the shape's points, the frame sizes in whole millimetres and the parsed record, from which
 * addadditional later takes the front curve tag. Each test has its own session, but loads within a
 * test share it, so what survives a failed load can be seen.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/delimited.h"
#include "lenscalc/shapes/radiilist.h"
#include "lenscalc/vca/omafile.h"
#include "orderrules/session/qvrdatadefn.h"
#include "platform/base64.h"
#include "tests/lenscalc/dcsrecords.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

class TraceDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_ = std::make_unique<tQVRDatadefn>(dir_.path().string());
    session_->catalogueoptions.logfolder = dir_.path().string() + "/";
  }
  static std::string record(const std::string& name) {
    for (const auto& r : test::DcsRecords())
      if (name == r.name) return base64encode(r.bytes);
    // A misspelt name gives an empty text, which loads as a record without a trace.
    return {};
  }

  test::TempDir dir_;
  // Declared after dir_, so it is destroyed first, while the directory object still exists.
  std::unique_ptr<tQVRDatadefn> session_;
};

TEST_F(TraceDataTest, TheTraceGivesTheOrdersShapeAndWholeMillimetreSizes) {
  struct Case {
    const char* name;
    std::string encoded;
    // A null size is not checked.
    const char *a, *b, *dbl;
    int points;
  };
  // In the halves case the twelve radii stand 30 degrees apart, in hundredths: opposite ones give
  // 26.25 + 26.25 = 52.50 across and 20.25 + 20.25 = 40.50 down.
  const Case cases[] = {
      {"tracer upload", record("tracer-upload.oma"), "52", "38", "18", 36},
      // 52.50 and 17.50 go to the even neighbour, 40.50 too.
      {"halves", base64encode(test::Crlf({"REQ=FIL", "TRCFMT=1;12;E;R;F",
                                          "R=2625;1800;1800;2025;1800;1800;2625;1800;1800;2025",
                                          "R=1800;1800", "DBL=17.50"})),
       "52", "40", "18", 12},
      {"binary trace, decimal comma", record("binary-trace.oma"), nullptr, nullptr, "18", 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tQVRDatadefn& s = *session_;
    // Without this, sizes from the case before could satisfy the checks.
    s.clear();
    s.LoadTraceData(c.encoded);
    ASSERT_NE(s.inpshapelist, nullptr);
    EXPECT_EQ(s.inpshapelist->count(), c.points);
    if (c.a) {
      EXPECT_EQ(s.inp.framea, c.a);
    }
    if (c.b) {
      EXPECT_EQ(s.inp.frameb, c.b);
    }
    EXPECT_EQ(s.inp.framedbl, c.dbl);
    ASSERT_NE(s.omafile, nullptr);
    EXPECT_FALSE(s.omafile->findvalue("REQ").empty());
  }
}

TEST_F(TraceDataTest, ARecordWithoutATraceLogsNoShapeAndKeepsTheSizes) {
  tQVRDatadefn& s = *session_;
  s.LoadTraceData(record("tracer-upload.oma"));
  ASSERT_EQ(s.inp.framea, "52");
  for (const std::string& encoded :
       {base64encode("REQ=FIL\r\nJOB=1\r\nFCRV=4.00\r\n"), std::string(), std::string("%%not base64%%")}) {
    SCOPED_TRACE(encoded);
    // No clear() before it: the sizes checked below are those of the first, good record.
    s.LoadTraceData(encoded);
    EXPECT_EQ(s.inpshapelist->count(), 0);
    EXPECT_EQ(s.QVRLoglist->back().find("No shape") != std::string::npos, true);
    EXPECT_EQ(s.inp.framea, "52");
    EXPECT_EQ(s.inp.framedbl, "18");
  }
}

TEST_F(TraceDataTest, TheFrontCurveTagGoesToTheList) {
  tQVRDatadefn& s = *session_;
  StringList list{"JOB=1"};
  s.addadditional(list);  // no record yet
  EXPECT_EQ(list, (StringList{"JOB=1"}));

  const struct {
    const char* fcrv;  // null: no tag
    // The first value that is not empty is taken, so ";4.00" gives 4.00, and two empty values add
    // no tag.
    StringList expected;
  } cases[] = {
      {"FCRV=5.25;6.00", {"FCRV=5.25"}},
      {"FCRV=;4.00", {"FCRV=4.00"}},
      {"FCRV=6.50", {"FCRV=6.50"}},
      {"FCRV=;", {}},
      {nullptr, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fcrv ? c.fcrv : "none");
    std::string text = "REQ=FIL\r\nJOB=2\r\n";
    if (c.fcrv) text += std::string(c.fcrv) + "\r\n";
    // Each load must replace the former record, or the 6.50 would still turn up in the case after
    // it.
    s.LoadTraceData(base64encode(text));
    StringList got;
    s.addadditional(got);
    EXPECT_EQ(got, c.expected);
  }
}

}  // namespace
}  // namespace brevanth
