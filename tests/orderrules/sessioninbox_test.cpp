// The intake's inbox scan and shape traces: order files split and picked up
// in a temporary inbox, trace files found by ID in the customer's folder and
// the tracer folder, traces sent as Base64 text, radii shapes and made
// shapes, and names from the parameters that would leave their folder.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <utility>

#include <gtest/gtest.h>

#include "catalogue/dataobj.h"
#include "catalogue/framedetail.h"
#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/fileops.h"
#include "foundation/listfiles.h"
#include "foundation/ownname.h"
#include "foundation/takenfile.h"
#include "lenscalc/shapes/radiilist.h"
#include "lenscalc/vca/omafile.h"
#include "orderrules/intake/inboxorders.h"
#include "orderrules/session/intaketrace.h"
#include "orderrules/session/qvrdatadefn.h"
#include "platform/atomicfile.h"
#include "platform/base64.h"
#include "tests/foundation/uploads.h"
#include "tests/lenscalc/dcsrecords.h"
#include "tests/orderdb/orderdbfixture.h"
#include "tests/support/plantednames.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

namespace fs = std::filesystem;

// A record whose trace is 52.50 by 40.50 with a DBL of 17.50.
std::string tracerecord() {
  return test::Crlf({"REQ=FIL", "TRCFMT=1;12;E;R;F", "R=2625;1800;1800;2025;1800;1800;2625;1800;1800;2025",
                     "R=1800;1800", "DBL=17.50"});
}

