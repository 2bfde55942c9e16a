#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "foundation/qvrlib.h"
#include "lenscalc/vca/omafile.h"
#include "tests/lenscalc/bytes.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

using test::Bytes;

TEST(OmaFileTest, SplitsTextAndBytesAlike) {
  struct Case {
    std::string text;
    StringList lines;
  };
  const Case cases[] = {
      {"REQ=FIL\r\nJOB=12\r\n", {"REQ=FIL", "JOB=12"}},
      {"REQ=FIL\r\nJOB=12", {"REQ=FIL", "JOB=12"}},
      // A run of separators ends one line; blanks inside a line stay.
      {"REQ=FIL" + Bytes({13, 10, 30, 21}) + "DBL= 18.00 ", {"REQ=FIL", "DBL= 18.00 "}},
      {Bytes({28}) + "REQ=FIL" + Bytes({6, 17, 19, 26}) + "DO=B" + Bytes({29}), {"REQ=FIL", "DO=B"}},
      // A one-line record separated by "|".
      {"REQ=FIL|JOB=12|DO=B", {"REQ=FIL", "JOB=12", "DO=B"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    tomafileobj text;
    text.omastr = c.text;
    EXPECT_TRUE(text.omastrtolist());
    EXPECT_EQ(text.omalist, c.lines) << c.text;
    tomafileobj raw;
    raw.omastrasansi = c.text;
    EXPECT_TRUE(raw.ansiomastrtolist());
    EXPECT_EQ(raw.omalist, c.lines) << c.text;
  }
  tomafileobj oneline;
  oneline.omastr = "REQ=FIL|JOB=12|DO=B";
  oneline.omastrtolist();
  EXPECT_EQ(oneline.omastr, "REQ=FIL\r\nJOB=12\r\nDO=B");
  // A "|" inside one of several lines is data.
  oneline.omastr = "REQ=FIL\r\nLNAM=A|B\r\n";
  oneline.omastrtolist();
  EXPECT_EQ(oneline.omalist, (StringList{"REQ=FIL", "LNAM=A|B"}));

  int position = 1;
  EXPECT_EQ(tomafileobj::omareadtoeol("AB\r\n\r\nCD", position), "AB");
  EXPECT_EQ(position, 4);
  EXPECT_EQ(tomafileobj::omareadtoeol("AB\r\n\r\nCD", position), "CD");
  EXPECT_EQ(tomafileobj::omareadtoeol("AB\r\n\r\nCD", position), "");
}

TEST(OmaFileTest, FilesAreOneBytePerCharacter) {
  test::TempDir dir;
  // é is byte 0xE9; Ł (above 255) becomes a zero byte and its low byte.
  tomafileobj out;
  out.omastr = "FRAM=Caf\u00e9\r\nLNAM=\u0141\r\n";
  ASSERT_TRUE(out.writeomafile((dir.path() / "a.oma").string()));
  EXPECT_EQ(qvrlib().lasterrorcode, 0);
  EXPECT_EQ(dir.read("a.oma"), "FRAM=Caf" + Bytes({0xE9}) + "\r\nLNAM=" + Bytes({0, 0x41}) + "\r\n");

  tomafileobj in;
  ASSERT_TRUE(in.readomafile((dir.path() / "A.OMA").string()));  // found without regard to case
  EXPECT_EQ(in.omastr, "FRAM=Caf\u00e9\r\nLNAM=" + std::string(1, '\0') + "A\r\n");
  EXPECT_EQ(in.omastrasansi, dir.read("a.oma"));
  in.omastrtolist();
  EXPECT_EQ(in.findvalue("fram"), "Caf\u00e9");

  // UTF-16 is not recognised: the byte-order mark and zero bytes are characters.
  dir.write("u16.oma", Bytes({0xFF, 0xFE, 'R', 0, 'E', 0, 'Q', 0, '=', 0}));
  ASSERT_TRUE(in.readomafile((dir.path() / "u16.oma").string()));
  in.omastrtolist();
  ASSERT_EQ(in.omalist.size(), 1u);
  EXPECT_EQ(in.omalist[0], std::string("\u00ff\u00feR") + '\0' + "E" + '\0' + "Q" + '\0' + "=" + '\0');

  // A long record is written whole.
  out.omastr = std::string(40000, 'x');
  ASSERT_TRUE(out.writeomafile((dir.path() / "long.oma").string()));
  EXPECT_EQ(dir.read("long.oma").size(), 40000u);

  // A missing file leaves the record as it was.
  in.omastr = "KEEP=1";
  in.omadatafilename.clear();
  EXPECT_FALSE(in.readomafile((dir.path() / "missing.oma").string()));
  EXPECT_EQ(in.omastr, "KEEP=1");
  EXPECT_EQ(in.omadatafilename, "");
  // A folder cannot be read as a record, and nothing can be written into a missing folder.
  EXPECT_FALSE(in.readomafile(dir.path().string()));
  EXPECT_FALSE(out.writeomafile((dir.path() / "no" / "such" / "x.oma").string()));
  EXPECT_NE(qvrlib().lasterrorcode, 0);
}

TEST(OmaFileTest, TagAccess) {
  tomafileobj oma;
  oma.omalist = {"REQ=FIL", "SPH=-2.00;-1.75", "CMT", "SPH=9", "JOB=1=2"};
  EXPECT_EQ(oma.findvalue("sph"), "-2.00;-1.75");
  EXPECT_EQ(oma.findvalue("JOB"), "1=2");  // further "=" belong to the value
  EXPECT_EQ(oma.findvalue("CMT"), "");     // a line without "=" has no tag
  oma.setomatag("Sph", "+1.00;+1.25");
  EXPECT_EQ(oma.omalist[1], "Sph=+1.00;+1.25");
  oma.setomatag("AX", "90;85");
  EXPECT_EQ(oma.omalist.back(), "AX=90;85");
  oma.setomatag("SPH", "");  // removes only the first line of the tag
  EXPECT_EQ(oma.omalist, (StringList{"REQ=FIL", "CMT", "SPH=9", "JOB=1=2", "AX=90;85"}));
  oma.setomatag("CMT", "");
  EXPECT_EQ(oma.omalist.size(), 5u);

  oma.listtoomastr();
  EXPECT_EQ(oma.omastr, "REQ=FIL\r\nCMT\r\nSPH=9\r\nJOB=1=2\r\nAX=90;85\r\n");
  oma.omalist.clear();
  oma.listtoomastr();
  EXPECT_EQ(oma.omastr, "");
}

TEST(OmaFileTest, HexAndBase64Forms) {
  tomafileobj oma;
  oma.omastr = "AB";
  oma.encodehex();
  EXPECT_EQ(oma.omastrashex, "4142");
  oma.omastrashex = "xx4142430";
  oma.decodehex();
  EXPECT_EQ(oma.omastrasansi, "ABC");
  EXPECT_EQ(oma.omastr, "ABC");
  oma.omastrashex = "41zz0d0A";  // foreign characters count as 0
  oma.decodehex();
  EXPECT_EQ(oma.omastrasansi, Bytes({0x41, 0x00, 0x0D, 0x0A}));

  // Base64 of the bytes a record file holds: é is one byte.
  oma.omastr = "JOB=7\r\nREF=abc\r\n";
  oma.encodebase64();
  EXPECT_EQ(oma.omastrasbase64, "Sk9CPTcNClJFRj1hYmMNCg==");
  oma.omastr = "FRAM=\u00e9";
  oma.encodebase64();
  EXPECT_EQ(oma.omastrasbase64, "RlJBTT3p");
  oma.omastr.clear();
  oma.decodebase64();
  EXPECT_EQ(oma.omastr, "FRAM=\u00e9");
  // Line breaks and blanks in a stored text are skipped.
  oma.omastrasbase64 = "Sk9CPTcNClJF\r\nRj1hYmMNCg ==";
  oma.decodebase64();
  EXPECT_EQ(oma.omastr, "JOB=7\r\nREF=abc\r\n");
}

TEST(OmaFileTest, VisualList) {
  tomafileobj oma;
  oma.omastr = "REQ=FIL\r\n";
  StringList lines;
  EXPECT_TRUE(oma.makevisuallist(&lines));
  EXPECT_EQ(lines, (StringList{"REQ=FIL<#13>", "<#10>"}));
  oma.omastr = "R=" + std::string("\u00e9") + "AB";
  oma.makevisuallist(&lines);
  EXPECT_EQ(lines, (StringList{"R=<#233>", "AB"}));
  EXPECT_FALSE(oma.makevisuallist(nullptr));
}

TEST(OmaFileTest, ImportsARecordFromXml) {
  test::TempDir dir;
  const std::string xml =
      "<?xml version=\"1.0\"?>\r\n<Order>\r\n<Oma>\r\nREQ=FIL\r\nJOB=55\r\nDO=B\r\n"
      "TRCFMT=1;4;E;R;F\r\nR=2500;2500;2500;2500\r\n</Oma>\r\n<Other>X=1</Other>\r\n</Order>\r\n";
  dir.write("job55.xml", xml);
  tomafileobj oma;
  std::string omaname;
  EXPECT_TRUE(oma.readxmlfile((dir.path() / "job55.xml").string(), omaname));
  EXPECT_EQ(omaname, (dir.path() / "job55.oma").string());
  EXPECT_EQ(oma.omalist,
            (StringList{"REQ=FIL", "JOB=55", "DO=B", "TRCFMT=1;4;E;R;F", "R=2500;2500;2500;2500"}));
  EXPECT_EQ(dir.read("job55.oma"), "REQ=FIL\r\nJOB=55\r\nDO=B\r\nTRCFMT=1;4;E;R;F\r\n"
                                   "R=2500;2500;2500;2500\r\n");

  // An answer record without REQ gets REQ=FIL first.
  dir.write("ans", "<A>\r\nANS=FIL\r\nJOB=56\r\n</A>\r\n");
  oma.readxmlfile((dir.path() / "ans").string(), omaname);
  EXPECT_EQ(omaname, (dir.path() / "ans.oma").string());
  EXPECT_EQ(oma.omalist, (StringList{"REQ=FIL", "ANS=FIL", "JOB=56"}));
}

TEST(OmaFileTest, FormatQuestions) {
  tomafileobj oma;
  oma.omalist = {"TRCFMT=1;400;E;R;P", "R=1", "ZFMT=3;100;U;R;F"};
  EXPECT_EQ(oma.traceformat(), U'1');
  EXPECT_EQ(oma.zformat(), U'3');
  EXPECT_TRUE(oma.omafileisascii());
  EXPECT_TRUE(oma.omafileiseven());
  EXPECT_TRUE(oma.IsPattern());
  EXPECT_EQ(oma.numberofpoints(), 400);
  EXPECT_FALSE(oma.sufficientpointsforglazing());
  oma.omalist = {"TRCFMT=3;512;U;R"};
  EXPECT_EQ(oma.numberofpoints(), 400);  // cached until a file is read
  oma.loadedtrcfmt.clear();
  EXPECT_EQ(oma.numberofpoints(), 512);
  EXPECT_TRUE(oma.sufficientpointsforglazing());
  EXPECT_FALSE(oma.omafileisascii());
  EXPECT_FALSE(oma.omafileiseven());
  EXPECT_FALSE(oma.IsPattern());
  ttrcfmtsetting setting;
  oma.gettrcfmt(&setting);
  EXPECT_EQ(setting.points, 512);
  oma.gettrcfmt(nullptr);

  oma.omalist.clear();
  EXPECT_EQ(oma.traceformat(), U'\0');
  EXPECT_FALSE(oma.IsPattern());

  // singleeyetraced reads the text, not the tag list.
  oma.omalist = {"TRCFMT=1;4;E;R;F", "TRCFMT=1;4;E;L;F"};
  oma.omastr = "TRCFMT=1;4;E;R;F\r\n";
  EXPECT_TRUE(oma.singleeyetraced());
  oma.omastr += "TRCFMT=1;4;E;L;F\r\n";
  oma.omalist.clear();
  EXPECT_FALSE(oma.singleeyetraced());
  oma.omastr = "JOB=1";
  EXPECT_TRUE(oma.singleeyetraced());
}

TEST(OmaFileTest, ClearEmptiesFormsButKeepsCheckResults) {
  tomafileobj oma;
  oma.omastr = "A=1";
  oma.omastrasansi = "A=1";
  oma.omastrashex = "41";
  oma.omastrasbase64 = "QQ==";
  oma.omalist = {"A=1"};
  oma.omadatafilename = "x.oma";
  oma.omajpegfilename = "x.jpg";
  oma.lastvalidresult = 3;
  oma.errorslist = {"e"};
  oma.clear();
  EXPECT_TRUE(oma.omastr.empty() && oma.omastrasansi.empty() && oma.omastrashex.empty() &&
              oma.omastrasbase64.empty() && oma.omalist.empty() && oma.omadatafilename.empty() &&
              oma.omajpegfilename.empty());
  EXPECT_EQ(oma.lastvalidresult, 3);
  EXPECT_EQ(oma.errorslist, StringList{"e"});
}

}  // namespace
}  // namespace brevanth
