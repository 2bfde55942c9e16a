// Glazing block values of a VCA record (tomafileobj): the blocking-centre
// tags and the heights recomputed from the box, the PDs and the requested
// heights.
#include <cstdlib>
#include <string>

#include "foundation/conversions.h"
#include "foundation/rounding.h"
#include "lenscalc/optics/optics.h"
#include "lenscalc/shapes/vcavalues.h"
#include "lenscalc/vca/omafile.h"
#include "lenscalc/vca/omatraces.h"

namespace brevanth {

namespace {

// Whole millimetres between the centres of the two boxes.
int32_t framepd(const eyevalues& a, const eyevalues& dbl) {
  // The right eye's width stands for both boxes, and the left one is used only when the right is
  // zero. With a width of 5230 and a DBL of 1800 (hundredths) the sum 7030 gives 70.
  const int32_t width = a.right != 0 ? a.right : a.left;
  return roundtoint((width + dbl.right) / 100.0);
}

// A lens type counts when SV or PR occurs anywhere in its text, in upper or lower case.
bool svorpr(const std::string& ltyp) {
  return posignorecase("SV", ltyp) > 0 || posignorecase("PR", ltyp) > 0;
}

int32_t& eye(eyevalues& v, int i) { return i == 0 ? v.right : v.left; }
int32_t eye(const eyevalues& v, int i) { return i == 0 ? v.right : v.left; }

}  // namespace

// Works on local copies of the tags: optionally converts the requested heights to box heights,
// fills in missing directions from the old blocking values, then derives the decentrations and
// writes everything back. The return value is true on every path.
bool tomafileobj::recalcglazeblocking(bool htatpd) {
  eyevalues a = vcaeyehundredths(findvalue("HBOX"));
  eyevalues b = vcaeyehundredths(findvalue("VBOX"));
  // The traces replace both box sizes as soon as either HBOX or VBOX has no value for either eye,
  // so width and height come from the same source.
  if ((a.right == 0 && a.left == 0) || (b.right == 0 && b.left == 0)) {
    omatraces traces;
    traces.readr(omalist);
    for (tradiilist* trace : {&traces.right, &traces.left})
      if (trace->count() > 10 && trace->a == 0) trace->findabed();
    a = {traces.right.a, traces.left.a};
    b = {traces.right.b, traces.left.b};
  }
  const eyevalues dbl = vcaeyehundredths(findvalue("DBL"));
  const eyevalues ipd = vcaeyehundredths(findvalue("IPD"));
  const eyevalues npd = vcaeyehundredths(findvalue("NPD"));
  eyevalues ocht = vcaeyehundredths(findvalue("OCHT"));
  eyevalues seght = vcaeyehundredths(findvalue("SEGHT"));
  eyevalues reqht = vcaeyehundredths(findvalue("_REQHT"));
  const eyetexts dirtexts = vcaeyeparts(findvalue("_REQHTDIR"));
  eyevalues dir = {strtointsafe(dirtexts.right), strtointsafe(dirtexts.left)};
  // These two must be read before the decentrations are written below, because the same tags are
  // overwritten there and their old values still supply a missing direction.
  const eyevalues fbsgup = vcaeyehundredths(findvalue("FBSGUP"));
  const eyevalues fbocup = vcaeyehundredths(findvalue("FBOCUP"));

  eyevalues arocht, arseght, reqbox, boxht;
  if (htatpd) {
    tradiilist work;
    work.extractradiilistfromomalist(omalist, true);
    // The distance is rounded to whole millimetres first and scaled back to hundredths in the call
    // below.
    const int32_t fpd = framepd(a, dbl);
    arocht = vcaeyehundredths(findvalue("_AROCHT"));
    arseght = vcaeyehundredths(findvalue("_ARSEGHT"));
    reqbox = vcaeyehundredths(findvalue("_REQBOX"));
    for (int i = 0; i < 2; ++i) {
      // An eye without a requested height keeps its OCHT and SEGHT, and its box height stays zero.
      if (eye(reqht, i) == 0) continue;
      const int32_t height = work.calcboxht(eye(reqht, i), eye(ipd, i), fpd * 100, eye(dir, i));
      eye(boxht, i) = height;
      // The segment keeps its place below (or above) the optical centre.
      const int32_t d = eye(ocht, i) - eye(seght, i);
      // With OCHT 2000, SEGHT 1600 and a new height of 2200, the difference 400 is kept and SEGHT
      // becomes 1800.
      eye(ocht, i) = height;
      eye(seght, i) = height - d;
      // _REQBOX holds the box height of an earlier run, so the _AR heights move only by the change
      // since then: from 2100 to 2200 adds 100. Storing the new height at the end keeps a repeated
      // run from adding it twice.
      if (eye(reqbox, i) != 0) {
        const int32_t e = height - eye(reqbox, i);
        eye(arocht, i) += e;
        eye(arseght, i) += e;
      }
    }
  }

  const eyetexts ltyp = vcaeyeparts(findvalue("LTYP"));
  const bool single[2] = {svorpr(ltyp.right), svorpr(ltyp.left)};
  for (int i = 0; i < 2; ++i) {
    // Only an eye that has an OCHT but no direction gets one from the old blocking value. A FBOCUP
    // of -150 on a single vision lens becomes direction 2 with height 150.
    if (eye(dir, i) != 0 || eye(ocht, i) == 0) continue;
    int32_t height = single[i] ? eye(fbocup, i) : eye(fbsgup, i);
    eye(dir, i) = height < 0 ? 2 : 1;
    eye(reqht, i) = std::abs(height);
  }

  int32_t fpd = framepd(a, dbl);
  setomatag("FBFCUP", "0.00;0.00");
  setomatag("FBFCIN", "0.00;0.00");
  int32_t vbox = b.right != 0 ? b.right : b.left;
  // Rounds the box height to a tenth of a millimetre, still in hundredths: 3456 becomes 3460.
  vbox = roundtoint(vbox / 10.0) * 10;

  eyevalues vdec;
  for (int i = 0; i < 2; ++i) {
    // The direction goes on as a digit character, so an eye without one passes '0'.
    const char code = inttostrsafe(eye(dir, i))[0];
    eye(vdec, i) = htdirtovdec(eye(reqht, i), code, vbox);
  }
  // framepd returns whole millimetres while the PDs are in hundredths; 70 becomes 7000 here.
  if (fpd < 100) fpd *= 100;
  // Half the frame PD less the monocular PD: for 7000 and a monocular PD of 3200 the inset is
  // (7000 - 6400) / 2 = 300. It turns negative when the monocular PD exceeds half the frame PD.
  const auto inset = [&](int32_t pd) { return (fpd - 2 * findmonopd(pd, fpd)) / 2; };
  const eyevalues ipdinset = {inset(ipd.right), inset(ipd.left)};
  const eyevalues npdinset = {inset(npd.right), inset(npd.left)};

  const std::string vdectext = vcaeyemillimetres(vdec.right, vdec.left);
  for (const char* tag : {"FBOCUP", "FBSGUP", "FCOCUP", "FCSGUP"}) setomatag(tag, vdectext);
  const std::string ipdtext = vcaeyemillimetres(ipdinset.right, ipdinset.left);
  setomatag("FBOCIN", ipdtext);
  setomatag("FCOCIN", ipdtext);
  const std::string npdtext = vcaeyemillimetres(npdinset.right, npdinset.left);
  setomatag("FBSGIN", npdtext);
  setomatag("FCSGIN", npdtext);

  eyevalues newocht, newseght;
  for (int i = 0; i < 2; ++i) {
    // The distance between centre and segment is taken from the old heights and carried over to
    // the new. With a box of 3460, a decentration of 200 and a distance of 400, OCHT becomes 1930
    // and SEGHT 1530.
    const int32_t d = eye(ocht, i) - eye(seght, i);
    // A height from the bottom of the box is already the height wanted.
    eye(newocht, i) = eye(dir, i) == 3 ? eye(ocht, i) : vbox / 2 + eye(vdec, i);
    eye(newseght, i) = eye(newocht, i) - d;
  }
  setomatag("OCHT", vcaeyemillimetres(newocht.right, newocht.left));
  setomatag("SEGHT", vcaeyemillimetres(newseght.right, newseght.left));

  // The _AR heights are rewritten only when the record already held a _REQBOX for at least one
  // eye.
  if (htatpd && (reqbox.right != 0 || reqbox.left != 0)) {
    setomatag("_AROCHT", vcaeyemillimetres(arocht.right, arocht.left));
    setomatag("_ARSEGHT", vcaeyemillimetres(arseght.right, arseght.left));
    setomatag("_REQBOX", vcaeyemillimetres(boxht.right, boxht.left));
  }
  return true;
}

// OCHT comes from the first source that applies: SEGHT itself when asked for, then a non-empty
// _AROCHT copied as text, and last the sum of SGOCUP and SEGHT for each eye.
void tomafileobj::setocht(bool matchseght) {
  if (matchseght) {
    setomatag("OCHT", findvalue("SEGHT"));
    return;
  }
  const std::string asked = findvalue("_AROCHT");
  if (!asked.empty()) {
    setomatag("OCHT", asked);
    return;
  }
  const eyevalues sgocup = vcaeyehundredths(findvalue("SGOCUP"));
  const eyevalues seght = vcaeyehundredths(findvalue("SEGHT"));
  setomatag("OCHT", vcaeyemillimetres(sgocup.right + seght.right, sgocup.left + seght.left));
}

}  // namespace brevanth
