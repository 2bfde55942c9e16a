/*
 * Checks the writer of fixed-column order files, from the exact bytes down to single fields, file
 * names and failures. XfrFixture supplies a complete uncut order; a test changes what it is about,
 * calls write and examines the file by line and column. Some tests send the file on through
 * xfrtonamevalues, and one of those also through namevaluestoinput, to show that an order survives
 * the round trip. Writing empties the record, so each written order needs a new fixture, and
 * values wanted afterwards have to be copied first.
 */
#include "exchange/xfr/xfrwriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "exchange/xfr/xfrreader.h"
#include "exchange/xfr/xfrtoinput.h"
#include "foundation/delimited.h"
#include "lenscalc/shapes/radiilist.h"
#include "lenscalc/vca/omafile.h"
#include "orderdb/vocabularies.h"
#include "orderrules/session/qvrdatadefn.h"
#include "platform/base64.h"
#include "platform/datetime.h"
#include "platform/formatsettings.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

// An uncut order with the same lens for both eyes and different powers. Powers, distances and
// heights are whole hundredths: sph 125 is +1.25 and distpd 3150 is 31.50. dir is declared before
// session because the session is built from its path.
struct XfrFixture {
  test::TempDir dir;
  tQVRDatadefn session{dir.path().string()};
  edidefn rec;
  XfrFixture() {
    usersessiondefn& u = *session.Usersessiondata;
    u.Labname = "Northgate Optical Lab";
    u.Labtele = "0113 000 000";
    u.UserName = "Acme Opticians";
    u.UserAddress1 = "1 High St";
    u.UserAddress3 = "Leeds";
    u.UserAddress4 = "LS1";
    u.UserTelephone = "0113 111";
    session.versionstr = "7.21";
    rec.cusno = "ACME1";
    rec.ordno = "123456";
    rec.refer = "SMITH 12";
    rec.ordtype = 'U';
    rec.specins = "Handle with care";
    rec.Sourcecodestr = "qvr";
    edirxdefn& r = rec.rightedi;
    r.lenscode = "SV15";
    r.lensdescrip = "SV 1.5 Hard";
    r.orddia = 70;
    r.sph = 125;
    r.cyl = -75;
    r.axis = 90;
    r.distpd = 3150;
    r.centresmode = 'E';
    r.seghtdir = '1';
    r.extras[0] = {"HMC", 'C', "Multi coat"};
    r.extras[1] = {"BR20", 'T', "Brown 20%"};
    r.LongerDesc = "Single vision 1.5 hard";
    r.MaterialCode = 'O';
    r.LensForm = 'S';
    r.RefIndex = 150;
    r.InputHt = 2000;
    // Copied once all the right values are set. Tests that change rightedi later leave the left
    // eye as it is here.
    rec.leftedi = r;
    rec.leftedi.sph = -50;
    rec.leftedi.cyl = -25;
    rec.leftedi.axis = 180;
    rec.leftedi.distpd = 3200;
  }
  // Returns the name as the writer left it, since a name template in the session replaces the one
  // passed in. The tests open the returned name, not the one they asked for.
  std::string write(std::string name = "order.xfr") {
    std::string filename = (dir.path() / name).string();
    std::string marker;
    writexfrlines(filename, session, rec, marker);
    lastmarker = marker;
    return filename;
  }
  std::string lastmarker;
};

// Binary mode keeps the CR LF pairs as they are; a file that cannot be opened gives an empty text.
std::string readall(const std::string& name) {
  std::string bytes;
  std::ifstream in(name, std::ios::binary);
  bytes.assign(std::istreambuf_iterator<char>(in), {});
  return bytes;
}

// Expects every line to be closed by CR LF, as the next one is taken to start two characters after
// the end of the last. The line ends are not part of the result.
StringList lines(const std::string& bytes) {
  StringList out;
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = bytes.find("\r\n", pos);
    out.push_back(bytes.substr(pos, end - pos));
    pos = end + 2;
  }
  return out;
}

