/*
 * Checks the lens arithmetic with tables of inputs and expected results, each row run through one
 * function. Powers, prisms and lengths are mostly integers in hundredths, refractive indices are
 * in thousandths, and bases and axes are whole degrees. The prism functions share one convention:
 * eye 0 has IN at 0 degrees, eye 1 has it at 180, and up is 90 for both. Where a function answers
 * through references, the test passes copies or variables preset to -1, so a result that was not
 * written shows up.
 */
#include "lenscalc/optics/optics.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace brevanth {
namespace {

TEST(Optics, SagFromPowerFollowsTheCurveSignAndAsphericity) {
  struct Case { int32_t power, diameter, index, asph, want; };
  // In the first row a 4.00 D curve of index 1.498 has a radius of 498 / 4 = 124.5 mm. At half the
  // diameter, 30 mm, the sag is 124.5 - sqrt(124.5² - 30²), about 3.67 mm. A minus power gives the
  // same depth with the sign turned.
  const Case cases[] = {
      {400, 6000, 1498, 100, 367},
      {-400, 6000, 1498, 100, -367},
      {400, 6000, 1498, 80, 321},
      {0, 6000, 1498, 100, 0},
      {400, 6000, 1498, 0, 0},  // no curvature at all
      {-400, 6000, 1498, 0, 0},
      // A 20.00 D curve has a radius of 24.90 mm, too small for 60 mm: the
      // root counts as 0 and the sag is the radius.
      {2000, 6000, 1498, 100, 2490},
      {-2000, 6000, 1498, 100, -2490},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sagfrompower(c.power, c.diameter, c.index, c.asph), c.want)
        << c.power << " " << c.diameter << " " << c.asph;
}

// The calculation asks the same sags again and again, mixed with others: an
// answer asked again is the one a thread asking for the first time gets.
TEST(Optics, SagFromPowerAskedAgainGivesTheSameSag) {
  struct Ask { int32_t power, diameter, index, asph; };
  std::vector<Ask> asks;
  // 109 powers, 21 diameters, 2 indices and 3 asphericities make 13734 different questions, many
  // more than are likely to be answered by repeating just the last few.
  for (int32_t power = -2000; power <= 2000; power += 37)
    for (int32_t diameter = 3000; diameter <= 8000; diameter += 250)
      for (int32_t index : {1498, 1600})
        for (int32_t asph : {100, 80, 0}) asks.push_back({power, diameter, index, asph});
  std::vector<int32_t> first;
  // The reference answers come from a thread of their own, so results remembered per thread would
  // not carry over to the rounds below. The join must come before first is read, because the
  // vector has no lock.
  std::thread([&] {
    for (const Ask& a : asks) first.push_back(sagfrompower(a.power, a.diameter, a.index, a.asph));
  }).join();
  ASSERT_EQ(first.size(), asks.size());
  size_t differ = 0;
  for (int round = 0; round < 3; ++round) {
    for (size_t i = 0; i < asks.size(); ++i) {
      // The backward round begins with the question that ended the round before, so some answers
      // are asked again at once and others only after thousands of different ones.
      const size_t k = round == 1 ? asks.size() - 1 - i : i;  // backwards once
      const Ask& a = asks[k];
      // Each mismatch adds 1. One count checked at the end replaces more than 41000 separate
      // assertions.
      differ += sagfrompower(a.power, a.diameter, a.index, a.asph) != first[k];
    }
  }
  EXPECT_EQ(differ, 0u);
}

// The result starts from the given diameter and can only become smaller. It comes back unchanged
// when the angle is out of range or the sag already fits, and 0 is the floor.
TEST(Optics, FindLipDiaShrinksTheDiameterUntilTheLipSagFits) {
  struct Case { int32_t dia, front, add, angle, lip, want; };
  const Case cases[] = {
      {70, 400, 250, 100, 50, 70},   // angle outside 180..359
      {70, 400, 250, 270, 0, 70},    // lip 0 counts as 50; the sag already fits
      {70, 600, 1000, 270, 100, 45},
      {60, 200, 800, 300, 80, 48},
      // A minus front whose lip sag never drops under the limit ends at 0
      // instead of searching forever.
      {70, -1000, 1000, 270, 100, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(findlipdia(c.dia, c.front, c.add, c.angle, c.lip), c.want)
        << c.dia << " " << c.front << " " << c.add << " " << c.angle;
}

TEST(Optics, BackCurveFromThicknessGivesTheBackSurfaceInTenths) {
  // The numbers fit this geometry: a 6.00 D front over 65 mm has a sag of about 6.63 mm, and an
  // edge of 8.00 against a centre of 2.00 adds 6.00. A back surface 12.63 mm deep needs about
  // 10.35 D, given in tenths as -1030.
  EXPECT_EQ(backcurvefromthickness(1498, 65, 600, 200, 800, 100), -1030);
  // The diameter is accepted in whole millimetres or in hundredths, with the same result.
  EXPECT_EQ(backcurvefromthickness(1498, 6500, 600, 200, 800, 100), -1030);
  // A thickness of 0 counts as not given, so no curve is worked out and the result is 0.
  EXPECT_EQ(backcurvefromthickness(1498, 65, 600, 0, 800, 100), 0);
  EXPECT_EQ(backcurvefromthickness(1498, 65, 600, 200, 0, 100), 0);
}

TEST(Optics, TransposeCylMovesToTheAskedForm) {
  struct Case { int32_t sph, cyl, axis; char form; int32_t wsph, wcyl, waxis; };
  // Transposing adds the cylinder to the sphere, turns the cylinder's sign and turns the axis by
  // 90 degrees, kept within 1 to 180. The second row goes -200 + 100 = -100, 100 to -100, and 170
  // + 90 - 180 = 80.
  const Case cases[] = {
      {-200, 100, 90, '-', -100, -100, 180},
      {-200, 100, 170, '-', -100, -100, 80},
      {-200, 100, 90, 'M', -100, -100, 180},
      {-200, 100, 90, 'N', -100, -100, 180},
      {-200, -100, 90, '-', -200, -100, 90},  // already minus form
      {-100, -100, 180, '+', -200, 100, 90},
      {-100, -100, 180, 'P', -200, 100, 90},  // any other character: plus form
      {250, 0, 45, '-', 250, 0, 45},          // no cylinder: untouched
  };
  for (const Case& c : cases) {
    int32_t sph = c.sph, cyl = c.cyl, axis = c.axis;
    transposecyl(sph, cyl, axis, c.form);
    EXPECT_EQ(sph, c.wsph) << c.sph << " " << c.cyl << " " << c.axis << " " << c.form;
    EXPECT_EQ(cyl, c.wcyl);
    EXPECT_EQ(axis, c.waxis);
  }
}

// The power at a meridian is the cylinder times the squared sine of the angle between meridian and
// axis: nothing along the axis, the full value across it, and half at 45 degrees, as in 300 at 75
// - 30.
TEST(Optics, CylinderPowerInAMeridian) {
  EXPECT_EQ(cylinmeridian(-200, 90, 0), -200);
  EXPECT_EQ(cylinmeridian(-200, 90, 90), 0);
  EXPECT_EQ(cylinmeridian(-200, 180, 45), -100);
  EXPECT_EQ(cylinmeridian(300, 30, 75), 150);
}

TEST(Optics, PrismThicknessAndApexAngle) {
  // A prism of 2.00 displaces 2 parts in 100, so 60 mm of width gives 1.20 mm. The apex angle on
  // the next line is atan(0.02 / 0.498), about 2.30 degrees.
  EXPECT_EQ(prismthickness(200, 60, 1498), 120);
  EXPECT_EQ(prismapexangle(200, 1498), 230);
  EXPECT_EQ(prismthickness(0, 60, 1498), 0);
  EXPECT_EQ(prismapexangle(0, 1600), 0);
}

TEST(Optics, DecentrationPrismByPrenticeInBothMeridians) {
  struct Case { int32_t x, y, sph, cyl, axis, eye, wprism, wbase; };
  // Prism is decentration in centimetres times power: 0.5 * 4.00 = 2.00. A minus power turns the
  // base round, so the third row ends at 270. In the oblique rows the cylinder couples both
  // directions: for eye 0 the components are -1.125 and 0.875, which make 1.43 at 142. Eye 1 takes
  // x the other way, giving 0.825 and 0.425, or 0.93 at 27.
  const Case cases[] = {
      {500, 0, 400, 0, 0, 0, 200, 0},
      {500, 0, 400, 0, 0, 1, 200, 180},
      {0, 500, 0, -200, 180, 0, 100, 270},
      {300, -200, -250, -150, 45, 0, 143, 142},
      {300, -200, -250, -150, 45, 1, 93, 27},
  };
  for (const Case& c : cases) {
    int32_t prism = -1, base = -1;
    calcdecentrationprism(c.x, c.y, c.sph, c.cyl, c.axis, prism, base, c.eye);
    EXPECT_EQ(prism, c.wprism) << c.x << " " << c.y << " eye " << c.eye;
    EXPECT_EQ(base, c.wbase) << c.x << " " << c.y << " eye " << c.eye;
  }
}

TEST(Optics, PrismBaseAngleByQuadrantAndEye) {
  struct Case { int32_t eye; double h, v; int32_t want; };
  // Eye 1 mirrors the horizontal part only, so 45 becomes 135 and 0 becomes 180 while 90 stays.
  // Without the threshold on small verticals, 150 and 2 would round to 1 degree instead of 0.
  const Case cases[] = {
      {0, 150, 2, 0},  // a vertical of 2 counts as none
      {0, 0, 0, 0},    {0, -150, 0, 180}, {0, 0, 100, 90},   {0, 0, -100, 270},
      {0, 100, 100, 45}, {0, -100, 100, 135}, {0, -100, -100, 225}, {0, 100, -100, 315},
      {1, 100, 100, 135}, {1, 150, 2, 180}, {1, 0, 100, 90}, {1, -150, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(prismbaseangle(c.eye, c.h, c.v), c.want) << c.eye << " " << c.h << " " << c.v;
}

TEST(Optics, SplitPrismIntoWordsAndSteps) {
  struct Case { int32_t eye, prism, base, step, wh, wv; const char* hw; const char* vw; };
  // 3.00 at 45 degrees has components of 2.12 each; a step of 5 makes them 210 and a step of 1
  // keeps 212. A horizontal part of 0 still gets the word IN.
  const Case cases[] = {
      {0, 300, 45, 5, 210, 210, "IN", "UP"},
      {1, 300, 45, 5, 210, 210, "OUT", "UP"},
      {0, 300, 225, 1, 212, 212, "OUT", "DOWN"},
      {0, 150, 270, 1, 0, 150, "IN", "DOWN"},
  };
  for (const Case& c : cases) {
    int32_t h = -1, v = -1;
    std::string hw, vw;
    splitprismhv(c.eye, c.prism, c.base, h, v, hw, vw, c.step);
    EXPECT_EQ(h, c.wh) << c.prism << "@" << c.base << " eye " << c.eye;
    EXPECT_EQ(v, c.wv);
    EXPECT_EQ(hw, c.hw);
    EXPECT_EQ(vw, c.vw);
  }
}

TEST(Optics, CombinePrismReadsWordsInAnyCaseAndSwapsMisplacedPairs) {
  struct Case { int32_t h, v; const char* hw; const char* vw; int32_t eye, wprism, wbase; };
  // 300 and 400 combine to 500 at atan(400 / 300), about 53 degrees. OUT DOWN adds half a turn,
  // and eye 1 mirrors to 127. A first letter is enough for a word, and after the swap in the sixth
  // row the empty vertical word counts as up.
  const Case cases[] = {
      {300, 400, "IN", "UP", 0, 500, 53},
      {300, 400, "OUT", "DOWN", 0, 500, 233},
      {300, 400, "o", "d", 0, 500, 233},
      {300, 400, "IN", "UP", 1, 500, 127},
      // Typed the other way round: 400 UP and 300 IN.
      {400, 300, "UP", "IN", 0, 500, 53},
      // Only the vertical place holds a horizontal word: the values still swap.
      {400, 300, "", "OUT", 0, 500, 127},
      {0, 0, "IN", "UP", 0, 0, 0},
  };
  for (const Case& c : cases) {
    int32_t prism = -1, base = -1;
    combineprismhv(prism, base, c.h, c.v, c.hw, c.vw, c.eye);
    EXPECT_EQ(prism, c.wprism) << c.h << c.hw << " " << c.v << c.vw;
    EXPECT_EQ(base, c.wbase) << c.h << c.hw << " " << c.v << c.vw;
  }
}

TEST(Optics, AddPrismsAddsOrSubtractsComponents) {
  struct Case { int32_t eye, p1, b1, p2, b2; char op; int32_t wp, wb; };
  // Opposite bases cancel when added and the base then reads 0; subtracted, they add up to 400.
  // The last two rows agree because the bases are already angles, so the eye makes no difference
  // to their sum.
  const Case cases[] = {
      {0, 200, 0, 200, 180, '+', 0, 0},
      {0, 200, 0, 200, 180, '-', 400, 0},
      {0, 0, 0, 150, 270, 'A', 150, 270},  // first prism empty: takes the second
      {0, 150, 90, 0, 0, '+', 150, 90},    // second empty: unchanged
      {0, 100, 0, 100, 90, '+', 141, 45},
      {1, 100, 0, 100, 90, '+', 141, 45},
  };
  for (const Case& c : cases) {
    int32_t p = c.p1, b = c.b1;
    addprisms(c.eye, p, b, c.p2, c.b2, c.op);
    EXPECT_EQ(p, c.wp) << c.p1 << "@" << c.b1 << c.op << c.p2 << "@" << c.b2;
    EXPECT_EQ(b, c.wb) << c.p1 << "@" << c.b1 << c.op << c.p2 << "@" << c.b2;
  }
}

TEST(Optics, BaseWordsToAngles) {
  struct Case { const char* word; int32_t eye, want; const char* text; };
  // Only the exact capital words are known here, unlike in combineprismhv. Anything else gives -1
  // as an angle, and the text version hands it back unchanged.
  const Case cases[] = {
      {"IN", 0, 0, "0"},     {"IN", 1, 180, "180"}, {"OUT", 0, 180, "180"},
      {"OUT", 1, 0, "0"},    {"UP", 1, 90, "90"},   {"DOWN", 0, 270, "270"},
      {"in", 0, -1, "in"},   {"45", 0, -1, "45"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(basewordtoangle(c.word, c.eye), c.want) << c.word;
    std::string text;
    basewordtoanglestr(c.word, c.eye, text);
    EXPECT_EQ(text, c.text) << c.word;
  }
}

TEST(Optics, RotateUpOfATurnedSegment) {
  // The width is halved in whole millimetres first, so 28 works with 14 and 1 with 0. Without an
  // offset there is no rise.
  EXPECT_EQ(calcrotateup(28, 0, 250), 22);
  EXPECT_EQ(calcrotateup(1, 0, 250), 0);  // half of 1 mm is 0
  EXPECT_EQ(calcrotateup(28, 0, 0), 0);
}

TEST(Optics, PdRules) {
  // A small first value is already a decentration and passes through. Larger ones are reduced to
  // one eye and taken from half the frame distance: 6300 becomes 3150, and 3500 - 3150 = 350. A PD
  // wider than the frame distance gives a negative result.
  EXPECT_EQ(pdtodecentration(300, 7000), 300);
  EXPECT_EQ(pdtodecentration(6300, 7000), 350);
  EXPECT_EQ(pdtodecentration(3150, 7000), 350);
  EXPECT_EQ(pdtodecentration(3151, 7000), 349);  // halving truncates
  EXPECT_EQ(pdtodecentration(3175, 6300), -25);
  EXPECT_EQ(makemonopd(6350), 3150);
  EXPECT_EQ(makemonopd(3175), 3175);
  EXPECT_EQ(findmonopd(6350, 0), 3150);
  // 63.5 rounds to the even 64, and half of that is 32.00. Without a frame distance, as on the
  // line before, the result is that of makemonopd, 31.50.
  EXPECT_EQ(findmonopd(6350, 7000), 3200);
  EXPECT_EQ(findmonopd(6250, 7000), 3100);  // 62.5 rounds to the even 62
  // A value this small is read as a decentration: 35.00 - 3.00 = 32.00. The frame distance may be
  // given as 70 or 7000.
  EXPECT_EQ(findmonopd(300, 70), 3200);
  EXPECT_EQ(findmonopd(3100, 7000), 3100);
}

TEST(Optics, HeightConversionsByCode) {
  struct Case { char code; int32_t boxht, drop, vdec; };
  // Height 2.00 mm in a box 40 mm deep (given in whole millimetres).
  const Case cases[] = {
      {'0', 2000, 0, 0},        {'1', 2200, -200, 200}, {'2', 1800, 200, -200},
      {'3', 200, 1800, -1800},  {'4', 3800, -1800, 1800}, {'7', 2200, -200, 200},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(htdirtoboxht(200, c.code, 40), c.boxht) << c.code;
    EXPECT_EQ(htdirtodrop(200, c.code, 40), c.drop) << c.code;
    EXPECT_EQ(htdirtovdec(200, c.code, 40), c.vdec) << c.code;
  }
  EXPECT_EQ(htdirtoboxht(200, '2', 4000), 1800);
  EXPECT_EQ(htdirtoboxht(200, '0', 3101), 1550);  // half truncates
}

TEST(Optics, XyToAngleAndTextHelpers) {
  struct Case { double x, y, want; };
  // The origin has no direction and is defined as 90. Negative angles are turned into the range
  // from 0 up to 360, so straight down is 270.
  const Case cases[] = {
      {0, 0, 90}, {0, -1, 270}, {1, 0, 0}, {-1, 0, 180},
      {1, 1, 45}, {-1, 1, 135}, {-1, -1, 225}, {1, -1, 315},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(xytoangle(c.x, c.y), c.want) << c.x << "," << c.y;
  EXPECT_NEAR(xytoangle(3, 4), 53.130102354, 1e-9);
  EXPECT_EQ(commatopoint("1,25;-0,50"), "1.25;-0.50");
  EXPECT_EQ(digittochar(3), '3');
}

}  // namespace
}  // namespace brevanth
