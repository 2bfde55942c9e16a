/*
 * Runs the order intake's frame and shape steps over a small catalogue in a temporary folder and
 * checks the order record, the shape and the action list they leave. Some tests build an intake
 * object and call a single rule, others send "name=value" lines through the whole intake, with
 * traces as Base64 text of OMA records. Radii and shape sizes are in hundredths of a millimetre,
 * while the order's box fields are text in millimetres. The record, shape and error text belong to
 * the fixture and outlive a table row, so the loops reset what the next row depends on.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/conversions.h"
#include "lenscalc/vca/omafile.h"
#include "orderrules/session/qvrdatadefn.h"
#include "platform/base64.h"
#include "tests/lenscalc/dcsrecords.h"
#include "tests/orderrules/intakefixture.h"

namespace brevanth {
namespace {

namespace fs = std::filesystem;

// A right trace of four points whose box is 52.37 by 41.21 mm.
std::string boxtrace(const char* dbl) {
  // Four radii stand 90 degrees apart, so opposite ones add up to the box: 2618 + 2619 = 5237 wide
  // and 2060 + 2061 = 4121 high. A null dbl leaves the DBL record out altogether.
  std::string text = test::Crlf({"REQ=FIL", "JOB=77", "TRCFMT=1;4;E;R;F", "R=2618;2060;2619;2061"});
  if (dbl != nullptr) text += std::string("DBL=") + dbl + "\r\n";
  return base64encode(text);
}

// Twelve radii every 30 degrees: a box of 52.00 by 40.00 mm.
constexpr const char* kTwelveRadii = "2600;2400;2100;2000;2100;2400;2600;2400;2100;2000;2100;2400";
// These are the same radii as above in the form of an order line, so an order's own trace has the
// box of the library shape: 2600 + 2600 wide, 2000 + 2000 high.
constexpr const char* kRadiiParam =
    "Radii=2600;2400;2100;2000;2100;2400;2600;2400;2100;2000;2100;2400";

// The radii are spread over two R records, ten and then two, so a reader has to join them to reach
// the declared twelve. The text ends with a line break, which lets a caller append further records
// directly.
std::string twelvepointrecord(const char* extra) {
  return test::Crlf({"REQ=FIL", "TRCFMT=1;12;E;R;F",
                     "R=2600;2400;2100;2000;2100;2400;2600;2400;2100;2000", "R=2100;2400", extra});
}

class IntakeFramesTest : public test::IntakeTest {
 protected:
  // Paths are returned relative to the folder. A folder that does not exist sets the error code
  // and gives an empty list, so a check that nothing was written holds whether or not the folder
  // was made. Directory order is not fixed, so compare the list as a whole only when it holds a
  // single file.
  std::vector<std::string> filesunder(const fs::path& folder) const {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
      if (it->is_regular_file()) names.push_back(fs::relative(it->path(), folder).string());
    return names;
  }
};

// Runs the shape number rule alone. Number 99 is the order's own shape, and 0 turns into 99 when
// an A size is given but fails with a message when it is not. Number 30 selects nothing and is no
// error.
TEST_F(IntakeFramesTest, StandardShapeNumbers) {
  write("StandardShapes/shape5.oma", twelvepointrecord("DBL=18.00"));
  struct Case {
    const char* name;
    const char* shapeno;
    const char *framea, *frameb, *framedbl, *shapesource, *ordertype, *sendinframe;
    int shapeselected;
    const char *expectsource, *framename;
    bool ok;
  };
  // For number 5 the source becomes 1 only when A, B and DBL are all given. Without a DBL the
  // shape is still loaded and scaled, but the order keeps its source of 2. For 99 the order type
  // decides: type 11 makes the source a trace, and type 41 keeps 2 but turns 3 into 1.
  const Case cases[] = {
      {"0 with an A becomes the own shape", "0", "52", "", "", "", "0", "", 99, "1", "", true},
      {"0 without an A is no shape", "0", "", "", "", "1", "0", "", 0, "1", "", false},
      {"30 selects nothing", "30", "", "", "", "", "0", "", 0, "", "", true},
      {"own shape of a sent-in frame", "99", "", "", "", "", "0", "Y", 99, "1", "OWN Shape", true},
      {"own shape of an uncut order is a trace", "99", "", "", "", "", "11", "", 99, "2", "", true},
      {"type 41 keeps its trace source", "99", "", "", "", "2", "41", "", 99, "2", "", true},
      {"type 41 from a library source", "99", "", "", "", "3", "41", "", 99, "1", "", true},
      {"standard shape with the whole box", "5", "50", "38", "18", "", "0", "", 5, "1", "Shape 5",
       true},
      {"standard shape without a DBL keeps the source", "5", "50", "38", "", "2", "0", "", 5, "2",
       "Shape 5", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    inp_ = tInputdefn();
    shape_.clear();
    error_.clear();
    // The intake object is built before the record is filled. That works because the rule reads
    // inp_ when it runs, not when the object is made.
    auto in = steps({});
    in->shapenotext = c.shapeno;
    inp_.framea = c.framea;
    inp_.frameb = c.frameb;
    inp_.framedbl = c.framedbl;
    inp_.shapesource = c.shapesource;
    inp_.ordertypecode = c.ordertype;
    inp_.sendinframe = c.sendinframe;
    in->standardshaperules();
    EXPECT_EQ(inp_.Shapeselected, c.shapeselected);
    EXPECT_EQ(inp_.shapesource, c.expectsource);
    EXPECT_EQ(inp_.framename, c.framename);
    EXPECT_EQ(in->result, c.ok);
    EXPECT_EQ(error_, c.ok ? "" : "Missing Shape number");
    if (c.shapeselected == 5) {
      // The standard shape is scaled to the order's box.
      EXPECT_EQ(shape_.count(), 12);
      // The file's box is 52.00 by 40.00, and the order asks for 50 by 38. Each side must come
      // within 0.1 mm of the order's size, so an unscaled shape, 200 hundredths off, would fail.
      EXPECT_LT(std::abs(shape_.a - 5000), 10);
      EXPECT_LT(std::abs(shape_.b - 3800), 10);
    }
  }
}

// A valid code comes first, so code 3 beats the name Metal. Next comes the name, matched without
// regard to case and stored in its standard spelling. An OWN frame code can supply the type when
// the name is unknown, as OWNMETAL does for Wood. If nothing matches, the code stays -1 and the
// unknown name is not kept.
TEST_F(IntakeFramesTest, FrameTypes) {
  struct Case {
    const char* name;
    std::initializer_list<const char*> params;
    int code;
    const char *type, *libframecode;
  };
  const Case cases[] = {
      {"a code outside 0-8 is ignored", {"Ftypecode=9"}, -1, "", ""},
      {"a code that is no number reads as Plastic", {"Ftypecode=X"}, 0, "Plastic", ""},
      {"by code", {"Ftypecode=3", "Frametype=Metal"}, 3, "Rimless", ""},
      {"by name", {"Frametype=metal"}, 1, "Metal", ""},
      {"an own frame's code names the type",
       {"Frametype=Wood", "Libframecode=OWNMETAL"}, 1, "Metal", "OWNMETAL"},
      {"nothing known", {"Frametype=Wood"}, -1, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    inp_ = tInputdefn();
    // No type has to be -1, because 0 is a real type, Plastic.
    inp_.frametypecode = -1;
    auto in = steps(c.params);
    in->frametyperules();
    EXPECT_EQ(inp_.frametypecode, c.code);
    EXPECT_EQ(inp_.frametype, c.type);
    EXPECT_EQ(inp_.libframecode, c.libframecode);
  }
}

// With shape source 2 the box is rounded to tenths: 52.37 becomes "52.40", 41.21 becomes "41.20"
// and a DBL of 17.46 becomes "17.50". Own shapes get whole millimetres, "52" and "41". Only the
// order's text fields are rounded; the shape keeps 5237 by 4121. A DBL from the order replaces the
// trace's in the record, while the shape still holds 1746.
TEST_F(IntakeFramesTest, TraceBoxesGoToTenthsAndRadiiToWholeMillimetres) {
  const std::string trace = "Tracedata=" + boxtrace("17.46");
  const std::string farbridge = "Tracedata=" + boxtrace("35.00");
  struct Case {
    const char* name;
    std::vector<std::string> params;
    const char *framea, *frameb, *framedbl, *shapesource;
    int shapeselected, shapedbl;
  };
  const Case cases[] = {
      {"a trace file order keeps tenths", {"Shapesource=2", trace}, "52.40", "41.20", "17.50", "2",
       0, 1746},
      {"the order's DBL wins over the trace's", {"Shapesource=2", "DBL=18", trace}, "52.40",
       "41.20", "18.00", "2", 0, 1746},
      {"a trace DBL over 30.00 mm is ignored", {"Shapesource=2", farbridge}, "52.40", "41.20", "",
       "2", 0, 0},
      {"a trace without a shape source becomes the own shape", {trace}, "52", "41", "17.50", "1",
       99, 0},
      {"radii alone", {"Radii=2618;2060;2619;2061"}, "52", "41", "", "1", 99, 0},
      {"radii with a DBL", {"Radii=2618;2060;2619;2061", "FrameDBL=17.5"}, "52", "41", "17.5", "1",
       99, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    inp_ = tInputdefn();
    // These rows hold strings built at run time, which intake() cannot take as it wants an
    // initializer list, so the parameters are filled and the intake called directly.
    params_.assign(c.params.begin(), c.params.end());
    createfromuserparams(*data_, params_, actions_, inp_, settings_, shape_, error_, false);
    EXPECT_EQ(inp_.framea, c.framea);
    EXPECT_EQ(inp_.frameb, c.frameb);
    EXPECT_EQ(inp_.framedbl, c.framedbl);
    EXPECT_EQ(inp_.shapesource, c.shapesource);
    EXPECT_EQ(inp_.Shapeselected, c.shapeselected);
    EXPECT_EQ(shape_.count(), 4);
    EXPECT_EQ(shape_.a, 5237);
    EXPECT_EQ(shape_.b, 4121);
    EXPECT_EQ(shape_.dbl, c.shapedbl);
    if (c.shapeselected == 99) {
      EXPECT_EQ(data_->UserShapelist->count(), 4);  // the user's own shape is kept
    }
  }
}

// The trace numbers frame types one higher than the order does: FTYP 3 gives code 2, and 2 gives
// 1. The type is taken only when the trace also has an ETYP record and the order names no type
// itself. The bevel flags come from other values: FTYP 201 or _ETYP2=1 for an inclined bevel, ETYP
// 33 for a T and 37 for a step.
TEST_F(IntakeFramesTest, TheTracesFrameTypeAndBevelFlags) {
  struct Case {
    const char* name;
    const char *ftyp, *etyp, *etyp2, *ftypecode;
    int code;
    bool incline, step, tee;
  };
  const Case cases[] = {
      {"supra", "FTYP=3", "ETYP=3", nullptr, nullptr, 2, false, false, false},
      {"metal", "FTYP=2", "ETYP=1", nullptr, nullptr, 1, false, false, false},
      {"the order's own type stands", "FTYP=2", "ETYP=1", nullptr, "Ftypecode=3", 3, false, false,
       false},
      {"inclined bevel", "FTYP=201;201", "ETYP=1", nullptr, nullptr, 0, true, false, false},
      {"T bevel", "FTYP=1", "ETYP=33;33", nullptr, nullptr, 0, false, false, true},
      {"step bevel", "FTYP=1", "ETYP=37", nullptr, nullptr, 0, false, true, false},
      {"second edge type", "FTYP=1", "ETYP=1", "_ETYP2=1", nullptr, 0, true, false, false},
      {"no ETYP: no type from the trace", "FTYP=2", "JOB=1", nullptr, nullptr, -1, false, false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    inp_ = tInputdefn();
    inp_.frametypecode = -1;
    // The FTYP record goes in as the extra last line, so the ETYP text added here starts a record
    // of its own.
    std::string text = twelvepointrecord(c.ftyp) + c.etyp + "\r\n";
    if (c.etyp2 != nullptr) text += std::string(c.etyp2) + "\r\n";
    const std::string trace = "Tracedata=" + base64encode(text);
    // A null entry must not reach the parameter list, where each pointer is turned into a string,
    // so the row without a type code needs its own call.
    if (c.ftypecode != nullptr) {
      intake({"Shapesource=2", c.ftypecode, trace.c_str()});
    } else {
      intake({"Shapesource=2", trace.c_str()});
    }
    EXPECT_EQ(inp_.frametypecode, c.code);
    EXPECT_EQ(inp_.bevelincline, c.incline);
    EXPECT_EQ(inp_.bevelstep, c.step);
    EXPECT_EQ(inp_.bevelT, c.tee);
  }
}

// Damaged data may give fewer points or none, so each row sets an upper bound rather than an exact
// count. The shape follows the points sent, not those declared: 400 announced with three radii
// gives at most three.
TEST_F(IntakeFramesTest, ForgedOrCutTraceDataGivesAShortOrEmptyShape) {
  std::string binary;
  for (const auto& r : test::DcsRecords())
    if (std::string(r.name) == "binary-trace.oma") binary = base64encode(r.bytes);
  // If the named record were not found, the two cut traces would be empty strings, and their rows
  // could pass with zero points without testing anything.
  ASSERT_FALSE(binary.empty());
  const std::string whole = boxtrace(nullptr);
  std::string spaced;  // blanks inside the text are skipped
  // A blank follows characters 0, 7, 14 and so on. Seven and four share no factor, so the blanks
  // fall at every position within Base64's groups of four.
  for (size_t i = 0; i < whole.size(); ++i) spaced += std::string(1, whole[i]) + (i % 7 ? "" : " ");
  struct Case {
    const char* name;
    std::string data;
    int maxpoints;
  };
  const Case cases[] = {
      {"no Base64 at all", "%%%%", 0},
      {"a lone character", "Q", 0},
      {"binary trace cut in half", binary.substr(0, binary.size() / 2), 12},
      {"binary trace cut in its points", binary.substr(0, binary.size() - 40), 12},
      {"more points declared than sent",
       base64encode(test::Crlf({"REQ=FIL", "TRCFMT=1;400;E;R;F", "R=2500;2500;2500"})), 3},
      {"blanks inside the text", spaced, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    inp_ = tInputdefn();
    // Points left from the row before would otherwise count against this row's bound.
    shape_.clear();
    const std::string trace = "Tracedata=" + c.data;
    intake({trace.c_str()});
    EXPECT_LE(shape_.count(), c.maxpoints);
    if (shape_.count() == 0) {
      // No shape points: the order is left without a shape.
      EXPECT_EQ(inp_.shapesource, "0");
      EXPECT_EQ(inp_.Shapeselected, 0);
    }
  }
  // The table would accept an empty shape for the spaced text. A width of 52.40 can only come from
  // radii that were really decoded.
  inp_ = tInputdefn();
  const std::string trace = "Tracedata=" + spaced;
  intake({"Shapesource=2", trace.c_str()});
  EXPECT_EQ(inp_.framea, "52.40");
}

// Adds the session object that holds the log and makes it the process-wide one for the length of a
// test, so the tests can check which files were written and what was logged about them.
class IntakeTraceFileTest : public IntakeFramesTest {
 protected:
  void SetUp() override {
    IntakeFramesTest::SetUp();
    session_ = std::make_unique<tQVRDatadefn>(files());
    setglobaldatadefn(session_.get());
  }
  // The global pointer is cleared before the session is destroyed, so it never points at a freed
  // object. The base class goes last, undoing SetUp in reverse order.
  void TearDown() override {
    setglobaldatadefn(nullptr);
    session_.reset();
    IntakeFramesTest::TearDown();
  }
  // Looks for the text anywhere within a line, over the lines logged since SetUp made the session.
  bool logged(const std::string& text) const {
    for (const std::string& line : *session_->QVRLoglist)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  std::unique_ptr<tQVRDatadefn> session_;
};

// The decoded record is stored unchanged in a folder named after the user, with the reference as
// the file name. The blank and the slash in "Job 7/A" become underscores, so the reference cannot
// add a folder level. The record receives the full path and the settings receive the folder above
// the customers.
TEST_F(IntakeTraceFileTest, AnUncutOrdersTraceIsKeptUnderTheCustomersFolder) {
  const std::string record =
      test::Crlf({"REQ=FIL", "JOB=77", "TRCFMT=1;4;E;R;F", "R=2618;2060;2619;2061", "DBL=18.00"});
  const std::string trace = "Tracedata=" + base64encode(record);
  intake({"user=ACME1", "Refer=Job 7/A", "OT=2", "Shapesource=2", trace.c_str()});
  const fs::path folder = dir_.path() / "trace_files";
  const fs::path file = folder / "ACME1" / "Job_7_A.oma";
  EXPECT_EQ(inp_.tracefilename, file.string());
  EXPECT_EQ(settings_.Labtracefolder, folder.string());
  EXPECT_EQ(dir_.read("trace_files/ACME1/Job_7_A.oma"), record);
  // Written whole under a temporary name first: nothing else is left behind.
  EXPECT_EQ(filesunder(folder), std::vector<std::string>{"ACME1/Job_7_A.oma"});
  EXPECT_TRUE(logged("Write " + file.string()));
  EXPECT_EQ(inp_.framea, "52.40");  // the trace file order keeps the tenths

  // Other order types keep no file.
  inp_ = tInputdefn();
  intake({"user=ACME1", "Refer=Other", "OT=1", trace.c_str()});
  EXPECT_FALSE(fs::exists(folder / "ACME1" / "Other.oma"));
}

// A customer number is refused whole, not altered the way a reference is. The rows cover parent
// folders, an empty name, a leading dash, both kinds of slash and an absolute path. Refusal stops
// only the file: the order still gets its four points.
TEST_F(IntakeTraceFileTest, ACustomerNumberThatIsNoPlainNameWritesNothing) {
  const std::string trace = "Tracedata=" + boxtrace("18.00");
  for (const char* cusno : {"../evil", "..", "", "-x", "a/b", "a\\b", "/etc"}) {
    SCOPED_TRACE(cusno);
    inp_ = tInputdefn();
    // A preset name shows that refusal leaves the field alone instead of emptying it.
    inp_.tracefilename = "kept.oma";
    const std::string user = std::string("user=") + cusno;
    intake({user.c_str(), "Refer=R1", "OT=2", trace.c_str()});
    EXPECT_EQ(inp_.tracefilename, "kept.oma");
    EXPECT_TRUE(filesunder(dir_.path() / "trace_files").empty());
    // This is where "../evil" would end up if it were joined to the trace folder.
    EXPECT_FALSE(fs::exists(dir_.path() / "evil"));
    EXPECT_TRUE(logged("is not a usable folder name"));
    // The shape itself is still taken in.
    EXPECT_EQ(shape_.count(), 4);
  }
}

// Frames: code, description, eye, DBL, colour code and description, type,
// then the OPC (field 18) and the glazeable flag (field 27).
constexpr const char* kFrames =
    "Code,Description,Eye,DBL,Colour code,Colour,Type,Std,Depth,Supplied,Remote,Family,Side,"
    "Supplier,Status,Brand,Group,Pack,OPC,Case,Commercial,Material,Retail,Marketing,Gender,Sun,"
    "Trace,Glazeable\n"
    "F100,Aviator Gold,52,18,C1,Gold,MT,,,,,FAM1,,SUPP1,,Aviva,,,\"OPC100\",,,,49.00,,,,,1\n"
    "F100,Aviator Gold,54,18,C2,Black,MT,,,,,FAM1,,SUPP1,,Aviva,,,\"OPC101\",,,,52.00,,,,,0\n"
    "F100,Aviator Gold,56,18,C3,Silver,MT,,,,,FAM1,,SUPP1,,Aviva,,,\"OPC102\",,,,52.00,,,,,1\n"
    "SOLO,Solo frame,50,20,C9,Blue,PL,,,,,FAM2,,SUPP2,,,,,\"OPC900\",,,,30.00,,,,,1\n"
    "GEN?,Generic rimless,48,20,,,RL,,,,,,,,,,,,,,,,,,,,,1\n";

// Takes library frames through the whole intake. A frame line is picked by code, eye, DBL and
// colour, or by product code alone, and its shape then comes from radii in the shape table, a
// trace file or the order's own radii.
TEST_F(IntakeFramesTest, LibraryFrames) {
  write("Frames.data", kFrames);
  // The three lines differ in where the shape comes from: size 52 carries radii, 54 names a trace
  // file and 56 names a file that does not exist. SOLO has no line here and is accepted without a
  // shape, whereas 56 is refused unless the order brings its own radii. The radii are parted by
  // semicolons, so they fit in one comma-separated field.
  write("Frameshapes.data",
        std::string("Code,Eye,DBL,ActDBL,Radii,Oma\n") + "F100,52,18,18.5," + kTwelveRadii +
            ",\nF100,54,18,,,f100_54\nF100,56,18,,,missing\n");
  write("trace_files/f100_54.oma", twelvepointrecord("DBL=19.00"));
  struct Case {
    const char* name;
    std::initializer_list<const char*> params;
    bool ok;
    std::vector<std::string> actions;
    const char *error, *code, *eye, *opc, *framea, *framedbl, *frametype;
    int points;
  };
  // A code with several lines must match the size given, so eye 58 is refused, but with no size
  // its first line is used. A code with a single line takes that line even against the order, so
  // SOLO turns eye 99 into 50. Radii from the table or the order keep their count, while the
  // twelve points of the trace file become 128 and its DBL of 19 replaces 18. A refusal puts "3"
  // and the message between "1" and "2".
  const Case cases[] = {
      {"by code, size and colour code",
       {"Libframecode=F100", "Eye=52", "DBL=18", "Colourcode=C1"}, true, {"1", "2"}, "", "F100",
       "52", "OPC100", "52", "18", "Metal", 12},
      {"by colour name from a trace file",
       {"Libframecode=F100", "Eye=54", "DBL=18", "Colourdescrip=BLACK"}, true, {"1", "2", "8"},
       "", "F100", "54", "OPC101", "52", "19", "Metal", 128},
      {"by product code only", {"Shapesource=3", "LibFrameOPC=OPC101"}, true, {"1", "2", "8"}, "", "F100", "54",
       "OPC101", "52", "19", "Metal", 128},
      {"no eye or DBL takes the code's first line", {"Libframecode=f100"}, true, {"1", "2"}, "",
       "F100", "52", "OPC100", "52", "18", "Metal", 12},
      {"a size the code lacks",
       {"Libframecode=F100", "Eye=58", "DBL=18", "Colourcode=C1"}, false,
       {"1", "3", "Invalid Not Matching Eye/DBL58 18 C1 ", "2"},
       "Invalid Frame Not Matching Eye/DBL58 18 C1 ", "F100", "58", "", "", "", "", 0},
      {"a code with one line takes that line", {"Libframecode=SOLO", "Eye=99", "DBL=1"}, true,
       {"1", "2"}, "", "SOLO", "50", "OPC900", "", "", "Plastic", 0},
      {"a code with one line keeps the order's radii",
       {"Libframecode=SOLO", "Radii=2618;2060;2619;2061", "DBL=19"}, true, {"1", "2"}, "", "SOLO",
       "50", "OPC900", "52", "19", "Plastic", 4},
      {"a missing trace file but the order's own trace",
       {"Libframecode=F100", "Eye=56", "DBL=18", "Colourcode=C3", kRadiiParam}, true, {"1", "2"},
       "", "F100", "56", "OPC102", "52", "18", "Metal", 12},
      {"an unknown code", {"Libframecode=NOPE", "Eye=50", "DBL=20", "Colourcode=C1"}, false,
       {"1", "3", "Invalid Frame not found NOPE 50 20 C1", "2"},
       "Invalid Frame Frame not found NOPE 50 20 C1", "NOPE", "50", "", "", "", "", 0},
      {"an own frame needs no catalogue", {"Libframecode=OWNMETAL"}, true, {"1", "2", "8"}, "",
       "OWNMETAL", "", "", "", "", "Metal", 0},
      {"a shape line without a trace or radii",
       {"Libframecode=F100", "Eye=56", "DBL=18", "Colourcode=C3"}, false,
       {"1", "3", "Invalid Missing Shape", "2"}, "Invalid Frame Missing Shape", "F100", "56",
       "OPC102", "", "", "Metal", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    inp_ = tInputdefn();
    shape_.clear();
    EXPECT_EQ(intake(c.params), c.ok);
    // The lists are compared whole and nothing clears actions_ or error_ between rows, so this
    // also shows that the intake starts both afresh on each call.
    EXPECT_EQ(actions_, c.actions);
    EXPECT_EQ(error_, c.error);
    EXPECT_EQ(inp_.Frameerrlab, c.error);
    EXPECT_EQ(inp_.libframecode, c.code);
    EXPECT_EQ(inp_.libframeeye, c.eye);
    EXPECT_EQ(inp_.LibFrameOPC, c.opc);
    EXPECT_EQ(inp_.framea, c.framea);
    EXPECT_EQ(inp_.framedbl, c.framedbl);
    EXPECT_EQ(inp_.frametype, c.frametype);
    EXPECT_EQ(shape_.count(), c.points);
  }
  // The library fields of the chosen line.
  inp_ = tInputdefn();
  // The C2 line differs from its neighbours in colour and product code, and its retail price
  // differs from the 49.00 of C1. The catalogue's type MT is stored as code 1, the same as Metal.
  intake({"Libframecode=F100", "Eye=54", "DBL=18", "Colourcode=C2"});
  EXPECT_EQ(inp_.libframedescrip, "Aviator Gold");
  EXPECT_EQ(inp_.libframecolourdescrip, "Black");
  EXPECT_EQ(inp_.libframebrand, "Aviva");
  EXPECT_EQ(inp_.libframesupplier, "SUPP1");
  EXPECT_EQ(inp_.libframefamily, "FAM1");
  EXPECT_EQ(inp_.libframeretail, "52.00");
  EXPECT_EQ(inp_.frametypecode, 1);
  EXPECT_EQ(inp_.tracefilename, (dir_.path() / "trace_files" / "f100_54.oma").string());
  EXPECT_FALSE(inp_.GenericFrame);
  inp_ = tInputdefn();
  // The code with a question mark is flagged as generic, which F100 above is not, and its
  // catalogue type RL reads as Rimless.
  intake({"Libframecode=GEN?"});
  EXPECT_TRUE(inp_.GenericFrame);
  EXPECT_EQ(inp_.frametype, "Rimless");
}

}  // namespace
}  // namespace brevanth