TEST(XfrWriter, UncutOrderGolden) {
  XfrFixture f;
  std::string name = f.write();
  std::string today = FormatDateTime("ddmmyy", Now());
  auto pad = [](std::string t, size_t w) {
    t.resize(w, ' ');
    return t;
  };
  // The part of the lens line before the powers. It ends in the distance and the centres mode,
  // "3150E", so the left line below reuses it by cutting five characters and adding "3200E".
  const std::string r =
      "  1SV15 " + pad("SV 1.5 Hard", 20) + "70" + "HMC   " + pad("Multi coat", 29) + "BR20  " +
      pad("Brown 20%", 29) + "  3150E";
  // Prisms without bases, addition, heights, inset, decentration, two
  // zeros, no "B", the height reference, no extras 3-5.
  const std::string rest = "     0 " "     0 " "     0" "     0" "     0" "     0" "     0"
                           "     0" " " "     " "1" + std::string(18, ' ');
  // The order of the records counts as well: S, C, D, then each lens line behind its description
  // line, Q before R and K before L. Other tests rely on this when they take l[4] as the right
  // lens. The unset second address line keeps its 30 blanks, and the third and fourth share one
  // field as "Leeds LS1".
  std::string expected =
      "123456S" + today + "ACME1 CQVR721NLU" + pad("SMITH 12", 20) +
      pad("Handle with care|", 60) + std::string(20, ' ') + "NNN \r\n" +
      "123456C" + pad("Acme Opticians", 30) + pad("1 High St", 30) + pad("", 30) +
      pad("Leeds LS1", 30) + pad("0113 111", 20) + "\r\n" +
      "123456D" + pad("Northgate Optical Lab", 30) + std::string(90, ' ') +
      pad("0113 000 000", 20) + "ACME1 \r\n" +
      "123456Q" + pad("Single vision 1.5 hard", 30) + "PS 150  2000\r\n" +
      "123456R" + r + "   125   -75 90" + rest + "\r\n" +
      "123456K" + pad("Single vision 1.5 hard", 30) + "PS 150  2000\r\n" +
      "123456L" + r.substr(0, r.size() - 5) + "3200E" + "   -50   -25180" + rest + "\r\n";
  EXPECT_EQ(readall(name), expected);
  EXPECT_EQ(readall((f.dir.path() / "order.savedxfr").string()), expected);
  EXPECT_TRUE(f.rec.cusno.empty()) << "the record is cleared";
}

// An uncut order with a frame asks for a quantity of 0, unless the remarks contain hqv, which
// makes it 1.
TEST(XfrWriter, FrameQuantityOfUncutOrderFollowsHqv) {
  for (const char* remarks : {"plain", "send hqv please"}) {
    XfrFixture f;
    f.rec.specins = remarks;
    f.rec.frame = "OWNPL";
    f.rec.framedescrip = "Own frame";
    f.rec.eyesize = 52;
    f.rec.dbl = 18;
    f.rec.depth = 30;
    f.rec.shf = 'U';
    f.rec.frmtype = "PL";
    StringList l = lines(readall(f.write()));
    std::string fl;
    for (const auto& x : l)
      if (x[6] == 'F') fl = x;
    // The offsets below count from 0, the columns of the file from 1: substr(7, 3) is columns 8 to
    // 10. Eye size and bridge share one field, so 52 and 18 give 5218.
    ASSERT_EQ(fl.size(), 119u);
    EXPECT_EQ(fl.substr(7, 3), std::string(remarks) == "plain" ? "  0" : "  1");
    EXPECT_EQ(fl.substr(52, 4), "5218");
    EXPECT_EQ(fl.substr(77, 3), " 30");
    EXPECT_EQ(fl.substr(83, 4), "7000");
  }
}

// Records are told apart by their line ends, so a break inside a text would split one in two.
// Every CR and every LF becomes its own blank: "SMITH\r\n12" turns into SMITH, two blanks and 12,
// and the following columns do not move.
TEST(XfrWriter, LineBreaksInTextsBecomeBlanks) {
  XfrFixture f;
  f.rec.refer = "SMITH\r\n12";
  f.rec.specins = "line one\nline two";
  f.rec.rightedi.lensdescrip = "SV\r1.5";
  StringList l = lines(readall(f.write()));
  ASSERT_EQ(l.size(), 7u) << "every record stays on its line";
  EXPECT_EQ(l[0].substr(29, 20), "SMITH  12           ");
  EXPECT_EQ(l[0].substr(49, 17), "line one line two");
  EXPECT_EQ(l[4].substr(15, 6), "SV 1.5");
}

