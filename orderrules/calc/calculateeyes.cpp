/*
 * Fills the calculation engine from an order and runs it for the right eye and then the left. For
 * each eye the job record is set in two steps, lens and shape first and then the prescription,
 * after which runeye validates, calculates and copies results and pictures out. driverstate ties
 * the steps together, and the order is written to as well as read. The right eye has to come
 * first: it completes the shared frame sizes, checks the prism and leaves lens data that the left
 * eye may reuse. At the end both lenses' data goes to the catalogue object.
 */
#include "orderrules/calc/calculateeyes.h"

#include <memory>
#include <string_view>

#include "catalogue/dataobj.h"
#include "catalogue/framedetail.h"
#include "catalogue/lensdetail.h"
#include "catalogue/lenstech.h"
#include "foundation/cmdline.h"
#include "foundation/conversions.h"
#include "foundation/language.h"
#include "lenscalc/engine/calcengine.h"
#include "lenscalc/engine/calcmessages.h"
#include "lenscalc/engine/calcresults.h"
#include "lenscalc/engine/durnevelcalc.h"
#include "lenscalc/labfiles/frontcurvefile.h"
#include "lenscalc/optics/optics.h"
#include "lenscalc/shapes/radiilist.h"
#include "orderrules/calc/blankposition.h"
#include "orderrules/input/inputrecord.h"
#include "orderrules/input/messages.h"
#include "orderrules/session/sessionview.h"
#include "orderrules/session/usersession.h"
#include "platform/paths.h"

