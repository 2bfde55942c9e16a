#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/conversions.h"
#include "lenscalc/optics/optics.h"
#include "lenscalc/shapes/radiilist.h"
#include "lenscalc/shapes/tracecoding.h"
#include "tests/lenscalc/bytes.h"
#include "tests/lenscalc/shapes.h"

namespace brevanth {
namespace {

using test::Angles;
using test::LoadCircle;
using test::LoadEven;
using test::LoadPoints;
using test::Radii;

// ASCII R lines of 10 values for the radii.
StringList rlines(const std::vector<int32_t>& radii, const std::string& tag = "R") {
  StringList lines;
  for (size_t i = 0; i < radii.size(); i += 10) {
    std::string line = tag + "=";
    for (size_t j = i; j < radii.size() && j < i + 10; ++j) {
      if (j > i) line += ';';
      line += std::to_string(radii[j]);
    }
    lines.push_back(line);
  }
  return lines;
}

StringList record(std::initializer_list<StringList> parts) {
  StringList out;
  for (const StringList& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

std::vector<int32_t> ramp(int n, int32_t from, int32_t step) {
  std::vector<int32_t> v;
  for (int i = 0; i < n; ++i) v.push_back(from + (i % 20) * step);
  return v;
}

TEST(TraceRecordsTest, ReadsAnAsciiRightTrace) {
  const StringList list = {"REQ=FIL", "TRCFMT=1;4;E;R;F", "R=2500;2510;2520;2530", "CIRC=152.30"};
  tradiilist shape, right, left;
  EXPECT_TRUE(shape.extractradiilistfromomalist2(list, &right, &left, true));
  EXPECT_EQ(Radii(right), (std::vector<int32_t>{2500, 2510, 2520, 2530}));
  EXPECT_EQ(Angles(right), (std::vector<double>{0, 90, 180, 270}));
  EXPECT_EQ(Radii(shape), Radii(right));
  EXPECT_EQ(Angles(shape), Angles(right));
  // Four points are not more than 10: no circumference, no point-count check.
  EXPECT_EQ(right.omacirc, 0);
  EXPECT_FALSE(right.invalidnumberofpoints);
  EXPECT_EQ(left.count(), 0);
  EXPECT_EQ(shape.trcfmtstr, "1;4;E;R;F");
}

TEST(TraceRecordsTest, PointCountAgainstTheDeclaredCount) {
  // 360 radii in lines of 10 where 355 are declared: the line that passes the
  // count is read whole, the lines after it are skipped.
  const std::vector<int32_t> radii = ramp(400, 2000, 5);
  tradiilist shape, right;
  EXPECT_TRUE(shape.extractradiilistfromomalist2(
      record({{"TRCFMT=1;355;E;R;F"}, rlines(radii)}), &right, nullptr, true));
  EXPECT_EQ(right.count(), 360);
  EXPECT_TRUE(right.invalidnumberofpoints);
  EXPECT_EQ(right.errordetail, "1;355;E;R;F Points=   360");
  EXPECT_EQ(shape.count(), 360);  // counts as complete: the shape is the right trace

  // A binary trace that declares more points than its data holds: read as far
  // as the data goes, then flagged.
  std::vector<int32_t> twenty(radii.begin(), radii.begin() + 20);
  const std::string data = ansistringtostr(escapetracebytes(encodebinarytrace(twenty)));
  tradiilist shape2, right2;
  shape2.extractradiilistfromomalist2({"TRCFMT=3;400;E;R;F", "R=" + data}, &right2, nullptr, true);
  EXPECT_EQ(Radii(right2), twenty);
  EXPECT_TRUE(right2.invalidnumberofpoints);
  EXPECT_EQ(right2.errordetail, "3;400;E;R;F Points=    20");
  // Incomplete right trace: the shape is its mirror image, a left one.
  EXPECT_EQ(shape2.count(), 20);
  EXPECT_EQ(shape2.trcfmtstr, "3;400;E;L;F");

  // A packed record cut short: the values up to the cut, then flagged.
  const std::string packed = test::Bytes({0xD0, 0x07, 0x00, 0x80, 0x1B, 0x8A, 0x1B, 0x8A, 0x80, 0x00,
                                          0x00, 0x0F, 0x10, 0x00, 0x00});
  for (size_t cut : {packed.size(), packed.size() - 1}) {
    tradiilist shape3, right3;
    shape3.extractradiilistfromomalist2(
        {"TRCFMT=4;13;E;R;F", "R=" + ansistringtostr(packed.substr(0, cut))}, &right3, nullptr, true);
    EXPECT_EQ(right3.count(), cut == packed.size() ? 13 : 11);
    EXPECT_EQ(right3.invalidnumberofpoints, cut != packed.size());
  }
}

TEST(TraceRecordsTest, GoldenBinaryAndPackedRecords) {
  struct Case {
    const char* format;
    std::string data;
    std::vector<int32_t> radii;
  };
  // The tag list holds the byte codes as characters.
  const auto raw = [](std::initializer_list<int> b) { return ansistringtostr(test::Bytes(b)); };
  const Case cases[] = {
      {"TRCFMT=3;4;E;R;F", raw({0x29, 0x09, 0x01, 0xFF, 0x80, 0x10, 0x0A}), {2345, 2346, 2345, 2576}},
      {"TRCFMT=4;4;E;R;F", raw({0x29, 0x09, 0x00, 0x80, 0x05, 0x80, 0x1F, 0x00}),
       {2345, 2350, 2356, 2361}},
      {"TRCFMT=B;4;E;R;F", raw({'2', '3', '4', '5', ',', 128, 126, 127}), {2345, 2346, 2345, 2345}},
      // A radius whose low byte is 13 is escaped as 27, 141.
      {"TRCFMT=3;2;E;R;F", raw({27, 141, 0x09, 0x01}), {2317, 2318}},
  };
  for (const Case& c : cases) {
    tradiilist shape, right;
    EXPECT_TRUE(shape.extractradiilistfromomalist2({c.format, "R=" + c.data}, &right, nullptr, true))
        << c.format;
    EXPECT_EQ(Radii(right), c.radii) << c.format;
  }
}

TEST(TraceRecordsTest, LeftTracesAndGroups) {
  const std::vector<int32_t> r = ramp(20, 2000, 10), l = ramp(20, 2100, 10);
  // Only a left trace: the shape is its mirror image.
  tradiilist shape, left;
  shape.extractradiilistfromomalist2(record({{"TRCFMT=1;20;U;L;F"}, rlines(l),
                                             {"A=0;1800;3600;5400;7200;9000;10800;12600;14400;16200",
                                              "A=18000;19800;21600;23400;25200;27000;28800;30600;"
                                              "32400;34200"}}),
                                     nullptr, &left, true);
  ASSERT_EQ(left.count(), 20);
  EXPECT_DOUBLE_EQ(left.extractangleelement(1), 18);
  ASSERT_EQ(shape.count(), 20);
  // Uneven: angle a becomes 180 - a, so the radius at 18 is now at 162.
  EXPECT_EQ(shape.findradiusforangle(162), left.findradiusforangle(18));
  // The mirror is a right shape and its format text says so, or a reader
  // taking the text at its word would turn it back into a left one.
  EXPECT_EQ(shape.trcfmtstr, "1;20;U;R;F");
  EXPECT_EQ(left.trcfmtstr, "1;20;U;L;F");

  // A left group directly followed by a right format line and its lines.
  tradiilist shape2, right2, left2;
  shape2.extractradiilistfromomalist2(
      record({{"TRCFMT=1;20;E;L;F"}, rlines(l), {"TRCFMT=1;20;E;R;F"}, rlines(r)}), &right2, &left2,
      true);
  EXPECT_EQ(Radii(right2), r);
  EXPECT_EQ(Radii(left2), l);
  EXPECT_EQ(Radii(shape2), r);
  EXPECT_FALSE(right2.multipletrcfmt);

  // A second format record for the same eye replaces the points and is flagged.
  tradiilist shape3, right3;
  shape3.extractradiilistfromomalist2(
      record({{"TRCFMT=1;20;E;R;F"}, rlines(l), {"TRCFMT=1;20;E;R;F"}, rlines(r)}), &right3, nullptr,
      true);
  EXPECT_EQ(Radii(right3), r);
  EXPECT_TRUE(right3.multipletrcfmt);
}

TEST(TraceRecordsTest, BridgeCircumferenceAndOwnTags) {
  const std::vector<int32_t> r = ramp(20, 2000, 10);
  struct Case {
    StringList extra;
    int32_t dbl, rightcirc, leftcirc;
  };
  const Case cases[] = {
      {{"DBL=18.00;17.50"}, 1750, 0, 0},
      {{"DBL=0", "DBL=18.20"}, 1820, 0, 0},
      {{"DBL=18,20", "DBL=19.00"}, 1820, 0, 0},
      {{"CIRC=152.30"}, 0, 15230, 0},
      {{"CIRC=152.30;151.90"}, 0, 15230, 15190},
      {{"CIRC=152.30;151.90", "CIRC=150.00"}, 0, 15000, 0},
  };
  for (const Case& c : cases) {
    tradiilist shape, right, left;
    shape.extractradiilistfromomalist2(
        record({c.extra, {"TRCFMT=1;20;E;R;F"}, rlines(r), {"TRCFMT=1;20;E;L;F"}, rlines(r)}),
        &right, &left, true);
    EXPECT_EQ(right.dbl, c.dbl) << c.extra.front();
    EXPECT_EQ(right.omacirc, c.rightcirc) << c.extra.front();
    EXPECT_EQ(left.omacirc, c.leftcirc) << c.extra.front();
  }
  tradiilist shape;
  shape.extractradiilistfromomalist(
      record({{"_JOBNUM=J123", "_retrace=1", "_PDOFFSET=1,50", "DRILL=R;20.00;5.00;2.00"},
              {"TRCFMT=1;20;E;R;F"}, rlines(r)}),
      true);
  EXPECT_EQ(shape.loadedjobnum, "J123");
  EXPECT_EQ(shape.retracesetting, "1");
  EXPECT_EQ(shape.pdoffset, 150);
  EXPECT_EQ(shape.drawdrilllist, StringList{"DRILL=R;20.00;5.00;2.00"});
}

TEST(TraceRecordsTest, FrameDataAndAngleLines) {
  tradiilist shape;
  shape.extractframedata({"fram=Aurel 5", "BRGSIZ=18", "EYESIZ=52", "FTYP=3", "ETYP=3"});
  EXPECT_EQ(shape.framename, "Aurel 5");
  EXPECT_EQ(shape.framebridge, 18);
  EXPECT_EQ(shape.frameeye, 52);
  EXPECT_EQ(shape.frameqvrtype, 2);  // FTYP 3 with ETYP 3: Supra

  StringList right, left;
  EXPECT_TRUE(shape.extractanglelistfromomalist2(
      {"TRCFMT=1;2;U;R", "R=2000;2000", "A=0;18000", "TRCFMT=1;2;U;L", "A=0;9000"}, right, left,
      true));
  EXPECT_EQ(right, StringList{"A=0;18000"});
  EXPECT_EQ(left, StringList{"A=0;9000"});
  EXPECT_FALSE(shape.extractanglelistfromomalist2({"A=0;9000", "TRCFMT=1;2;U;L"}, right, left, true));
}

TEST(TraceRecordsTest, WritesAsciiTracesWithBoxLines) {
  tradiilist right;
  LoadEven(right, ramp(400, 2000, 5));
  StringList list = {"REQ=FIL", "JOB=12", "TRCFMT=1;10;E;R;F", "R=1;2", "HBOX=1", "DBL=17.00"};
  tradiilist shape;
  EXPECT_TRUE(shape.passradiilisttoomalist2(list, &right, nullptr, true));
  ASSERT_EQ(list.size(), 2u + 1 + 40 + 3 + 1);
  EXPECT_EQ(list[2], "TRCFMT=1;400;E;R;F");
  EXPECT_EQ(list[3], "R=2000;2005;2010;2015;2020;2025;2030;2035;2040;2045");
  EXPECT_EQ(list[43], "HBOX=" + commatopoint(hundredthstostr(right.a)) + ";");
  EXPECT_EQ(list[44].substr(0, 5), "VBOX=");
  EXPECT_EQ(list[45].substr(0, 5), "CIRC=");
  EXPECT_EQ(list.back(), "DBL=17.00");  // no bridge in the shapes: the line stays

  // A trace without a format text gets one; the bridge replaces the DBL value.
  tradiilist plain;
  LoadCircle(plain, 2615, 400);
  plain.dbl = 1850;
  StringList list2 = {"REQ=FIL", "JOB=12", "dbl=17.00", "SPH=1.00"};
  shape.passradiilisttoomalist2(list2, &plain, nullptr, true);
  EXPECT_EQ(list2[2], "dbl=18.50");
  EXPECT_EQ(list2[3], "TRCFMT=1;400;E;R;F");
  EXPECT_EQ(list2[44], "HBOX=52.30;");
  EXPECT_EQ(list2[45], "VBOX=52.30;");
  EXPECT_EQ(list2.back(), "SPH=1.00");
}

TEST(TraceRecordsTest, WritingZDataTouchesOnlyZLines) {
  tradiilist z;
  z.Zdata = true;
  LoadCircle(z, 300, 20);
  StringList list = {"REQ=FIL", "TRCFMT=1;4;E;R;F", "R=1;2;3;4", "ZFMT=1;4;E;R;F", "Z=1;2;3;4"};
  tradiilist shape;
  shape.passradiilisttoomalist2(list, &z, nullptr, false);
  EXPECT_EQ(list, (StringList{"REQ=FIL", "TRCFMT=1;4;E;R;F", "R=1;2;3;4", "ZFMT=1;20;E;R;F",
                              "Z=300;300;300;300;300;300;300;300;300;300",
                              "Z=300;300;300;300;300;300;300;300;300;300"}));
}

TEST(TraceRecordsTest, WrittenTracesReadBack) {
  struct Case {
    const char* format;
    bool uneven;
  };
  const Case cases[] = {{"3;400;E;R;F", false}, {"1;400;E;R;F", false}, {"3;20;U;R;F", true},
                        {"4;400;E;R", false}, {"", false}};
  for (const Case& c : cases) {
    tradiilist right, left;
    if (c.uneven) {
      std::vector<std::pair<double, int32_t>> points;
      for (int i = 0; i < 20; ++i) points.push_back({i * 17.5, 2000 + (i % 7) * 37});
      LoadPoints(right, points);
    } else {
      // Steps of 300 and more take the absolute binary form.
      std::vector<int32_t> radii = ramp(400, 2000, 5);
      radii[7] = 2400;
      radii[8] = 1300;
      LoadEven(right, radii);
    }
    right.trcfmtstr = c.format;
    LoadCircle(left, 2200 + 13, 400);  // low byte 13 in every radius: escaped
    left.trcfmtstr = "3;400;E;L;F";
    const std::vector<int32_t> wantright = Radii(right), wantleft = Radii(left);
    const std::vector<double> wantangles = Angles(right);
    StringList list = {"REQ=FIL", "JOB=1"};
    tradiilist writer;
    writer.passradiilisttoomalist2(list, &right, &left, true);

    tradiilist shape, r, l;
    EXPECT_TRUE(shape.extractradiilistfromomalist2(list, &r, &l, true)) << c.format;
    EXPECT_EQ(Radii(r), wantright) << c.format;
    EXPECT_EQ(Angles(r), wantangles) << c.format;
    EXPECT_EQ(Radii(l), wantleft) << c.format;
    EXPECT_FALSE(r.invalidnumberofpoints) << c.format;
    // The binary form carries no angles: an uneven trace is written as ASCII.
    EXPECT_EQ(r.trcfmtstr.substr(0, 1), c.uneven || c.format[0] != '3' ? "1" : "3") << c.format;
  }
}

TEST(TraceRecordsTest, BinaryAndEvenLinesOfAShape) {
  tradiilist shape;
  LoadEven(shape, {2000, 2300, 2301, 2174, 2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000});
  std::string line;
  EXPECT_TRUE(shape.makebinaryradiilist(line, true));
  EXPECT_EQ(line.substr(0, 2), "R=");
  std::vector<int32_t> back;
  decodebinarytrace(unescapetracebytes(line.substr(2)), 99, back);
  EXPECT_EQ(back, Radii(shape));
  EXPECT_EQ(static_cast<unsigned char>(line[4]), 0x80);  // step 300: the absolute form

  tradiilist uneven;
  LoadPoints(uneven, {{0, 2000}, {10, 2010}, {200, 2020}});
  uneven.trcfmtstr = "1;3;U;R;F";
  StringList lines;
  EXPECT_TRUE(uneven.makeasciiradiilist(&lines, true));
  EXPECT_EQ(lines, (StringList{"R=2000;2010;2020", "A=0;1000;20000"}));
  EXPECT_FALSE(uneven.makeasciiradiilist(nullptr, true));
  EXPECT_TRUE(uneven.makeevenradiilist(&lines, false));
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].substr(0, 2), "Z=");

  uneven.changetrcfmt(400, true);
  EXPECT_EQ(uneven.trcfmtstr, "3;400;E;R;F");
}

}  // namespace
}  // namespace brevanth