// Slashes, dots and blanks in the inserted values each become an underscore, so "AC/../ME" gives
// "AC____ME" and the file stays in the folder asked for. Placeholders work in either case. Of the
// ten characters in AB12345678, {ref6} takes the fourth to the ninth, 234567; a reference as short
// as AB1 is used whole.
TEST(XfrWriter, NamesFromTemplateAreSafe) {
  struct Case {
    const char* templ;
    const char* cusno;
    const char* refer;
    const char* expected;
  } cases[] = {
      {"{CUST}_{ORDNO}", "AC/../ME", "R", "AC____ME_123456.xfr"},
      {"{ref6}", "ACME1", "AB12345678", "234567.xfr"},
      {"X{REF}", "ACME1", "../etc/pw d", "X___etc_pw_d.xfr"},
      {"{REF6}", "ACME1", "AB1", "AB1.xfr"},
  };
  for (const Case& c : cases) {
    XfrFixture f;
    f.session.Usersessiondata->LabEDIFileName = c.templ;
    f.rec.cusno = c.cusno;
    f.rec.refer = c.refer;
    std::string name = f.write();
    EXPECT_EQ(std::filesystem::path(name).filename().string(), c.expected) << c.templ;
    EXPECT_EQ(std::filesystem::path(name).parent_path(), f.dir.path()) << c.templ;
    EXPECT_TRUE(std::filesystem::exists(name)) << c.templ;
  }
}

TEST(XfrWriter, TimedNameIsNeverReused) {
  XfrFixture f;
  f.session.Usersessiondata->LabEDIFileName = "{CUST}{TIME}";
  std::string first = f.write();
  XfrFixture g;
  g.session.Usersessiondata->LabEDIFileName = "{CUST}{TIME}";
  // Occupies the name in the second folder, so that a write within the same second meets an
  // existing file and has to choose another name.
  std::filesystem::copy_file(first, g.dir.path() / std::filesystem::path(first).filename());
  std::string second = g.write();
  EXPECT_NE(std::filesystem::path(first).filename(), std::filesystem::path(second).filename());
}

// Without {TIME} the same name comes up again for the customer, and the new order takes the place
// of the old content instead of being added to it.
TEST(XfrWriter, UntimedTemplateReplacesFile) {
  XfrFixture f;
  f.session.Usersessiondata->LabEDIFileName = "{CUST}";
  f.dir.write("ACME1.xfr", "old");
  std::string name = f.write();
  EXPECT_EQ(readall(name).substr(0, 7), "123456S");
}

// The order number in the file is cut from the reference in the same way as {REF6}: AB12345678
// gives 234567, and the record's own 123456 is not used.
TEST(XfrWriter, RefAsOrderNumberWithoutTemplate) {
  XfrFixture f;
  f.session.Usersessiondata->LabEDIUseRefAsOrdNo = true;
  f.rec.refer = "AB12345678";
  EXPECT_EQ(readall(f.write()).substr(0, 7), "234567S");
}

// Equal edges are written once, 250 and 250 as EDGE=2.50. Different ones are divided by a slash
// with an empty side for zero, so 0 and 300 give EDGE=/3.00. The closing bar comes after the
// addition.
TEST(XfrWriter, RemarkAdditions) {
  struct Case {
    int redge, ledge;
    const char* expected;
  } cases[] = {{250, 250, "Handle with care EDGE=2.50|"}, {0, 300, "Handle with care EDGE=/3.00|"}};
  for (const Case& c : cases) {
    XfrFixture f;
    f.rec.rightedi.edgesubs = c.redge;
    f.rec.leftedi.edgesubs = c.ledge;
    StringList l = lines(readall(f.write()));
    std::string remarks = l[0].substr(49, 60);
    EXPECT_EQ(remarks.substr(0, remarks.find_last_not_of(' ') + 1), c.expected);
  }
}