class InboxAndTraces : public ::testing::Test {
 protected:
  void SetUp() override {
    session_ = std::make_unique<tQVRDatadefn>(files_.path().string());
    session_->catalogueoptions.logfolder = logs_.path().string() + "/";
    session_->catalogueoptions.Userfilesfolder = files_.path().string() + "/user/";
    session_->Autoflags.ScanMode = true;
  }
  fs::path inbox(const std::string& name = "") const { return files_.path() / "inbox" / name; }
  StringList& params() { return session_->Usersessiondata->UserParams; }
  bool logged(const std::string& part) const {
    for (const std::string& l : *session_->QVRLoglist)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  test::TempDir files_, logs_;
  std::unique_ptr<tQVRDatadefn> session_;
};

TEST_F(InboxAndTraces, InboxFilesAreSplitOnceAndPickedUpOneByOne) {
  test::landed(
      files_.write("inbox/a.filesurl", "user=acc1&Refer=R1\r\nuser=acc1&Refer=R2\r\n\"Notes=fish&chips\"&Refer=R3\r\n"));
  tQVRDatadefn& s = *session_;
  s.scaninbox();
  EXPECT_FALSE(fs::exists(inbox("a.filesurl")));
  for (const char* name : {"a-1.url", "a-2.url", "a-3.url"}) EXPECT_TRUE(fs::exists(inbox(name))) << name;
  EXPECT_EQ(params(), (StringList{"user=acc1", "Refer=R1"}));
  EXPECT_EQ(s.Autoflags.ScanFilename, inbox("a-1.url").string());
  EXPECT_TRUE(fs::exists(inbox("a-1.url")));  // the caller removes it once the order is in

  // Split once per session only; the next file is picked up.
  test::landed(files_.write("inbox/b.filesurl", "user=acc2\r\n"));
  fs::remove(inbox("a-1.url"));
  fs::remove(inbox("a-2.url"));
  s.scaninbox();
  EXPECT_TRUE(fs::exists(inbox("b.filesurl")));
  EXPECT_EQ(params(), (StringList{"Notes=fish&chips", "Refer=R3"}));
  EXPECT_FALSE(s.Autoflags.CloseRequest);

  fs::remove(inbox("a-3.url"));
  s.scaninbox();
  EXPECT_TRUE(params().empty());
  EXPECT_TRUE(s.Autoflags.CloseRequest);
  EXPECT_FALSE(s.Autoflags.ScanMode);
  EXPECT_TRUE(logged("No files "));
}

// The inbox's names, dot names too, with what each holds.
std::vector<std::pair<std::string, std::string>> inboxnames(const fs::path& folder) {
  std::vector<std::pair<std::string, std::string>> found;
  for (const auto& e : fs::directory_iterator(folder)) {
    std::string bytes;
    if (e.is_regular_file()) bytes = readfileansi(e.path().string());
    found.emplace_back(e.path().filename().string(), bytes);
  }
  std::sort(found.begin(), found.end());
  return found;
}

// Once the list is taken, a folder under the split's own name for the
// order `order` (its usual name): that order cannot be written. The hook in
// place before (others at work) is called after.
std::string& blockedorder() {
  static std::string order;
  return order;
}
ttakenhook& hookbefore() {
  static ttakenhook hook = nullptr;
  return hook;
}
void blockthenothers(ttakenstep step, const std::string& original, const std::string& own) {
  if (step == ttakenstep::taken && !blockedorder().empty())
    fs::create_directories(splitordername(std::exchange(blockedorder(), std::string()), splitmark(own)));
  if (hookbefore()) hookbefore()(step, original, own);
}
class OrderBlocked {
 public:
  explicit OrderBlocked(const fs::path& order) {
    blockedorder() = order.string();
    hookbefore() = settakenhook(blockthenothers);
  }
  ~OrderBlocked() {
    settakenhook(std::exchange(hookbefore(), nullptr));
    blockedorder().clear();
  }
  OrderBlocked(const OrderBlocked&) = delete;
  OrderBlocked& operator=(const OrderBlocked&) = delete;
};

// Removes the folder OrderBlocked made in `box`; answers whether there was one.
bool unblock(const fs::path& box) {
  for (const auto& e : fs::directory_iterator(box))
    if (e.is_directory() && e.path().filename().string().find(".splitorder-") != std::string::npos)
      return fs::remove(e.path());
  return false;
}

TEST_F(InboxAndTraces, AMultiOrderFileStaysUntilEveryOrderIsWritten) {
  test::landed(files_.write("inbox/c.filesurl", "Refer=R1\r\nRefer=R2\r\n"));
  {
    OrderBlocked blocked(inbox("c-2.url"));
    session_->scaninbox();
  }
  ASSERT_TRUE(unblock(inbox()));
  // Whole, and no order of it stays: the next split makes each once.
  EXPECT_EQ(inboxnames(inbox()),
            (std::vector<std::pair<std::string, std::string>>{{"c.filesurl", "Refer=R1\r\nRefer=R2\r\n"}}));
  EXPECT_TRUE(logged("Cannot write order 2 of " + inbox("c.filesurl").string()));
  EXPECT_TRUE(logged("Kept " + inbox("c.filesurl").string() + ": not every order in it was written"));
}

// A multi-order file landing during the split of the one before it stays
// for the next session, whether the one split was removed or kept (its
// own name then stays, the new file having the old one, and no order of
// it stays). The next session's orders never replace the orders waiting.
TEST_F(InboxAndTraces, AMultiOrderFileLandingDuringTheSplitWaitsForTheNextSession) {
  for (const bool writefails : {false, true}) {
    SCOPED_TRACE(writefails);
    test::TempDir files;
    tQVRDatadefn s(files.path().string());
    s.catalogueoptions.logfolder = logs_.path().string() + "/";
    s.Autoflags.ScanMode = true;
    const fs::path box = files.path() / "inbox";
    test::landed(files.write("inbox/d.filesurl", "Refer=R1\r\nRefer=R2\r\n"));
    {
      test::WithOthers others({ttakenstep::puttingaway, "Refer=R7\r\n", ""});
      std::optional<OrderBlocked> blocked;
      if (writefails) blocked.emplace(box / "d-2.url");
      s.scaninbox();
    }
    EXPECT_TRUE(test::otherswork().landing.empty()) << "the new file never came";
    EXPECT_EQ(unblock(box), writefails);
    auto names = inboxnames(box);
    ASSERT_FALSE(names.empty());
    std::vector<std::pair<std::string, std::string>> want = {{"d.filesurl", "Refer=R7\r\n"}};
    if (!writefails) {
      want.emplace_back("d-1.url", "Refer=R1\r\n");
      want.emplace_back("d-2.url", "Refer=R2\r\n");
    } else {
      // The file split is kept under the split's own name, and said so.
      ASSERT_EQ(names.front().first.rfind(".d.filesurl.splitting-", 0), 0u) << names.front().first;
      want.emplace_back(names.front().first, "Refer=R1\r\nRefer=R2\r\n");
      EXPECT_TRUE(test::anyline(*s.QVRLoglist, (box / "d.filesurl").string() +
                                                   " is not split whole: kept as " +
                                                   (box / names.front().first).string()))
          << test::alllines(*s.QVRLoglist);
    }
    std::sort(want.begin(), want.end());
    EXPECT_EQ(names, want);
    // The next session splits the new file beside the orders waiting, and
    // names the kept one.
    tQVRDatadefn next(files.path().string());
    next.catalogueoptions.logfolder = logs_.path().string() + "/";
    next.Autoflags.ScanMode = true;
    next.scaninbox();
    EXPECT_FALSE(fs::exists(box / "d.filesurl"));
    if (!writefails) {
      EXPECT_EQ(files.read("inbox/d-1.url"), "Refer=R1\r\n");
      EXPECT_EQ(files.read("inbox/d-1-1.url"), "Refer=R7\r\n");
      EXPECT_TRUE(test::anyline(*next.QVRLoglist, "Wrote order 1 of " + (box / "d.filesurl").string() + " as " +
                                                      (box / "d-1-1.url").string() + ", since " +
                                                      (box / "d-1.url").string() + " is there already"))
          << test::alllines(*next.QVRLoglist);
    } else {
      EXPECT_EQ(files.read("inbox/d-1.url"), "Refer=R7\r\n");
      EXPECT_TRUE(test::anyline(*next.QVRLoglist, (box / names.front().first).string() + " holds " +
                                                     (box / "d.filesurl").string() + " from a reading that did not end"))
          << test::alllines(*next.QVRLoglist);
    }
  }
}

// A multi-order file still being written where it lands makes no order:
// left whole for a later session.
TEST_F(InboxAndTraces, AMultiOrderFileStillBeingWrittenMakesNoOrder) {
  struct Case {
    long secondsago;
    const char* added;
    const char* said;
  };
  for (const Case& c : {Case{2, "", " changed within the last 10 seconds"},
                        Case{3600, "Refer=R2\r\n", " changed while it was read: left for the next run"}}) {
    SCOPED_TRACE(c.said);
    test::TempDir files;
    tQVRDatadefn s(files.path().string());
    s.catalogueoptions.logfolder = logs_.path().string() + "/";
    s.Autoflags.ScanMode = true;
    const fs::path file = files.write("inbox/e.filesurl", "Refer=R1\r\n");
    ASSERT_TRUE(test::datedago(file, c.secondsago));
    {
      test::WithOthers others({ttakenstep::puttingaway, "", c.added});
      s.scaninbox();
    }
    EXPECT_EQ(inboxnames(file.parent_path()),
              (std::vector<std::pair<std::string, std::string>>{{"e.filesurl", std::string("Refer=R1\r\n") + c.added}}));
    EXPECT_TRUE(test::anyline(*s.QVRLoglist, file.string() + c.said)) << test::alllines(*s.QVRLoglist);
  }
}

// A multi-order file a stopped session held is named by the next one and
// never split unseen.
TEST_F(InboxAndTraces, AMultiOrderFileAStoppedSessionLeftIsNamedAndNotSplit) {
  const fs::path file = inbox("f.filesurl");
  fs::create_directories(inbox());
  const std::string left = ownname(file.string(), "splitting");
  std::ofstream(left, std::ios::binary) << "Refer=R1\r\n";
  session_->scaninbox();
  EXPECT_EQ(inboxnames(inbox()),
            (std::vector<std::pair<std::string, std::string>>{{fs::path(left).filename().string(), "Refer=R1\r\n"}}));
  EXPECT_TRUE(logged(left + " holds " + file.string() + " from a reading that did not end"));
}

TEST_F(InboxAndTraces, TraceFoundByIdIsLoadedAndKeptWithTheCustomersTraces) {
  tQVRDatadefn& s = *session_;
  const fs::path tracer = files_.path() / "tracer";
  files_.write("tracer/A%2E1.oma", tracerecord());
  s.inp.cusno = "acc1";
  tintaketrace t;
  t.TraceID = "A.1";

  s.findintaketrace(t);  // the tracer folder is off by default
  EXPECT_TRUE(logged("Not found A.1.oma"));
  EXPECT_TRUE(s.inp.framea.empty());

  s.Tracerfolder = tracer.string();
  tintaketrace again;
  again.TraceID = "A.1";
  s.findintaketrace(again);
  EXPECT_EQ(s.inp.framea, "52");
  EXPECT_EQ(s.inp.frameb, "40");
  EXPECT_EQ(s.inp.framedbl, "18");
  EXPECT_EQ(s.inp.tracefilename, "A%2E1.oma");
  EXPECT_EQ(s.inpshapelist->count(), 12);
  const fs::path kept = files_.path() / "trace_files" / "acc1" / "A%2E1.oma";
  EXPECT_TRUE(fs::exists(kept));
  EXPECT_TRUE(fs::exists(s.omafile->omajpegfilename)) << s.omafile->omajpegfilename;

  // Now found in the customer's own folder: nothing to copy.
  tintaketrace third;
  third.TraceID = "A.1";
  s.findintaketrace(third);
  EXPECT_TRUE(logged("Trace exists"));
}

TEST_F(InboxAndTraces, TheTracerFolderIsALaboratorySettingOffByDefault) {
  files_.write("Labconfig.data", "[DATA]\r\nNAME=Lab\r\n");
  session_->findlabdata();
  EXPECT_EQ(session_->Tracerfolder, "");
  files_.write("Labconfig.data", "[DATA]\r\nNAME=Lab\r\nTRACERFOLDER={files}tracer\r\n");
  session_->findlabdata();
  EXPECT_EQ(session_->Tracerfolder, files_.path().string() + "/tracer");
}

TEST_F(InboxAndTraces, NamesFromTheParametersStayInTheirFolders) {
  tQVRDatadefn& s = *session_;
  files_.write("trace_files/secret.oma", tracerecord());
  files_.write("trace_files/acc1/placeholder", "");
  s.inp.cusno = "acc1";
  tintaketrace t;
  t.TraceID = "../secret";
  s.findintaketrace(t);
  EXPECT_TRUE(logged("Trace name refused: \"../secret\""));
  EXPECT_TRUE(s.inp.framea.empty());

  s.inp.cusno = "../acc1";
  tintaketrace u;
  u.TraceID = "secret";
  s.findintaketrace(u);
  EXPECT_TRUE(logged("Trace folder refused"));
  EXPECT_TRUE(s.inp.framea.empty());

  // A Base64 trace is kept under the reference only when that is a plain name.
  s.inp.cusno = "acc1";
  s.inp.jobreference = "../../escaped";
  tintaketrace v;
  v.Tracedata = base64encode(tracerecord());
  s.findintaketrace(v);
  EXPECT_EQ(s.inp.framea, "52");
  EXPECT_EQ(s.inp.shapesource, "2");
  EXPECT_FALSE(fs::exists(files_.path() / "escaped.oma"));
  EXPECT_TRUE(logged("Trace not kept"));

  s.inp.jobreference = "R1";
  tintaketrace w;
  w.Tracedata = base64encode(tracerecord());
  s.findintaketrace(w);
  EXPECT_TRUE(fs::exists(files_.path() / "trace_files" / "acc1" / "R1.oma"));
}

TEST_F(InboxAndTraces, RadiiShapeRoundsHeightsAboveTheRim) {
  tQVRDatadefn& s = *session_;
  struct Case {
    const char *rht, *lht;
    int rcode, lcode;
    const char *wantr, *wantl;
    int wantrcode, wantlcode;
  };
  const Case cases[] = {
      {"21.30", "21.30", 1, 1, "41.50", "41.50", 3, 3},  // B 40.00: 21.30 above the centre is 41.30 above the rim
      {"21.50", "21.30", 1, 0, "21.50", "20.00", 1, 3},
  };
  for (const Case& c : cases) {
    s.clear();
    s.inp.framea = "50";
    s.inp.frameb = "40";
    s.inp.framedbl = "18";
    s.inp.rht = c.rht;
    s.inp.lht = c.lht;
    s.inp.rhtdircode = c.rcode;
    s.inp.lhtdircode = c.lcode;
    tintaketrace t;
    s.makeradiishape(t, "2500;2000;2000;2000;2500;2000;2000;2000");
    EXPECT_EQ(s.inp.rht, c.wantr) << c.rht;
    EXPECT_EQ(s.inp.lht, c.wantl) << c.lht;
    EXPECT_EQ(s.inp.rhtdircode, c.wantrcode);
    EXPECT_EQ(s.inp.lhtdircode, c.wantlcode);
    EXPECT_EQ(s.inp.shapesource, "1");
    EXPECT_EQ(s.inp.Shapeselected, 99);
  }
}

TEST_F(InboxAndTraces, SourceFiveMakesTheShapeFromTheBox) {
  tQVRDatadefn& s = *session_;
  s.inp.framea = "50.00";
  s.inp.frameb = "40.00";
  s.inp.frameed = "52.00";
  s.inp.framedbl = "18";
  tintaketrace t;
  t.givensource = 5;
  s.finishintakeshape(t);
  ASSERT_NE(s.inpshapelist, nullptr);
  EXPECT_EQ(s.inpshapelist->count(), 128);
  EXPECT_EQ(s.inpshapelist->dbl, 1800);
}

TEST_F(InboxAndTraces, LibraryFrameFoundBySizeAndColourOrOpc) {
  tQVRDatadefn& s = *session_;
  ASSERT_NE(s.dataobj, nullptr);
  auto frameline = [](const std::string& code, const std::string& eye, const std::string& dbl,
                      const std::string& colour, const std::string& opc, const std::string& descrip) {
    framedetaildefn f;
    f.incode = code;
    f.ineye = eye;
    f.indbl = dbl;
    f.incolourcode = colour;
    f.incolourdescrip = "Black";
    f.inOPC = opc;
    f.indescrip = descrip;
    f.inframetype = "Metal";
    f.infamily = "Classic";
    f.insupplier = "SUP1";
    f.inretail = "99.00";
    return f.frameencode();
  };
  s.dataobj->Framedatalist = {frameline("F100", "50", "18", "C1", "", "Other size"),
                              frameline("F100", "52", "18", "C2", "", "Other colour"),
                              frameline("f100", "52", "18", "C1", "", "Acme round ?"),
                              frameline("F200", "54", "20", "C9", "OPC-7", "By its OPC")};
  struct Case {
    const char *code, *eye, *dbl, *colour, *colourdescrip, *opc;
    bool found;
    const char* descrip;
  };
  const Case cases[] = {
      {"F100", "52", "18", "C1", "", "", true, "Acme round ?"},
      {"F100", "52", "18", "XX", "black", "", true, "Other colour"},  // colour description, any case
      {"F100", "53", "18", "C1", "", "", false, "F100"},
      {"NONE", "54", "20", "", "", "opc-7", true, "By its OPC"},
  };
  for (const Case& c : cases) {
    s.clear();
    s.inp.libframecode = c.code;
    s.inp.libframeeye = c.eye;
    s.inp.libframedbl = c.dbl;
    s.inp.libframecolourcode = c.colour;
    s.inp.libframecolourdescrip = c.colourdescrip;
    s.inp.LibFrameOPC = c.opc;
    bool found = true;
    s.findintakelibraryframe(200, 100, found);
    EXPECT_EQ(found, c.found) << c.code << " " << c.eye << " " << c.colour;
    EXPECT_EQ(s.inp.libframedescrip, c.descrip) << c.code << " " << c.eye << " " << c.colour;
    if (c.found) {
      EXPECT_EQ(s.inp.frametypecode, 1);  // Metal
      EXPECT_EQ(s.inp.libframesupplier, "SUP1");
    }
  }
  EXPECT_TRUE(s.inp.GenericFrame == false);
  s.clear();
  s.inp.libframecode = "F100";
  s.inp.libframeeye = "52";
  s.inp.libframedbl = "18";
  s.inp.libframecolourcode = "C1";
  bool found = false;
  s.findintakelibraryframe(200, 100, found);
  EXPECT_TRUE(s.inp.GenericFrame);
}

// Other programs share the user-files folder and showed their traces in the
// same seconds: their pictures stand under the names the clock alone gave
// (files of their own, or links to files elsewhere). A trace found by its
// id and one sent as Base64 text each get a picture of their own, and leave
// those as they were.
TEST_F(InboxAndTraces, TracePicturesTakeNamesOfTheirOwn) {
  tQVRDatadefn& s = *session_;
  files_.write("tracer/A1.oma", tracerecord());
  s.Tracerfolder = (files_.path() / "tracer").string();
  s.inp.cusno = "acc1";
  const std::string folder = s.catalogueoptions.Userfilesfolder;
  fs::create_directories(folder);
  struct Case {
    const char* name;
    std::function<void(tintaketrace&)> set;
  };
  const Case cases[] = {
      {"found by id", [](tintaketrace& t) { t.TraceID = "A1"; }},
      {"sent as Base64 text", [](tintaketrace& t) { t.Tracedata = base64encode(tracerecord()); }},
  };
  for (const Case& c : cases) {
    for (const auto what : {test::PlantedNames::kind::file, test::PlantedNames::kind::link}) {
      SCOPED_TRACE(std::string(c.name) + (what == test::PlantedNames::kind::file ? ", files" : ", links"));
      const test::PlantedNames planted(what, [&](TDateTime second) {
        return std::vector<std::string>{folder + "__TMPSelected" + datetimetoyymmddhhmmss(second).substr(6) + ".jpg"};
      });
      s.inp.framea.clear();
      tintaketrace t;
      c.set(t);
      s.findintaketrace(t);
      EXPECT_EQ(s.inp.framea, "52");
      const std::string picture = s.omafile->omajpegfilename;
      EXPECT_EQ(picture.rfind(folder + "__TMPSelected", 0), 0u) << picture;
      std::string bytes;
      ASSERT_TRUE(ReadFileBytes(picture, bytes)) << picture;
      EXPECT_EQ(bytes.substr(0, 3), "\xFF\xD8\xFF") << picture;
      EXPECT_EQ(planted.changed(), "");
    }
  }
}

}  // namespace
}  // namespace brevanth
