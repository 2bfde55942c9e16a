// PD and fitting-height checks of the order input record.
#include <cmath>
#include <optional>

#include "foundation/conversions.h"
#include "foundation/delimited.h"
#include "foundation/rounding.h"
#include "lenscalc/optics/optics.h"
#include "orderrules/input/inputrecord.h"
#include "orderrules/session/labconfiglimits.h"
#include "platform/asciicase.h"

namespace brevanth {

namespace {

std::string twodecimals(int hundredths) { return dotdecimal(hundredthstostr(hundredths)); }

// Every "<xx>" (any case) of the message becomes the value; a message
// without one gets the value in parentheses.
std::string fillvalue(const std::string& message, std::string_view value) {
  if (!asciicontainsnocase(message, "<xx>")) return message + "(" + std::string(value) + ")";
  return asciireplaceallnocase(message, "<xx>", value);
}

// One eye's view of the input record. The string members are references, so corrections made
// during the checks land in the order itself, and the record must outlive this struct.
struct pdeye {
  std::string_view label;
  std::string &pd, &nearpd, &ht, &minfittht;
  const std::string &sph, &cyl, &boxht, &decbyprism, &fittfromtop, &minframeb, &corridor;
  int htdircode;
  int lensform;
  std::string& errlab;
  bool left;
};

// The PD and height checks of one call, eye by eye; the right eye's PDs
// as entered are kept for splitting a binocular left PD.
class pdcheck {
 public:
  pdcheck(tInputdefn& inp, std::string_view PDlab, std::string_view NearPDlab,
          std::string_view Htlab, std::string_view Htdirlab, double pdstep,
          const userconstdefn& amess)
      : inp(inp), PDlab(PDlab), NearPDlab(NearPDlab), Htlab(Htlab), Htdirlab(Htdirlab),
        pdstep(pdstep), amess(amess), d(inp.Inpdefaults) {
    // calcmaxht also fills B. B is in hundredths of a mm while H is in whole mm, which is why H is
    // multiplied by 100 before it is compared with a height.
    H = inp.calcmaxht(B);
    diaonly = strtointsafe(inp.shapesource) == 0;
    // The range test runs before makemono, so the upper limit has to admit a full binocular PD
    // although the lower one is that of a single eye.
    if (!diaonly && d.ForceMono && d.MinMonopd > 25) {
      pdmin = d.MinMonopd;
      pdmax = d.MaxFullpd;
    }
    K = labconfiglimits().MinHeightAllowance;
  }

  void check(const pdeye& e);

 private:
  tInputdefn& inp;
  const std::string_view PDlab, NearPDlab, Htlab, Htdirlab;
  const double pdstep;
  const userconstdefn& amess;
  const tDefaultsdefn& d;
  int B = 0;  // the frame's depth
  int H = 0;  // the highest height it allows
  bool diaonly = false;
  double pdmin = -5, pdmax = 80;
  int K = 0;  // the laboratory's allowance under a minimum height
  std::optional<std::string> enteredrpd, enteredrnearpd;