// With these laboratory names and no customer name or first address line, only the S, R and L
// records are left, so the right lens is l[1]. The leading underscore of the lens code is dropped.
// Column 180 holds B for the first laboratory and a blank for the second.
TEST(XfrWriter, VornAndPwxLabs) {
  for (const char* lab : {"Vorn Optik", "PWX Lenses"}) {
    XfrFixture f;
    f.session.Usersessiondata->Labname = lab;
    f.session.Usersessiondata->UserName.clear();
    f.session.Usersessiondata->UserAddress1.clear();
    f.rec.rightedi.lenscode = "_ABC";
    StringList l = lines(readall(f.write()));
    ASSERT_EQ(l.size(), 3u) << lab;
    EXPECT_EQ(l[1].substr(6, 9), "R  1ABC  ") << lab;
    EXPECT_EQ(l[1][179], std::string(lab)[0] == 'V' ? 'B' : ' ') << lab;
  }
}

// A customer number of blanks counts as none.
TEST(XfrWriter, NoCustomerNoFile) {
  XfrFixture f;
  f.rec.cusno = " ";
  std::string name = f.write();
  EXPECT_FALSE(std::filesystem::exists(name));
}

TEST(XfrWriter, UnwritableFolderReportsAndLeavesNothing) {
  XfrFixture f;
  // Calls the writer directly, because the fixture's write would use a folder that exists. The
  // failure is reported at the start of the marker text.
  std::string filename = (f.dir.path() / "missing" / "order.xfr").string();
  std::string marker;
  writexfrlines(filename, f.session, f.rec, marker);
  EXPECT_EQ(marker.rfind("xfr open failed ", 0), 0u) << marker;
  EXPECT_FALSE(std::filesystem::exists(filename));
}

// A remote-edged order with a shape and a VCA record: the shape and trace
// come back through the reader, the record byte for byte.
TEST(XfrWriter, RemoteEdgedWrittenThenRead) {
  XfrFixture f;
  f.session.inp.ordertypecode = "11";
  f.session.inp.shapesource = "2";
  f.session.inpshapelist = makeslot<tradiilist>();
  f.session.inpshapelist->init();
  f.session.inpshapelist->makeabed(2600, 1500, 5600, 18, 360);
  f.rec.remoteedgestr = "REQ=FIL\r\nJOB=123456\r\nTRCFMT=1;400;E;R;F\r\n";
  f.rec.rightedi.prism1 = 150;
  f.rec.rightedi.psmdir1 = 'I';
  f.rec.rightedi.prism2 = 75;
  f.rec.rightedi.psmdir2 = 'D';
  f.rec.rightedi.seght = -400;
  f.rec.rightedi.add = 225;
  // Kept before writing, which clears the record and its remoteedgestr.
  const std::string record = f.rec.remoteedgestr;
  std::string name = f.write();
  std::string bytes = readall(name);
  // The length before the record counts its line ends too: 9 + 12 + 20 = 41, right-aligned in six
  // columns.
  EXPECT_NE(bytes.find("123456YOMA ST        \r\n123456ZOMA     41" + record + "\r\n"),
            std::string::npos)
      << bytes;
  StringList nv;
  ASSERT_TRUE(xfrtonamevalues(name, nv));
  auto value = [&](const char* n) {
    std::string v;
    findnamevalue(nv, n, v);
    return v;
  };
  EXPECT_EQ(value("ORDTYPE"), "R");
  EXPECT_EQ(base64decode(value("TRACE")), record);
  EXPECT_EQ(value("RLENSCODE"), "SV15");
  EXPECT_EQ(value("RSPH"), "+1.25");
  EXPECT_EQ(value("RCYL"), "-0.75");
  EXPECT_EQ(value("RHPRISM"), "1.50");
  EXPECT_EQ(value("RHPRISMDIR"), "IN");
  EXPECT_EQ(value("RVPRISM"), "0.75");
  EXPECT_EQ(value("RVPRISMDIR"), "DOWN");
  EXPECT_EQ(value("RSEGTOP"), "-4.00");
  EXPECT_EQ(value("RADD"), "2.25");
  EXPECT_EQ(value("LSPH"), "-0.50");
  EXPECT_EQ(value("RTREATCODE1"), "HMC");
  EXPECT_EQ(value("RTREATCODE2"), "BR20");
  EXPECT_EQ(value("CUSNO"), "ACME1");
  EXPECT_EQ(value("REFER"), "SMITH 12");
  // The shape read back and the shape sent are both measured with findabed, so like is compared
  // with like. A difference of up to 20 is accepted, as the shape need not come back exactly.
  tradiilist back;
  back.init();
  back.loadfromradiistr(value("SHAPE"));
  back.findabed();
  tradiilist sent;
  sent.init();
  sent.copyradii(f.session.inpshapelist.get());
  sent.findabed();
  EXPECT_NEAR(back.a, sent.a, 20);
  EXPECT_NEAR(back.b, sent.b, 20);
}

