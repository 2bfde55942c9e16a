/*
 * Changes an order in place so that its trace record and polish suit the laboratory's settings.
 * The trace step works on the session's omafile in two forms, the list omalist and the text
 * omastr: the list is changed first and listtoomastr then brings the text into line. The polish
 * step reads each lens from the catalogue. Where the settings, the trace object or the catalogue
 * are missing, the step that needs them does nothing.
 */
#include "exchange/xfr/ediprepare.h"

#include "catalogue/dataobj.h"
#include "catalogue/lensdetail.h"
#include "foundation/conversions.h"
#include "lenscalc/shapes/radiilist.h"
#include "lenscalc/vca/omafile.h"
#include "orderdb/vocabularies.h"
#include "orderrules/session/qvrdatadefn.h"

namespace brevanth {

namespace {

int tracercorrection(const usersessiondefn& us, int frametypecode) {
  // With the setting off the correction is 0, which adjustomatraceforedi takes as nothing to
  // correct.
  if (!us.LabTracerCorr) return 0;
  switch (frametypecode) {
    case FramePlastic: return us.UserPlasticCorr;
    case FrameSupra:
    case FrameThickSupra: return us.UserSupraCorr;
    case FrameRimless:
    case FrameThickRimless: return us.UserRimlessCorr;
    // Frame types not listed above take the metal correction.
    default: return us.UserMetalCorr;
  }
}

// The height traces resampled to `count` points, written as ASCII.
void lowerzcount(tomafileobj& oma, int count) {
  tradiilist all, right, left;
  all.init();
  right.init();
  left.init();
  // Splits the record into its eyes, which are resampled, given the ASCII format and put back into
  // the list; the text follows last.
  all.extractradiilistfromomalist2(oma.omalist, &right, &left, false);
  right.convertshape(count);
  left.convertshape(count);
  all.changetrcfmt(count, false);
  right.changetrcfmt(count, false);
  left.changetrcfmt(count, false);
  all.passradiilisttoomalist2(oma.omalist, &right, &left, false);
  oma.listtoomastr();
}

}  // namespace

void adjustomatraceforedi(tQVRDatadefn& session) {
  const std::string ordertype = trimstr(session.inp.ordertypecode);
  if (ordertype != "1" && ordertype != "11") return;
  if (!session.Usersessiondata || !session.omafile) return;
  const usersessiondefn& us = *session.Usersessiondata;
  tomafileobj& oma = *session.omafile;
  const int corr = tracercorrection(us, session.inp.frametypecode);
  if (us.LabAsciitracesonly || corr != 0 || us.LabEvenTracesonly) {
    bool single = oma.singleeyetraced();
    // A record already in ASCII (format '1') with both eyes, no correction and no demand for even
    // spacing is left untouched.
    if (!oma.omastr.empty() &&
        (oma.traceformat() != U'1' || single || corr != 0 || us.LabEvenTracesonly)) {
      StringList rewritten;
      // Asked for only when the points are not evenly spaced already.
      bool forceeven = us.LabEvenTracesonly && !oma.omafileiseven();
      if (oma.omafileasascii(&rewritten, single, corr, forceeven)) {
        // The new list is taken over only when the conversion succeeded.
        oma.omalist = rewritten;
        oma.listtoomastr();
      }
    }
  }
  // Comes after the rewriting above so that it works on its result; zformat 0 means there are no
  // height traces to cut.
  if (us.LabAsciitracesonly && us.LabLowZCount > 0 && oma.zformat() != 0)
    lowerzcount(oma, us.LabLowZCount);
}

void forcepolishforpolylenses(tQVRDatadefn& session) {
  if (!session.Usersessiondata || !session.Usersessiondata->ForcePolishOnPoly) return;
  if (!session.dataobj) return;
  for (const std::string* code : {&session.inp.rlenscode, &session.inp.llenscode}) {
    if (code->empty()) continue;
    lens_detaildefn lens;
    // One such lens is enough to set polish for the whole order. A lens that cannot be read is
    // passed over, and polish is never taken away here.
    if (session.dataobj->Readlensdata(*code, lens, false) && lens.polylens())
      session.inp.polish.assign(1, '1');
  }
}

void prepareorderforedi(tQVRDatadefn& session) {
  adjustomatraceforedi(session);
  forcepolishforpolylenses(session);
}

}  // namespace brevanth