  void makemono(const pdeye& e);
  void checkpds(const pdeye& e, const std::string& E, std::string& msg);
  void checkheight(const pdeye& e, const std::string& E, std::string& msg);
  void checkfitting(const pdeye& e, std::string& msg);
};

// Runs the checks in a fixed order: range, conversion to mono, PDs, height, fitting. The
// conversion must precede checkpds, which judges the converted values. An eye without a sphere is
// not checked and ends with an empty label.
void pdcheck::check(const pdeye& e) {
  e.errlab.clear();
  if (e.sph.empty()) return;
  const std::string E(e.label);
  std::string msg;
  // A near PD entered alone takes the place of the PD so that it meets the same tests. It is put
  // back at the end, including any mono conversion made meanwhile.
  const bool movednear = e.pd.empty() && !e.nearpd.empty() && !diaonly;
  if (movednear) {
    e.pd = e.nearpd;
    e.nearpd.clear();
  }
  tInputdefn::checkvalue(msg, e.pd, pdmin, pdmax, pdstep, E + " " + std::string(PDlab), amess);
  if (d.ForceMono) makemono(e);
  checkpds(e, E, msg);
  checkheight(e, E, msg);
  if (msg.empty() && (!e.pd.empty() || !e.nearpd.empty()) &&
      (!e.minfittht.empty() || !e.corridor.empty()) && !diaonly)
    checkfitting(e, msg);

  // Both eyes are compared once, during the left eye's turn. Two lenses of the same form with
  // heights must not use different direction codes.
  if (e.left && msg.empty() && !inp.rsph.empty() && !inp.lsph.empty() && !inp.rht.empty() &&
      !inp.lht.empty() && inp.rlensform == inp.llensform && inp.rhtdircode != inp.lhtdircode &&
      inp.rhtdircode != 0 && inp.lhtdircode != 0)
    msg = amess.Incompatiblehtmess;

  if (!msg.empty() && !sameprefixignorecase(msg, E)) msg = E + " " + msg;
  if (movednear) {
    e.nearpd = e.pd;
    e.pd.clear();
  }
  e.errlab = msg;
}

// The right eye must be handled first, because the left PD may be derived from what was entered on
// the right. If 63.25 on the right becomes 31.63, the left becomes 31.62, so the two still add up
// to the entered value despite rounding.
void pdcheck::makemono(const pdeye& e) {
  auto tomono = [](std::string& pd) { pd = twodecimals(makemonopd(strtohundredths(pd))); };
  if (!e.left) {
    if (!inp.rpd.empty()) {
      enteredrpd = inp.rpd;
      enteredrnearpd = inp.rnearpd;
      tomono(inp.rpd);
      // With no change there was nothing to split, so the left eye must not be derived from this
      // value.
      if (inp.rpd == *enteredrpd) enteredrpd.reset();
      if (!inp.rnearpd.empty()) tomono(inp.rnearpd);
    }
    return;
  }
  if (!inp.lpd.empty()) {
    const std::string before = inp.lpd;
    tomono(inp.lpd);
    // The remainder replaces the left PD only when the left value was itself changed by the
    // conversion and the right eye has kept its entered one.
    if (inp.lpd != before && !inp.rsph.empty() && enteredrpd)
      inp.lpd = twodecimals(strtohundredths(*enteredrpd) - strtohundredths(inp.rpd));
  }
  if (!inp.lnearpd.empty()) {
    const std::string before = inp.lnearpd;
    tomono(inp.lnearpd);
    if (inp.lnearpd != before && !inp.rsph.empty() && enteredrnearpd && !enteredrnearpd->empty())
      inp.lnearpd = twodecimals(strtohundredths(*enteredrnearpd) - strtohundredths(inp.rnearpd));
  }
}

void pdcheck::checkpds(const pdeye& e, const std::string& E, std::string& msg) {
  const std::string nearlabel = E + " " + std::string(NearPDlab);
  if (!e.pd.empty() && !e.nearpd.empty()) {
    const double pdvalue = strtofloatsafe(e.pd);
    const double nearvalue = strtofloatsafe(e.nearpd);
    // A near value smaller than the largest inset is read as the inset itself, not as a distance,
    // and gets a range starting at 0.
    if (d.AllowInsetonNearpd && std::fabs(nearvalue) < d.defMaxInset) {
      tInputdefn::checkvalue(msg, e.nearpd, 0, d.defMaxInset, pdstep, nearlabel, amess);
    } else if (!NearPDlab.empty()) {
      // A PD above 45 is taken as binocular, so both eyes' insets count. With defMaxInset 5, a PD
      // of 62 allows a near PD from 52 to 62, and a PD of 31 allows 26 to 31.
      const double inset = pdvalue > 45 ? 2.0 * d.defMaxInset : d.defMaxInset;
      tInputdefn::checkvalue(msg, e.nearpd, roundhalfeven(pdvalue - inset), pdvalue, pdstep,
                             nearlabel, amess);
    }
  } else if (!NearPDlab.empty()) {
    tInputdefn::checkvalue(msg, e.nearpd, pdmin, pdmax, pdstep, nearlabel, amess);
  }

  // The comparison is in hundredths, so "31" and "31.0" are the same PD.
  if (msg.empty() && e.lensform == 1 && !e.pd.empty() && !e.nearpd.empty() &&
      strtohundredths(e.pd) != strtohundredths(e.nearpd))
    msg = amess.Onlyonepdforsvmess;
  if (msg.empty() && e.lensform == 2 && e.nearpd.empty() && !NearPDlab.empty() && !e.pd.empty())
    msg = amess.Invalidmess + " " + std::string(NearPDlab);

  // A MinMonopd of 0 switches this test off.
  if (msg.empty() && d.MinMonopd != 0 && !diaonly) {
    if (e.pd.empty()) {
      msg = amess.Missingmess + " " + std::string(PDlab);
    } else {
      const int pdh = strtohundredths(e.pd);
      int mono = d.PDismono ? pdh : makemonopd(pdh);
      std::string monolabel = E + " " + std::string(PDlab);
      if (!e.decbyprism.empty()) {
        // The limits apply to the PD with the prism decentration added: 31 with 2.5 is tested as
        // 33.5, and the label says so.
        mono += strtohundredths(e.decbyprism);
        monolabel += " + " + E + " " + amess.Decentrationmess;
      }
      tInputdefn::checkvalue(msg, twodecimals(mono), d.MinMonopd, d.MaxMonopd, pdstep, monolabel,
                             amess);
    }
  }
  if (e.pd.empty() && e.nearpd.empty() && msg.empty() && !diaonly)
    msg = E + " " + amess.NeedsPDmess;
}

// Checks the height against its direction code. A height and a code belong together, and codes 3
// and 4 follow different limits from the others.
void pdcheck::checkheight(const pdeye& e, const std::string& E, std::string& msg) {
  tInputdefn::checkvalue(msg, e.ht, 0, H, pdstep, E + " " + std::string(Htlab), amess);
  const std::string& boxtext = e.boxht.empty() ? e.ht : e.boxht;
  const int h = strtohundredths(e.ht);
  const int R = e.htdircode;
  if (msg.empty() && (!e.sph.empty() || !e.cyl.empty())) {
    // A typed zero contradicts the direction code, while a blank height is a missing value, which
    // lens form 1 may have.
    if (h == 0 && R != 0) {
      if (!e.ht.empty())
        msg = amess.Incompatiblehtmess;
      else if (R >= 0 && e.lensform != 1)
        msg = E + " " + std::string(Htlab) + " needs a value";
    } else if (h != 0 && R == 0) {
      msg = amess.Incompatiblehtmess;
    }
    const bool fromrim = R == 3 || R == 4;
    if (h < d.MinAboveRim && fromrim) msg = amess.Incompatiblehtmess;
    // Heights are in hundredths here: anything above 14 mm is accepted only with code 3 or 4.
    if (h > 1400 && !fromrim) msg = amess.Incompatiblehtmess;
    const int pdh = strtohundredths(e.pd);
    // Both limits must be passed before this is reported. With a PD of 31 and H at 40, a height of
    // 36 passes, but 37.5 is over 37 and over 35 and is refused.
    if (R == 3 && h > pdh + 600 && pdh != 0 && h > (H - 5) * 100 && msg.empty() &&
        !inp.PassUnusualvalues)
      msg = std::string(Htlab) + " > " + std::string(PDlab);
    // The converted height must lie in the middle half of the frame's depth: for a depth of 40 mm,
    // from 10 to 30 mm. Frames shallower than 28 mm are exempt.
    if (msg.empty() && (R == 1 || R == 2) && B >= 2800) {
      const int above = htdirtoboxht(strtohundredths(boxtext), digittochar(R), B);
      if (above < 0.25 * B || above > 0.75 * B) msg = amess.Incompatiblehtmess;
    }
    // Above 4 mm, forms 2 and 3 may not use code 1, and the other forms may not use code 2.
    if (msg.empty() && h > 400) {
      const bool segment = e.lensform == 2 || e.lensform == 3;
      if ((segment && R == 1) || (!segment && R == 2)) msg = amess.Incompatiblehtmess;
    }
  }
  if (msg.empty() && !e.ht.empty() && R < 0) msg = amess.Invalidmess + " " + std::string(Htdirlab);
}

// The minimum fitting height, the height from the top and the frame's
// smallest depth.
void pdcheck::checkfitting(const pdeye& e, std::string& msg) {
  const std::string& boxtext = e.boxht.empty() ? e.ht : e.boxht;
  const int R = e.htdircode;
  int M = strtohundredths(e.minfittht);
  // The height from the top is held as a negative number, so "-12" gives T = 1200.
  const int T = -strtohundredths(e.fittfromtop);
  const int corridor = strtohundredths(e.corridor);
  // Without a minimum height, the corridor plus 3 mm serves, so a corridor of 14 gives 17 mm. The
  // result is also written to the order.
  if (e.minfittht.empty() && corridor != 0) {
    M = corridor + 300;
    e.minfittht = twodecimals(M);
  }
  const char code = inttostrsafe(R)[0];
  const int above = htdirtoboxht(strtohundredths(boxtext), code, B);
  if (M != 0 && !inp.frameb.empty() && above < M) {
    // Once confirmed, the height may fall short by up to K. With M at 1700 and K at 100, 1650
    // passes and 1590 is refused.
    if (inp.smallheightconfirmed) {
      if (M - K > above) msg = fillvalue(amess.HtBelowMinimummess, e.minfittht);
    } else {
      msg = fillvalue(amess.HtBelowMinimummess, e.minfittht);
      if (M - K >= above) inp.Smallheightlab = amess.Smallheightmess;
    }
  }
  // The fitting point must stay at least T below the top: a depth of 4000 and T of 1200 allow up
  // to 2800, or 2800 + K once confirmed. A message here replaces the one about the minimum height.
  if (T != 0 && !inp.frameb.empty() && B - T < above) {
    if (inp.smallheightconfirmed) {
      if (B - T + K < above) msg = fillvalue(amess.HtAboveminimumFromTopmess, e.fittfromtop);
    } else {
      const std::string& top = amess.HtAboveminimumFromTopmess;
      // In the placeholder form the leading minus sign is left out of the shown value.
      msg = asciicontainsnocase(top, "<xx>") ? fillvalue(top, e.fittfromtop.substr(1, 6))
                                            : fillvalue(top, e.fittfromtop);
      msg += "[Frame Depth=" + inttostrsafe(B / 100) + "]";
      if (!(M - K > above)) inp.Smallheightlab = amess.Tooneartopmess;
    }
  }
  if (msg.empty() && !e.minframeb.empty()) {
    const int minb = strtohundredths(e.minframeb);
    if (minb != 0 && B != 0 && B < minb) msg = amess.Framebtoosmallmess;
  }
}

}  // namespace

void tInputdefn::InpCheckPD(std::string_view R4Lab, std::string_view L4Lab, std::string_view PDlab,
                            std::string_view NearPDlab, std::string_view Htlab,
                            std::string_view Htdirlab, double pdstep,
                            const userconstdefn& amess) {
  Smallheightlab.clear();
  for (std::string* t : {&rpd, &rnearpd, &rht, &lnearpd, &lpd, &lht}) checkcomma(*t);
  // One checker serves both eyes, right before left, since it carries the right eye's entered PDs
  // over to the left.
  pdcheck check(*this, PDlab, NearPDlab, Htlab, Htdirlab, pdstep, amess);
  for (const pdeye& e :
       {pdeye{R4Lab, rpd, rnearpd, rht, rminfittht, rsph, rcyl, rboxht, rdecbyprism, rfittfromtop,
              rminframeb, rcorridor, rhtdircode, rlensform, rpderrlab, false},
        pdeye{L4Lab, lpd, lnearpd, lht, lminfittht, lsph, lcyl, lboxht, ldecbyprism, lfittfromtop,
              lminframeb, lcorridor, lhtdircode, llensform, lpderrlab, true}})
    check.check(e);
}

// Writes to the same two labels as InpCheckPD, so the later call decides their text. An eye that
// is not asked for keeps its label.
void tInputdefn::InpCheckOCHT(bool Checkr, bool Checkl, std::string_view R4Lab,
                              std::string_view L4Lab, std::string_view OChtlab, double pdstep,
                              const userconstdefn& amess) {
  std::string msg;
  if (Checkr) {
    checkcomma(rocht);
    checkvalue(msg, rocht, 0, 40, pdstep, std::string(R4Lab) + " " + std::string(OChtlab), amess);
    rpderrlab = msg;
  }
  if (Checkl) {
    checkcomma(locht);
    checkvalue(msg, locht, 0, 40, pdstep, std::string(L4Lab) + " " + std::string(OChtlab), amess);
    lpderrlab = msg;
  }
}

}  // namespace brevanth