// An order written and read back into a fresh session.
TEST(XfrWriter, WrittenThenLoadedIntoAnOrder) {
  XfrFixture f;
  f.rec.ordtype = 'G';
  f.rec.frame = "FR100";
  f.rec.framedescrip = "Steel frame";
  f.rec.eyesize = 52;
  f.rec.dbl = 18;
  f.rec.depth = 32;
  f.rec.shf = 'S';
  f.rec.frmtype = "MT";
  f.rec.colourid = 'B';
  f.rec.coldesc = "Black";
  f.rec.rightedi.prism1 = 150;
  f.rec.rightedi.psmdir1 = 'O';
  // A segment top 4.00 below the centre line is negative in the record and in the file; the loaded
  // order has the positive height 4.00 with direction code 1.
  f.rec.rightedi.seght = -400;
  f.rec.rightedi.InputHt = 0;
  f.rec.rightedi.add = 200;
  f.rec.specins = "CENT=2.5/3.1";
  std::string name = f.write();
  StringList nv;
  ASSERT_TRUE(xfrtonamevalues(name, nv));
  // A second session in its own folder, so that everything checked below has come through the
  // file.
  test::TempDir other;
  tQVRDatadefn s(other.path().string());
  namevaluestoinput(s, nv);
  const tInputdefn& i = s.inp;
  EXPECT_EQ(i.jobnum, "123456");
  EXPECT_EQ(i.cusno, "ACME1");
  EXPECT_EQ(i.jobreference, "123456-SMITH 12");
  EXPECT_EQ(i.ordertypecode, "21") << "a supplied library frame";
  EXPECT_EQ(i.shapesource, "3");
  EXPECT_EQ(i.libframecode, "FR100");
  EXPECT_EQ(i.libframedescrip, "Steel frame");
  EXPECT_EQ(i.framea, "52");
  EXPECT_EQ(i.framedbl, "18");
  EXPECT_EQ(i.frameb, "32");
  EXPECT_EQ(i.frametypecode, codetoframetype("MT"));
  EXPECT_EQ(i.rlenscode, "SV15");
  EXPECT_EQ(i.rcoatcode, "HMC");
  EXPECT_EQ(i.rtintcode, "BR20");
  EXPECT_EQ(i.rsph, "+1.25");
  EXPECT_EQ(i.rcyl, "-0.75");
  EXPECT_EQ(i.raxis, "90");
  EXPECT_EQ(i.lsph, "-0.50");
  EXPECT_EQ(i.laxis, "180");
  EXPECT_EQ(i.rhprism, "1.50");
  EXPECT_EQ(i.rhprismdir, "OUT");
  EXPECT_EQ(i.rvprism, "");
  EXPECT_EQ(i.radd, "2.00");
  EXPECT_EQ(i.rht, "4.00") << "the segment top below the centre line";
  EXPECT_EQ(i.rhtdircode, 1);
  EXPECT_EQ(i.rrefindex, 150);
  EXPECT_EQ(i.rcent, "2.5");
  EXPECT_EQ(i.lcent, "3.1");
}

