/*
 * Carries the figures of a calculation from the engine into one eye's results and saves that eye's
 * two pictures. A picture is first created with its size and file name, then drawn by the engine
 * and written as JPEG in one save step. Both saves share one helper, so they fail alike. The pair
 * object owns the eyes, engines and settings and takes them down in a fixed order.
 */
#include "lenscalc/engine/calcresults.h"

#include <exception>

#include "foundation/conversions.h"
#include "foundation/rounding.h"
#include "lenscalc/engine/durnevelcalc.h"
#include "lenscalc/shapes/radiilist.h"
#include "platform/canvas.h"
#include "platform/jpegfile.h"

namespace brevanth {

// Constructor and destructor are defined here because the header only declares TBitmapImage, and
// destroying the image pointers needs the full type.
teyeCalcresults::teyeCalcresults() = default;
teyeCalcresults::~teyeCalcresults() = default;

void teyeCalcresults::setmsuimage(void*, int pwidth, int pheight, const std::string& pfilename) {
  msuimage = std::make_unique<TBitmapImage>(pwidth, pheight);
  msuimagefilename = pfilename;
}

void teyeCalcresults::setxsectimage(void*, int pwidth, int pheight, const std::string& pfilename) {
  xsectimage = std::make_unique<TBitmapImage>(pwidth, pheight);
  xsectimagefilename = pfilename;
}

void teyeCalcresults::freeimages() {
  // Only the pictures go; the file names stay, and a save after this fails and empties them.
  msuimage.reset();
  xsectimage.reset();
}

void teyeCalcresults::clear() {
  errorstr.clear();
  warnstr.clear();
  centstr.clear();
  thinstr.clear();
  thickstr.clear();
  thinanglestr.clear();
  thickanglestr.clear();
  msustr.clear();
  SFManufname.clear();
  SFLensname.clear();
  SFInvencode.clear();
  nominal = actual = blankdia = curve1 = curve2 = stdcyldiff = 0;
  BlankHpos = BlankVpos = ProductionAxis = WorkedInset = Vmove = Hmove = PD = 0;
  WorkPrism = WorkPrismAngle = SuggDecbyPrism = knifesat = zerosat = 0;
  CatResults.clear();
}

void teyeCalcresults::copyfrom(const Tcalcsi& calc) {
  const rxrecdefn& r = calc.rxrec;
  // This may be null. The blank's names and codes then keep their earlier values, so call clear
  // first when reusing a results object; SFManufcode survives even that.
  const Durnevelcalcdefn* settings = calc.Durneveldata;
  centstr = hundredthstostr(r.centsub);
  thinstr = hundredthstostr(r.thinedge);
  thickstr = hundredthstostr(r.thickedge);
  thinanglestr = inttostrsafe(r.thinedgeangle);
  thickanglestr = inttostrsafe(r.thickedgeangle);
  msustr = hundredthstostr(r.msu);
  if (settings) {
    // The inventory code is the lens code followed directly by the manufacturer code, with no
    // separator.
    SFInvencode = settings->Lenscode + settings->SFManufcode;
    SFManufname = settings->SFManufname;
    SFLensname = settings->SFLensname;
    SFManufcode = settings->SFManufcode;
  }
  actual = r.front;
  nominal = settings ? settings->nominalcurve : actual;
  effactual = r.efffront;
  blankdia = settings ? settings->blankdia : r.nomdia;
  curve1 = r.CurveA;
  curve2 = r.CurveB;
  knifesat = r.minknifedia;
  zerosat = r.zeroknifedia;
  stdcyldiff = r.Stdcyl;
  BlankHpos = r.blankh;
  BlankVpos = r.blankv;
  ProductionAxis = r.ProdAxis;
  WorkedInset = r.inset;
  Vmove = r.vmove;
  Hmove = r.hmove;
  sgocin = r.SGOCIN;
  sgocup = r.SGOCUP;
  PD = r.farpd;
  WorkPrism = r.calcprism;
  WorkPrismAngle = r.calcprismbase;
  HCLOC = r.OCpos;
  OCAboveseg = r.OCpos - r.segtoppos;
  Reqx = r.Reqx;
  Reqy = r.Reqy;
  CalcAllowance = r.CalcAllowance;
  LongShapeRadius = r.LongShapeRadius;
  LongShapeAngle = roundtoint(r.msuangle);
  CatResults = r.Catsubs;
  MSUResults = r.CalculatedMSU;
}

namespace {

// Draws with `draw` and saves; on any failure the name is emptied.
template <typename Draw>
bool savepicture(TBitmapImage* image, std::string& filename, std::string* error, Draw draw) {
  std::string reason;
  if (!image) {
    reason = "no picture to save";
  } else if (filename.empty()) {
    reason = "no file name for the picture";
  } else {
    try {
      draw(*image);
      // Success is the only way out that keeps the file name. A failed write falls through with
      // its reason already filled in.
      if (SaveJpegFile(*image, filename, &reason)) return true;
    } catch (const std::exception& ex) {
      // The message quotes the file name, so it is built before the name is emptied below.
      // Exceptions not derived from std::exception pass on to the caller and leave the name as it
      // was.
      reason = "cannot draw the picture for " + filename + ": " + ex.what();
    }
  }
  filename.clear();
  if (error) *error = reason;
  return false;
}

}  // namespace

bool teyeCalcresults::savemsuimage(Tcalcsi& calc, std::string* error) {
  return savepicture(msuimage.get(), msuimagefilename, error, [&](TBitmapImage& image) {
    calc.drawmsu(image.Canvas(), image.Width(), image.Height(), calc.rxrec.eyecode);
  });
}

bool teyeCalcresults::savexsectimage(Tcalcsi& calc, std::string* error) {
  return savepicture(xsectimage.get(), xsectimagefilename, error, [&](TBitmapImage& image) {
    calc.drawxsection(image.Canvas(), image.Width(), image.Height());
  });
}

tcalcresults::tcalcresults()
    : righteye(std::make_unique<teyeCalcresults>()),
      lefteye(std::make_unique<teyeCalcresults>()),
      configsettings(std::make_unique<tcalcresultsconfigdefn>()) {}

tcalcresults::~tcalcresults() {
  // The eyes are public pointers that a caller may have emptied, hence the tests.
  if (righteye) righteye->freeimages();
  if (lefteye) lefteye->freeimages();
  righteye.reset();
  lefteye.reset();
  // The engines go before the settings because they hold plain pointers to such objects. Left to
  // the compiler, members would be destroyed in reverse order of declaration, starting with the
  // left shape.
  rightcalc.reset();
  leftcalc.reset();
  rightDurneveldata.reset();
  leftDurneveldata.reset();
  configsettings.reset();
  leftradiilist.reset();
}

}  // namespace brevanth