namespace brevanth {

namespace {

// The order's fields of one eye.
struct eyefields {
  int eyecode;
  // References into the order, so a value assigned through them, such as a missing index or lens
  // form, changes the order itself.
  std::string &lenscode, &lensdescrip;
  int &refindex, &lensform;
  std::string &sph, &cyl, &axis, &add;
  std::string &physicaldia, &maxpossdia;
  int& catdia;
  std::string &hprism, &vprism, &hprismdir, &vprismdir, &decbyprism;
  std::string &pd, &nearpd, &ht, &boxht, &ocht;
  int &htdircode, &ochtdircode, &boxhtang;
  std::string &corridor, &base, &edge, &cent;
};

// The values are matched to eyefields by position, and many neighbours share a type, so a swapped
// pair would still compile. Both functions have to follow the member order.
eyefields righteyefields(tInputdefn& i) {
  return {0,           i.rlenscode,    i.rlensdescrip, i.rrefindex,   i.rlensform,   i.rsph,
          i.rcyl,      i.raxis,        i.radd,         i.rphysicaldia, i.rmaxpossdia, i.rcatdia,
          i.rhprism,   i.rvprism,      i.rhprismdir,   i.rvprismdir,  i.rdecbyprism, i.rpd,
          i.rnearpd,   i.rht,          i.rboxht,       i.rocht,       i.rhtdircode,  i.rochtdircode,
          i.rboxhtang, i.rcorridor,    i.rbase,        i.redge,       i.rcent};
}

eyefields lefteyefields(tInputdefn& i) {
  return {1,           i.llenscode,    i.llensdescrip, i.lrefindex,   i.llensform,   i.lsph,
          i.lcyl,      i.laxis,        i.ladd,         i.lphysicaldia, i.lmaxpossdia, i.lcatdia,
          i.lhprism,   i.lvprism,      i.lhprismdir,   i.lvprismdir,  i.ldecbyprism, i.lpd,
          i.lnearpd,   i.lht,          i.lboxht,       i.locht,       i.lhtdircode,  i.lochtdircode,
          i.lboxhtang, i.lcorridor,    i.lbase,        i.ledge,       i.lcent};
}

// Cut down to a multiple of 0.10 mm.
int32_t tenths(int32_t v) { return v / 10 * 10; }

char firstdigit(int code) { return inttostrsafe(code).front(); }

// The calculation's language screen and labels, once per process: the
// translator stays until the program ends.
void loadcalclanguage(const tsessionview& session) {
  // The flag also guards the label table: a second run would try to translate texts that are
  // already translated.
  if (calctranslationon) return;
  // The calculation's texts lie beside the user's language file.
  std::string folder;
  const std::string f = session.languagefile();
  const size_t slash = f.find_last_of('/');
  // The folder keeps its final slash, so "/data/lang/user.lng" gives "/data/lang/"; a name without
  // a slash leaves it empty.
  if (slash != std::string::npos) folder = f.substr(0, slash + 1);
  auto translator = std::make_unique<langmessdefn>();
  translator->init(nullptr, folder, "", session.userlanguage(), cmdlineparampresent("LANG"));
  translator->langrec.readlangfile("CALC", translator->alangcode);
  // The translator has to be in place and switched on before the first translatecalcmess call
  // below.
  calctranslator() = std::move(translator);
  calctranslationon = true;
  calcmesstext[cmCentreThickness] = translatecalcmess(calcmesstext[cmCentreThickness]);
  calcmesstext[cmFrameDBL] = translatecalcmess(calcmesstext[cmFrameDBL]);
  const userconstdefn& m = session.inputmessages();
  calcmesstext[cmSph] = m.Spheremess;
  calcmesstext[cmCyl] = m.Cylindermess;
  calcmesstext[cmAddRequired] = m.Addrequiredmess;
  calcmesstext[cmAxis] = m.Axismess;
  calcmesstext[cmAdd] = m.Additionmess;
  calcmesstext[cmDiameter] = m.Diametermess;
  calcmesstext[cmHeight] = m.HeightMess;
}

// The per-call state of the driver.
struct driverstate {
  tInputdefn& inp;
  tradiilist& shape;
  // May be null; the range steps are then skipped.
  StringList* rangelist;
  tsessionview& session;
  tcalcresults& results;
  bool msucalc;
  std::string programname;
  lens_detaildefn rlens, llens;
  lens_techdefn rtech, ltech;
  tblanksteps blank;
};

void readlens(driverstate& s, const eyefields& eye, lens_detaildefn& lens, lens_techdefn& tech) {
  tdataobj* catalogue = s.session.catalogue();
  // An equal code on the left reuses the right eye's records, which works because the right eye is
  // read first.
  if (eye.eyecode == 1 && s.inp.llenscode == s.inp.rlenscode) {
    lens.Copyfrom(s.rlens);
    tech.copyover(s.rtech.d);
  } else if (catalogue) {
    // A failed read resets the record to its defaults, so no part-filled data is used.
    if (!catalogue->Readlensdata(eye.lenscode, lens, false)) lens = lens_detaildefn();
    if (!catalogue->ReadTechnicaldata(eye.lenscode, tech)) tech = lens_techdefn();
  }
  // Lens data fills only what the order leaves at 0.
  if (eye.refindex == 0) eye.refindex = strtointsafe(lens.inrefindex);
  if (eye.lensform == 0) eye.lensform = strtointsafe(lens.inlensform);
}

// The shape part of the job record, for an order with a shape.
void setshape(driverstate& s, const eyefields& eye, Tcalcsi& engine, int source,
              Durnevelcalcdefn* sibling) {
  tInputdefn& inp = s.inp;
  tradiilist& shape = s.shape;
  rxrecdefn& r = engine.rxrec;
  const usersessiondefn& settings = *s.session.usersettings();
  // With a shape the uncut size comes from the radii, so the diameter that setjob took from the
  // order is cleared.
  r.nomdia = 0;
  // The engine gets its own copy, so scaling or mirroring it for one eye leaves the shared shape's
  // radii alone.
  engine.Radiilist->copyradii(&shape);
  const bool library = source == 3 && shape.a != 0;
  // At this point only source 3 prefers the shape's own size to the frame fields; 5237 is cut to
  // 5230.
  r.shapea = tenths(library ? shape.a : strtohundredths(inp.framea));
  r.shapeb = tenths(library ? shape.b : strtohundredths(inp.frameb));
  if (source == 1 && inp.Shapeselected == 99) {
    // The user's own round shape is cut exactly to its size.
    if (shape.a == shape.b) {
      r.CalcSafetyAllowance = 0;
      r.shapea = shape.a;
      r.shapeb = shape.b;
      // The code is cleared in the order itself, since setprescription reads it again and sets
      // r.htdir from it.
      if (strtohundredths(eye.ht) == 0) eye.htdircode = 0;
      r.ht = strtohundredths(eye.ht);
      r.htdir = firstdigit(eye.htdircode);
      inp.framedbl = "20";
    }
  } else if (source == 1) {
    engine.Radiilist->amendshape(r.shapea, r.shapeb);
    shape.dbl = strtohundredths(inp.framedbl);
  } else if (source == 2) {
    if (shape.a != 0) r.shapea = tenths(shape.a);
    if (shape.b != 0) r.shapeb = tenths(shape.b);
    r.CalcSafetyAllowance = settings.LabTracedAllowance;
    const tradiilist* left = s.results.leftradiilist.get();
    // The left eye takes the left trace when the point counts agree; without one it keeps the
    // copied shape.
    if (eye.eyecode == 1 && left && left->readcount() == shape.readcount())
      engine.Radiilist->mirrorshape(left);
  }
  // Comes after the shape cases so that a user allowance above 0 replaces theirs.
  if (settings.UserGlazeAllow > 0) r.CalcSafetyAllowance = settings.UserGlazeAllow;
  r.TracedFrame = source == 2;
  // Runs once the radii are final, after any scaling or mirroring, and before ed is read.
  engine.Radiilist->findabed();
  r.shapedbl = tenths(shape.dbl != 0 ? shape.dbl : strtohundredths(inp.framedbl));
  r.shapeed = tenths(engine.Radiilist->ed);
  engine.Radiilist->dbl = r.shapedbl;
  r.frametype = calcframetypename(inp.frametypecode);
  // Cut down to a step of 0.50 mm: 5230 + 1840 = 7070 gives 7050.
  r.framepd = (r.shapea + r.shapedbl) / 50 * 50;
  // The per-lens allowance can only raise the value, and it is ignored once the squeeze-in field
  // is filled.
  if (sibling && sibling->SafetyAllowance > r.CalcSafetyAllowance && inp.squeezein.empty())
    r.CalcSafetyAllowance = sibling->SafetyAllowance;
}

void saveimages(driverstate& s, teyeCalcresults& eyeresults, Tcalcsi& engine,
                const Durnevelcalcdefn* sibling) {
  std::string reason;
  if (eyeresults.msuimage) {
    if (s.results.MSUShow) engine.DrawMSUSettings.ConventionalEdge = !s.results.MSUShowEdges;
    // Tested second, so a chart file forces the conventional edge even when edges were asked for.
    if (sibling && !sibling->Chartfilename.empty()) engine.DrawMSUSettings.ConventionalEdge = true;
    if (!eyeresults.savemsuimage(engine, &reason)) engine.addlog("MSU picture not saved: " + reason);
  }
  if (eyeresults.xsectimage && !eyeresults.savexsectimage(engine, &reason))
    engine.addlog("Cross-section picture not saved: " + reason);
}

// One eye's engine and what goes with it in one call.
struct eyejob {
  const eyefields& eye;
  Tcalcsi& engine;
  teyeCalcresults& eyeresults;
  Durnevelcalcdefn* sibling;  // the per-lens settings, when the results have them
  lens_detaildefn& lens;
  lens_techdefn& tech;
  bool right;
};

// The job record's lens, powers, diameters, blank and shape.
void setjob(driverstate& s, const eyejob& j) {
  tInputdefn& inp = s.inp;
  tsessionview& session = s.session;
  const usersessiondefn& settings = *session.usersettings();
  const eyefields& eye = j.eye;
  Tcalcsi& engine = j.engine;
  rxrecdefn& r = engine.rxrec;
  Durnevelcalcdefn* sibling = j.sibling;
  const bool right = j.right;
  tradiilist& shape = s.shape;

  // Only a step strictly between 0 and 1, such as 0.25, replaces the engine's own.
  if (inp.Rxstep > 0 && inp.Rxstep < 1) engine.rxstep = inp.Rxstep;
  // Has to run before the allowance and the blank position are set, since they depend on the
  // technical record and the lens form it loads.
  readlens(s, eye, j.lens, j.tech);
  engine.Msucalc = s.msucalc;
  r.eyecode = eye.eyecode;
  if (s.results.configsettings) engine.loadconfig(*s.results.configsettings);
  // Set after loadconfig so that the eye's allowance stands over any value the configuration
  // brings; setshape may still change it.
  r.CalcSafetyAllowance = glazeallowance(settings, j.tech, inp.squeezein == "1");

  // The frame is shared, so this is done once, with the right eye. A size found from the radii
  // fills an empty frame field and leaves a typed one.
  if (right && shape.readcount() > 10 && shape.a == 0) {
    shape.findabed();
    if (inp.framea.empty() && shape.a != 0) inp.framea = hundredthstostr(shape.a);
    if (inp.frameb.empty() && shape.b != 0) inp.frameb = hundredthstostr(shape.b);
  }
  engine.DrawMSUSettings.ConventionalEdge = false;
  engine.DrawMSUSettings.ShowDims = true;
  if (shape.readcount() > 5) {
    engine.DrawMSUSettings.DrawShapeCent = false;
    engine.DrawMSUSettings.DrawPD = true;
  }

  r.sph = strtohundredths(eye.sph);
  r.cyl = strtohundredths(eye.cyl);
  r.add = strtohundredths(eye.add);
  r.axis = strtointrounded(eye.axis);
  r.nomdia = strtointsafe(eye.physicaldia);
  r.effdia = r.nomdia;
  r.catdia = eye.catdia;
  r.worktodia = strtointsafe(inp.shapesource) == 0;
  if (right) s.results.WorkedtoDia = r.worktodia;
  if (strtohundredths(eye.maxpossdia) != 0) {
    engine.DrawMSUSettings.DrawKnife = true;
    for (int k = 1; k <= 360; ++k) r.blankknifedia[k] = strtohundredths(eye.maxpossdia);
  }
  // Too few radii turn the job into a diameter order. Writing "0" into the order makes the source
  // test at the end skip setshape.
  if (shape.readcount() < 10) {
    r.worktodia = true;
    inp.shapesource = "0";
  }

  r.Segsize = 0;
  // Without this reset the right eye's flags would carry over to the left.
  s.blank = tblanksteps();
  tdataobj* catalogue = session.catalogue();
  // Per-lens settings take the place of the range-based blank position, and their effective
  // diameter counts only when it is not 0.
  if (sibling) {
    engine.Durneveldata = sibling;
    r.Segsize = sibling->SegmentWidth;
    if (sibling->effdia != 0) r.effdia = sibling->effdia;
    r.Mindiasag = sibling->MinSurfaceDia;
    engine.CheckRing(sibling->ForceRingdia);
    engine.CheckChart();
  } else if (catalogue) {
    setblankfromranges(engine, s.rangelist, *catalogue, settings, eye.lensform, eye.lenscode,
                       eye.lensdescrip, s.blank);
  }
  // Covers a lens whose blank was not placed from ranges, such as a single vision lens or one with
  // per-lens settings: runeye still needs the design flag after the calculation.
  if (s.rangelist && !s.rangelist->empty() && !s.blank.rangestep)
    designdecentrecheck(*s.rangelist, eye.lenscode, s.blank);

  const int source = strtointsafe(inp.shapesource);
  if (source != 0) setshape(s, eye, engine, source, sibling);
}

// Prism, PDs with any decentration by prism, heights and the requests.
void setprescription(driverstate& s, const eyejob& j) {
  tInputdefn& inp = s.inp;
  const eyefields& eye = j.eye;
  Tcalcsi& engine = j.engine;
  rxrecdefn& r = engine.rxrec;
  Durnevelcalcdefn* sibling = j.sibling;
  const bool right = j.right;

  r.FlexibleMaterial = j.lens.transitionlens() || j.lens.trivexlens() || j.lens.polylens();
  // Works on the whole order, so it runs once, before either eye's prism is read.
  if (right) inp.checksingleprism();
  r.hprism = strtohundredths(eye.hprism);
  r.vprism = strtohundredths(eye.vprism);
  r.hpdir = eye.hprismdir;
  r.vpdir = eye.vprismdir;
  r.refindex = eye.refindex != 0 ? eye.refindex : 1498;
  r.lensform = firstdigit(eye.lensform);

  int32_t decentration = strtohundredths(eye.decbyprism);
  if (sibling) {
    if (sibling->ForceDecentrationbyPrism != 0) decentration = sibling->ForceDecentrationbyPrism;
    // This test comes last, so a lens that does not allow decentration by prism gets 0 even when a
    // forced value is set.
    if (!sibling->AllowDecentrationbyPrism) decentration = 0;
  }
  r.farpd = strtohundredths(eye.pd);
  r.nearpd = strtohundredths(eye.nearpd);
  if (decentration != 0) {
    // makemonopd comes first so that the shift lands on one eye's own distance. A near PD of 0
    // takes the far value already shifted: if makemonopd gives 3200 and the shift is 200, both
    // become 3400.
    r.farpd = makemonopd(r.farpd) + decentration;
    r.nearpd = r.nearpd == 0 ? r.farpd : makemonopd(r.nearpd) + decentration;
    r.decentrationbyprism = decentration;
  }

  // A box height takes over r.ht, and the ordinary height moves to PDht.
  if (strtohundredths(eye.boxht) != 0) {
    r.ht = strtohundredths(eye.boxht);
    r.Boxht = r.ht;
    r.PDht = strtohundredths(eye.ht);
    if (right && engine.DrawMSUSettings.DrawPD) engine.DrawMSUSettings.DrawPDht = true;
  } else {
    r.ht = strtohundredths(eye.ht);
  }
  // A code of -1 with no height entered counts as direction 0.
  r.htdir = eye.htdircode == -1 && eye.ht.empty() ? '0' : firstdigit(eye.htdircode);
  r.ocht = strtohundredths(eye.ocht);
  r.ochtdir = eye.ochtdircode;
  r.PDHtAng = eye.boxhtang;
  if (!right && r.PDHtAng != 0) engine.DrawMSUSettings.DrawPDht = true;
  r.corridor = eye.corridor;
  engine.DrawMSUSettings.corridor = strtointsafe(eye.corridor);
  // -9999 marks that no base was asked for, which keeps it apart from a typed 0.
  r.requestfront = eye.base.empty() ? -9999 : strtohundredths(eye.base);
  r.requestedge = strtohundredths(eye.edge);
  r.requestcent = strtohundredths(eye.cent);
  r.pdstep = inp.pdstep;
}

// The calculation when the eye has one and its inputs pass, and its results.
void runeye(driverstate& s, const eyejob& j, const eyefields& other) {
  const eyefields& eye = j.eye;
  Tcalcsi& engine = j.engine;
  rxrecdefn& r = engine.rxrec;
  teyeCalcresults& eyeresults = j.eyeresults;
  Durnevelcalcdefn* sibling = j.sibling;

  bool calc = j.right ? !eye.sph.empty()
                      : !eye.sph.empty() || !eye.cyl.empty() || !eye.add.empty();
  if (sibling && !sibling->dataloaded) calc = false;
  // validateinputs is skipped when range checks are off or the order is already validated; when it
  // does run, its messages are looked for in errorlist below.
  const bool valid =
      s.inp.NoRangecheck || (calc && (s.session.ordervalidated() || engine.validateinputs()));

  if (!(calc && valid && engine.Calculationwanted())) {
    if (!engine.errorlist.empty())
      eyeresults.errorstr = engine.errorlist.front();
    else if (calc && engine.Calculationwanted())
      eyeresults.errorstr = "Validation failed";
    return;
  }
  engine.othereyerec.lensform = other.lensform;
  engine.othereyerec.sph = strtohundredths(other.sph);
  engine.othereyerec.cyl = strtohundredths(other.cyl);
  engine.othereyerec.axis = strtointrounded(other.axis);
  engine.othereyerec.add = strtohundredths(other.add);
  eyeresults.errorstr.clear();
  engine.SimpleCalculate(false);
  // Complete external results rule out the separate curve and prism inputs; those two can apply
  // together.
  if (engine.ExternalResultsProvided) {
    engine.LoadExternalResults(eye.eyecode);
  } else {
    if (engine.ExternalCurvesProvided) engine.LoadCurvesprovided(eye.eyecode);
    if (engine.ExternalPrismProvided) engine.LoadPrismprovided(eye.eyecode);
  }
  if (!engine.errorlist.empty()) {
    eyeresults.errorstr = engine.errorlist.front();
    return;
  }
  // Keeps the calculated size, because reduceblankdiameter may lower r.msu next.
  r.calcmsu = r.msu;
  eyeresults.Decentredinthedesign = s.blank.designdecentred;
  eyeresults.DesignMSU = r.calcmsu;
  if (s.blank.designdecentred && s.rangelist) reduceblankdiameter(engine, *s.rangelist);
  // Copied after the reduction so that the results take the reduced size; copyblankresults follows
  // because it reads the actual curve from them.
  eyeresults.copyfrom(engine);
  if (sibling) {
    copyblankresults(eyeresults, engine, *sibling);
  } else {
    eyeresults.nominal = eyeresults.actual;
    eyeresults.blankdia = r.nomdia;
  }
  saveimages(s, eyeresults, engine, sibling);
}

void calculateeye(driverstate& s, const eyefields& eye, const eyefields& other) {
  tsessionview& session = s.session;
  const bool right = eye.eyecode == 0;
  // A supplied engine stays with the results after this call; one made here is destroyed on
  // return.
  std::unique_ptr<Tcalcsi>& supplied = right ? s.results.rightcalc : s.results.leftcalc;
  std::unique_ptr<Tcalcsi> own;
  if (!supplied) {
    own = std::make_unique<Tcalcsi>();
    if (!session.debugfolder().empty()) own->debugfolder = session.debugfolder();
  }
  Tcalcsi& engine = supplied ? *supplied : *own;
  const eyejob job{eye,
                   engine,
                   right ? *s.results.righteye : *s.results.lefteye,
                   right ? s.results.rightDurneveldata.get() : s.results.leftDurneveldata.get(),
                   right ? s.rlens : s.llens,
                   right ? s.rtech : s.ltech,
                   right};
  setjob(s, job);
  setprescription(s, job);
  runeye(s, job, other);
  for (const std::string& line : engine.errorlist) engine.debuglog.push_back(line);
  // An engine made here writes its log under this name when it goes.
  engine.debugsource = (right ? "R_" : "L_") + s.programname;
}

}  // namespace

std::string calcframetypename(int frametypecode) {
  // Codes 0 and 5 share a name, and a code not listed, 1 included, gives "Metal".
  switch (frametypecode) {
    case 0:
    case 5: return "Plastic";
    case 2: return "Supra";
    case 3: return "Rimless";
    case 4: return "Thick Supra";
    case 6: return "Plastic Safety";
    case 7: return "Metal Safety";
    case 8: return "Thick Rimless";
    default: return "Metal";
  }
}

void calculateeyes(tInputdefn& inp, tradiilist& shape, StringList* rangelist,
                   tsessionview& session, tcalcresults& results, bool msucalc) {
  loadcalclanguage(session);
  // The running program keeps its name while it runs.
  static const std::string programname = ExecutablePath().stem().string();
  driverstate s{inp, shape, rangelist, session, results, msucalc, programname, {}, {}, {}, {}, {}};
  // Loaded on the first call and then kept for later ones.
  if (!globalfrontcurvefile) {
    globalfrontcurvefile = std::make_unique<tfrontcurvefiledefn>();
    globalfrontcurvefile->loadfromfile(session.filesfolder() + "basesel.ini");
  }
  calculateeye(s, righteyefields(inp), lefteyefields(inp));
  calculateeye(s, lefteyefields(inp), righteyefields(inp));
  if (tdataobj* catalogue = session.catalogue()) {
    // Copied first, so savedata is not handed a reference to the catalogue's own field.
    const framedetaildefn frame = catalogue->Framedata;
    catalogue->savedata(s.rlens, s.llens, s.rtech, s.ltech, frame);
  }
}

}  // namespace brevanth