// The part after the plus sign becomes the coating, and a coating already given moves to the tint.
// With both places taken nothing can move, so 1234+ABC stays whole as the lens code. None after
// the plus sign is removed without setting a coating.
TEST(XfrReader, PlusCodeCarriesTheCoating) {
  struct Case {
    const char* code;
    const char* coat;
    const char* tint;
    const char* lens;
    const char* newcoat;
    const char* newtint;
  } cases[] = {
      {"1234+ABC", "", "", "1234", "ABC", ""},
      {"1234+ABC", "XY", "", "1234", "ABC", "XY"},
      {"1234+ABC", "XY", "T1", "1234+ABC", "XY", "T1"},
      {"1234+None", "", "", "1234", "", ""},
  };
  for (const Case& c : cases) {
    StringList nv = {std::string("RLENSCODE=") + c.code, std::string("RTREATCODE1=") + c.coat,
                     std::string("RTREATCODE2=") + c.tint, "FRAMESUP=U", "RSPH=+1.00"};
    test::TempDir dir;
    tQVRDatadefn s(dir.path().string());
    namevaluestoinput(s, nv);
    EXPECT_EQ(s.inp.rlenscode, c.lens) << c.code << " " << c.coat;
    EXPECT_EQ(s.inp.rcoatcode, c.newcoat) << c.code << " " << c.coat;
    EXPECT_EQ(s.inp.rtintcode, c.newtint) << c.code << " " << c.coat;
  }
}

TEST(XfrWriter, ExtrasPutInOrderOnTheLensLine) {
  struct Case {
    ediextras given;
    bool tintinextra2;
    const char* slot1;  // code columns 38-43
    const char* slot2;  // 73-78
    const char* slot3;  // 187-192
  } cases[] = {
      {{{{"", 0, ""}, {"BR20", 'T', "Brown"}}}, false, "BR20  ", "      ", "      "},
      {{{{"", 0, ""}, {"BR20", 'T', "Brown"}}}, true, "      ", "BR20  ", "      "},
      {{{{"PO", 'G', "Polish"}, {"HMC", 'C', "Coat"}}}, false, "HMC   ", "      ", "PO    "},
      {{{{"*&*&*", 'C', "x"}}}, false, "      ", "      ", "      "},
      {{{{"", 'C', "Described only"}}}, false, "??    ", "      ", "      "},
  };
  for (const Case& c : cases) {
    XfrFixture f;
    f.session.Usersessiondata->LabTintinXFRExtra2 = c.tintinextra2;
    f.rec.rightedi.extras = c.given;
    StringList l = lines(readall(f.write()));
    const std::string& r = l[4];
    ASSERT_EQ(r[6], 'R');
    EXPECT_EQ(r.substr(37, 6), c.slot1) << c.given[0].extra << c.given[1].extra;
    EXPECT_EQ(r.substr(72, 6), c.slot2) << c.given[0].extra << c.given[1].extra;
    EXPECT_EQ(r.substr(186, 6), c.slot3) << c.given[0].extra << c.given[1].extra;
  }
}

// The edge code fills ten characters, padded with blanks. No bevel code gives ST, bevel B3 gives
// MB3, and polished edges put a P in the fifth place.
TEST(XfrWriter, EdgeCodeOfRemoteEdging) {
  struct Case {
    const char* bevel;
    bool polished;
    const char* expected;
  } cases[] = {{"", false, "ST        "}, {"B3", false, "MB3       "}, {"", true, "ST  P     "}};
  for (const Case& c : cases) {
    XfrFixture f;
    f.session.inp.ordertypecode = "11";
    f.session.inp.shapesource = "2";
    f.session.inp.bevelcode = c.bevel;
    f.session.omafile = makeslot<tomafileobj>();
    f.session.omafile->omastr = "REQ=FIL\r\n";
    f.session.inpshapelist = makeslot<tradiilist>();
    f.session.inpshapelist->init();
    f.session.inpshapelist->makeabed(2600, 1500, 5600, 18, 360);
    f.rec.remoteedgestr = "REQ=FIL\r\n";
    f.rec.polishededges = c.polished;
    std::string bytes = readall(f.write());
    EXPECT_NE(bytes.find("123456YOMA " + std::string(c.expected) + "\r\n"), std::string::npos)
        << c.bevel << c.polished;
  }
}

}  // namespace
}  // namespace brevanth
