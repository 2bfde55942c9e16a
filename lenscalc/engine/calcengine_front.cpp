// The front curve, the base-selection file, the chart and external results.
#include <filesystem>

#include "foundation/conversions.h"
#include "foundation/rounding.h"
#include "lenscalc/engine/calcengine.h"
#include "lenscalc/engine/durnevelcalc.h"
#include "lenscalc/labfiles/chartfile.h"
#include "lenscalc/labfiles/frontcurvefile.h"
#include "lenscalc/optics/optics.h"
#include "lenscalc/optics/vcaoptics.h"
#include "platform/paths.h"

namespace brevanth {

// Reads the file on first use and again when the name differs from the one held in ffilename;
// asking for the same name again costs nothing. The loaded flag set here is what makes
// findfrontcurve look in the file.
void Tcalcsi::loadfrontcurvefile(std::string_view afilename) {
  if (!frontcurvefileloaded || !frontcurvefile) {
    frontcurvefile = std::make_unique<tfrontcurvefiledefn>();
    frontcurvefile->loadfromfile(afilename);
    frontcurvefileloaded = true;
  } else if (frontcurvefile->ffilename != afilename) {
    frontcurvefile->loadfromfile(afilename);
  }
}

void Tcalcsi::loadchart(std::string_view chartfilename) {
  std::error_code ec;
  // The error_code form makes a failed file test count as "no chart" instead of throwing, so a bad
  // name only turns UsingChart off.
  if (!chartfilename.empty() &&
      std::filesystem::is_regular_file(ResolveNoCase(chartfilename), ec)) {
    Chartfiledata->loadfromfile(chartfilename);
    UsingChart = true;
    addlog("Chart data loaded");
  } else {
    UsingChart = false;
  }
}

void Tcalcsi::CheckChart() {
  // Cleared first, so missing Durnevel data or an empty chart name ends with no chart in use
  // rather than the previous one.
  UsingChart = false;
  if (Durneveldata && !Durneveldata->Chartfilename.empty()) {
    addlog("Using chart " + Durneveldata->Chartfilename);
    loadchart(Durneveldata->Chartfilename);
  }
}

void Tcalcsi::SetChartcalc(std::string_view aChartcode) {
  UsingChart = false;
  if (!aChartcode.empty()) loadchart(aChartcode);
}

int32_t Tcalcsi::readcentrefromchart(int32_t adia, int32_t apower) {
  // The chart takes power before diameter, the reverse of this method's own parameters.
  const int32_t centre = Chartfiledata->findcentrefromchart(apower, adia);
  addlog("Centre from chart for dia " + inttostrpadded6(adia) + ", power" +
         hundredthstostrpadded(apower) + "=" + hundredthstostrpadded(centre));
  return centre;
}

void Tcalcsi::LoadCurvesprovided(int32_t eyecode) {
  if (!ExternalResultsdata.CurvesProvided) return;
  rxrec.CurveA = ExternalResultsdata.CurveA;
  rxrec.CurveB = ExternalResultsdata.CurveB;
}

void Tcalcsi::LoadPrismprovided(int32_t eyecode) {
  if (!ExternalResultsdata.PrismProvided) return;
  rxrec.calcprism = ExternalResultsdata.Prismval;
  rxrec.calcprismbase = ExternalResultsdata.PrismAng;
}

// Derives the plus and minus cylinder forms and the standard-index powers from sph, cyl and axis.
// The copies must come before the two transpositions, which rewrite them in place.
void Tcalcsi::setprescriptionforms() {
  rxrecdefn& r = rxrec;
  r.StdAxis = r.axis;
  r.sphplus = r.sph;
  r.cylplus = r.cyl;
  r.axisplus = r.axis;
  r.sphminus = r.sph;
  r.cylminus = r.cyl;
  r.axisminus = r.axis;
  // The plus and minus copies were taken above, so this mirrors r.axis alone: 30 becomes 150 for
  // the left eye while axisplus and axisminus start from 30.
  if (r.eyecode == 1) r.axis = 180 - r.axis;
  transposecyl(r.sphplus, r.cylplus, r.axisplus, '+');
  transposecyl(r.sphminus, r.cylminus, r.axisminus, '-');
  r.ProdAxis = r.axisminus;
  r.Stdsph = calcstdpower(r.sphplus, r.refindex, Indexconversion);
  r.Stdcyl = calcstdpower(r.cylplus, r.refindex, Indexconversion);
  // Replaces the provisional copy made at the top: Stdcyl comes from the plus form, so its axis
  // must too.
  r.StdAxis = r.axisplus;
}

void Tcalcsi::LoadExternalResults(int32_t eyecode) {
  rxrecdefn& r = rxrec;
  addlog("Apply external results");
  // Kept before the overwrite, because the branch without external edges shifts the old edges by
  // the difference.
  const int32_t c0 = r.centsub;
  r.centsub = ExternalResultsdata.Cent_Subs;
  // The first entry decides for the whole table: zero there means no edges were supplied.
  if (ExternalResultsdata.Edge_Subs[0] != 0) {
    for (int32_t i = 1; i <= 360; ++i) {
      // Source entry i - 1 belongs to degree i, while edgesub is indexed 1..360. The left eye is
      // stored mirrored, and a mirrored angle of 0 goes into 360.
      int32_t at = eyecode == 1 ? mirrorangle(i) : i;
      if (at == 0) at = 360;
      r.edgesub[at] = ExternalResultsdata.Edge_Subs[static_cast<size_t>(i - 1)];
    }
    r.thinedge = r.thickedge = r.edgesub[1];
    r.thinedgeangle = r.thickedgeangle = 1;
    for (int32_t u = 2; u <= 360; ++u) {
      // Strict comparisons keep the lowest angle when several edges are equally thin or thick.
      if (r.edgesub[u] < r.thinedge) {
        r.thinedge = r.edgesub[u];
        r.thinedgeangle = u;
      }
      if (r.edgesub[u] > r.thickedge) {
        r.thickedge = r.edgesub[u];
        r.thickedgeangle = u;
      }
    }
  } else {
    // A new centre moves every edge equally: from 200 to 230 adds 30 all round. The thin and thick
    // angles therefore stay right and need no new search.
    const int32_t change = r.centsub - c0;
    for (int32_t u = 1; u <= 360; ++u) r.edgesub[u] += change;
    r.thinedge += change;
    r.thickedge += change;
  }
  if (ExternalResultsdata.CurvesProvided) {
    r.CurveA = ExternalResultsdata.CurveA;
    r.CurveB = ExternalResultsdata.CurveB;
  }
  setprescriptionforms();
}

// Durnevel data wins outright and returns before a requested front is looked at. Otherwise the
// curve file is asked, then the default base, and the request may still replace the result.
void Tcalcsi::findfrontcurve() {
  rxrecdefn& r = rxrec;
  if (Durneveldata) {
    r.front = Durneveldata->actualcurve;
    addlog("\tFront curve from Durnevel data = " + hundredthstostr(r.front));
    r.efffront = Durneveldata->effactualcurve;
    return;
  }
  if (frontcurvefileloaded && frontcurvefile) {
    // Takes the stronger plus meridian: sph -200 with cyl +150 looks up -50, while a zero or minus
    // cylinder leaves sph as the higher one.
    const int32_t p = r.cyl > 0 ? r.sph + r.cyl : r.sph;
    r.front = frontcurvefile->findbaseforpowerindex(r.refindex, p);
    addlog("\tFront curve found from file=" + hundredthstostr(r.front) + " using power " +
           hundredthstostr(p));
    // -9999 from the file means no base was found, and in requestfront it means no request.
    if (r.front == -9999) {
      r.front = finddefaultbase(r.Stdsph, r.Stdcyl, r.StdAxis);
      addlog("\tFront curve is reset to " + hundredthstostr(r.front));
    }
  } else {
    r.front = finddefaultbase(r.Stdsph, r.Stdcyl, r.StdAxis);
    addlog("\tFront curve is " + hundredthstostr(r.front));
  }
  // A request is honoured up to 4.00 away: with 600 found, 1000 is taken and 1001 is not.
  if (r.requestfront != -9999 && std::abs(r.requestfront - r.front) <= 400) {
    r.front = r.requestfront;
    addlog("\tFront curve changed to requested front of " + hundredthstostr(r.requestfront));
  }
}

void Tcalcsi::compensatefront() {
  rxrecdefn& r = rxrec;
  const double x = compensatedfront(r.front, r.centsub, r.refindex, r.Revformula);
  // x is in whole units and front in hundredths. With front 600 and x 6.12 the gain is 12, so a
  // Stdsph of 200 starts at 188. Front, centre and Stdsph must be set beforehand.
  r.startpower = r.Stdsph - roundtoint(x * 100.0 - r.front);
  addlog("\tFront=" + hundredthstostr(r.front) + " Centre=" + hundredthstostr(r.centsub) +
         " Ref.Index=" + inttostrsafe(r.refindex) + " Start Power=" + hundredthstostr(r.startpower));
  addlog("\tCompensated Front=" + floattostr2dp(x) + " compensated for the lens thickness");
}

}  // namespace brevanth
