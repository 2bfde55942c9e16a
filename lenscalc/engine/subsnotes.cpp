/*
 * Turns the stored figures of the two deciding points into tab-led log lines, calculating nothing
 * itself. The MSU point gives four lines or none. The centre point's lines follow its reasoning
 * from power and edge through sags and prism to the final centre, with optional steps shown only
 * where their flag, pointer or nonzero value says they applied.
 */
#include "lenscalc/engine/subsnotes.h"

#include <string>

#include "foundation/conversions.h"

namespace brevanth {

namespace {

std::string tab(std::string line) { return "\t" + line; }

}  // namespace

StringList subsmsulines(const tsubsmsunotes& m) {
  // The flag separates a point never recorded from one whose figures are really zero.
  if (!m.set) return {};
  return {
      tab("Radius=" + hundredthstostrpadded(m.radius) + " @ " + floattostr2dp(m.angle) +
          " which is  X=" + hundredthstostrpadded(m.X) + " Y=" + hundredthstostrpadded(m.Y)),
      tab("Lens centre to be moved by X=" + hundredthstostrpadded(m.hmove) +
          " V=" + hundredthstostrpadded(m.vmove)),
      tab("Allowance=" + hundredthstostrpadded(m.allowance)),
      tab("MSU=" + hundredthstostr(m.msu) + " Disp.X=" + hundredthstostr(m.x) +
          " Disp.Y=" + hundredthstostr(m.y)),
  };
}

// There is no set flag here: default notes still yield eight lines of zeros, so call it only once
// a point has won.
StringList subscentrelines(const tsubscentrenotes& n) {
  StringList lines;
  lines.push_back(tab("Thinnest edge at " + inttostrsafe(n.wholeangle)));
  lines.push_back(tab("Power here is " + hundredthstostr(n.power) + " (Startpower= " +
                      hundredthstostr(n.startpower) + ") F1=" + hundredthstostr(n.front)));
  // A null addkind means no add share applied; building a std::string from null would be
  // undefined.
  if (n.addkind) {
    lines.push_back(tab(std::string(n.addkind) + " at angle " + floattostr2dp(n.angle) +
                        " Front adjusted so F1=" + hundredthstostr(n.addf1) + " Power to " +
                        hundredthstostr(n.addpower)));
  }
  if (n.execinset) lines.push_back(tab("Exec inset so dia changed to " + inttostrsafe(n.execdia)));
  // From here each edge condition is tested on its own, so several lines can appear for one point.
  // The flag decides, not the value, so a flagged zero is still logged.
  if (n.thinner) lines.push_back(tab("Thinner Edge" + inttostrpadded6(n.thinneredge)));
  if (n.optimised) lines.push_back(tab("Optimise Edge as subs to make thicker"));
  if (n.outsiderequest)
    lines.push_back(tab("Outside request for edge of " + hundredthstostrpadded(n.requestedge)));
  if (n.framedge)
    lines.push_back(tab("Edge set to frame edge" + hundredthstostrpadded(n.framedgevalue)));
  if (n.askededge) lines.push_back(tab("Set to Asked Edge" + hundredthstostr(n.askededgevalue)));
  if (n.durnevelmin)
    lines.push_back(tab("Durnevel needs min. edge of " + hundredthstostr(n.durnevelminvalue)));
  lines.push_back(tab("Dia=" + hundredthstostr(n.diamsu) + "@" + floattostr2dp(n.angle)));
  lines.push_back(tab("Required Edge = " + hundredthstostr(n.reqdedge)));
  // Negative amounts are logged too, under the same wording.
  if (n.increase != 0) lines.push_back(tab("Increased by " + hundredthstostr(n.increase)));
  // The bowl diameter prints as a plain integer, while the sags and carrier print as hundredths.
  if (n.lenticular) {
    lines.push_back(tab("Bowl dia = " + inttostrsafe(n.bowldia) + " Bowl Front sag = " +
                        hundredthstostr(n.bowlfsag) + " Bowl Rear Sag = " +
                        hundredthstostr(n.bowlrsag) + " Carrier = " + hundredthstostr(n.carrier) +
                        " Carrier Sag = " + hundredthstostr(n.carriersag)));
  }
  lines.push_back(tab("Front sag=" + hundredthstostr(n.frontsag) + " F1=" + hundredthstostr(n.f1) +
                      " " + inttostrsafe(n.D)));
  lines.push_back(tab("Back sag=" + hundredthstostr(n.backsag) + " F2=" + hundredthstostr(n.f2) +
                      " F2 is Power - F1"));
  // One test governs both prism lines, so a zero prismsub leaves out the centre figure and
  // relative angle as well.
  if (n.prismsub != 0) {
    lines.push_back(tab("Prism Sub=" + hundredthstostr(n.prismsub) +
                        " Relative Angle=" + floattostr2dp(n.relangle)));
    lines.push_back(tab("Prism Centresub=" + hundredthstostr(n.prismcentsub)));
  }
  // By the wording of these two lines, sags of 300 and 120 with prism centre 50 and prism sub 20
  // make a change of 450, shown as 4.50; a required edge of 100 then makes the centre 5.50.
  lines.push_back(tab("Subs change=" + hundredthstostr(n.subchange) +
                      " is Front Sag + BackSag + Prism Centre - Prism Sub"));
  lines.push_back(tab("Centre=" + hundredthstostr(n.centre) + " @" + floattostr2dp(n.angle) +
                      " is Subs change + Required Edge"));
  return lines;
}

}  // namespace brevanth
