/*
 * Works out each eye's resultant prism, PDs, insets and fitting heights from the order and writes
 * them with the order's texts as label lines in a fixed order. makeisofile runs eyevalues for both
 * eyes first and then sends the lines through two local writers, one for single values and one for
 * right and left together. Lengths and prism are held as whole hundredths until they are written.
 * The order is changed on the way: eyevalues stores the height it used and lensindex the default
 * index, and lines written later read the changed index.
 */
#include "exchange/jobdata/vcalabellist.h"

#include <string>

#include "foundation/conversions.h"
#include "lenscalc/optics/optics.h"
#include "lenscalc/shapes/vcacodes.h"
#include "orderdb/vocabularies.h"
#include "orderrules/session/qvrdatadefn.h"

namespace brevanth {

namespace {

// The index a lens without one is taken to have.
constexpr int kDefaultIndex = 1498;

std::string hundredths(int32_t value) { return dotdecimal(hundredthstostr(value)); }
// Takes hundredths and writes one decimal: 3150 gives "31.5".
std::string onedecimal(int32_t value) { return dotdecimal(trimstr(floattostrfixed(1, 5, value / 100.0))); }

// What one eye contributes to the list.
struct tlabeleye {
  int32_t prism = 0, prismangle = 0;
  int32_t farpd = 0, nearpd = 0, farinset = 0, nearinset = 0;
  int32_t vertical = 0, aboverim = 0;
  bool ar = false;
};

// Computes one eye's values, with `eye` 0 for the right and 1 for the left. `framepd` and `depth`
// must be in hundredths, as they are set against the eye's own lengths in hundredths.
tlabeleye eyevalues(tInputdefn& i, int eye, int32_t framepd, int32_t depth) {
  const bool r = eye == 0;
  tlabeleye e;
  const std::string& hprism = r ? i.rhprism : i.lhprism;
  const std::string& hdir = r ? i.rhprismdir : i.lhprismdir;
  e.prism = strtohundredths(hprism);
  e.prismangle = hprism.empty() && hdir.empty() ? 0 : basewordtoangle(hdir, eye);
  // Until here prism and angle hold the horizontal prism alone; this call combines the vertical
  // one into the same two fields.
  addprisms(eye, e.prism, e.prismangle, strtohundredths(r ? i.rvprism : i.lvprism),
            basewordtoangle(r ? i.rvprismdir : i.lvprismdir, eye), 'A');

  e.farpd = findmonopd(strtohundredths(r ? i.rpd : i.lpd), framepd);
  // Half of what the frame PD exceeds twice the eye's PD: 7000 and 3150 give (7000 - 6300) / 2 =
  // 350, written as 3.50. A PD wider than half the frame PD gives a negative inset.
  e.farinset = (framepd - 2 * e.farpd) / 2;
  const std::string& nearpd = r ? i.rnearpd : i.lnearpd;
  // Without a near PD the near values repeat the far ones, so NPD equals IPD and the segment inset
  // equals the centre inset.
  e.nearpd = nearpd.empty() ? e.farpd : findmonopd(strtohundredths(nearpd), framepd);
  e.nearinset = nearpd.empty() ? e.farinset : (framepd - 2 * e.nearpd) / 2;

  const std::string& boxht = r ? i.rboxht : i.lboxht;
  const std::string height = !boxht.empty() ? boxht : (r ? i.rht : i.lht);
  const int htdir = r ? i.rhtdircode : i.lhtdircode;
  // The two height functions below take the direction as a character, so a one-digit code becomes
  // its digit, 1 giving '1'; calcheightaboverim takes the number itself.
  const char code = std::to_string(htdir)[0];
  const int32_t h = strtohundredths(height);
  e.vertical = (r ? i.rlensform : i.llensform) == 1 ? htdirtovdec(h, code, depth) : htdirtodrop(h, code, depth);
  (r ? i.rocht : i.locht) = height;
  e.aboverim = calcheightaboverim(htdir, h, depth);

  const std::string& coatform = r ? i.rcoatform : i.lcoatform;
  // Either the inclusive flag or a coating form starting with '0' or 'A' is enough.
  e.ar = (r ? i.rinclusivearcoat : i.linclusivearcoat) || (!coatform.empty() && (coatform[0] == '0' || coatform[0] == 'A'));
  return e;
}

// Writes the index with three decimals, 1600 as "1.600". `index` is a reference into the order, so
// replacing 0 by the default changes the order too.
std::string lensindex(int& index) {
  if (index == 0) index = kDefaultIndex;
  return dotdecimal(trimstr(floattostrfixed(3, 10, index / 1000.0)));
}

}  // namespace

bool makeisofile(tQVRDatadefn& session, StringList* list) {
  if (list == nullptr) return false;
  StringList& out = *list;
  out.clear();
  tInputdefn& i = session.inp;
  // The sphere text decides whether an eye is present: "0.00" counts as present, an empty text
  // does not.
  const bool right = !i.rsph.empty(), left = !i.lsph.empty();
  auto single = [&out](const char* label, const std::string& value) {
    if (!value.empty()) out.push_back(std::string(label) + "=" + linebreakstoblanks(value));
  };
  auto pereye = [&](std::string_view label, const std::string& r, const std::string& l) {
    out.push_back(makerlrecord(label, right ? linebreakstoblanks(r) : "", left ? linebreakstoblanks(l) : ""));
  };

  // Brought to hundredths like the frame depth below, because eyevalues subtracts PDs in
  // hundredths from it.
  const int32_t framepd = session.calcframepd() * 100;
  const int32_t depth = strtohundredths(i.frameb);
  const tlabeleye re = eyevalues(i, 0, framepd, depth);
  const tlabeleye le = eyevalues(i, 1, framepd, depth);

  single("JOB", i.jobtray);
  single("RXNM", i.jobnum);
  pereye("LNAM", i.rlensdescrip, i.llensdescrip);
  pereye("_LCODE", i.rlenscode, i.llenscode);
  // Both calls must come before the LMATTYPE line: they replace a zero index in the order, and
  // indextolmattype reads it from there.
  const std::string rindex = lensindex(i.rrefindex), lindex = lensindex(i.lrefindex);
  pereye("LIND", rindex, lindex);
  pereye("LMATTYPE", std::to_string(indextolmattype(i.rrefindex, static_cast<unsigned char>(i.rlensmat))),
         std::to_string(indextolmattype(i.lrefindex, static_cast<unsigned char>(i.llensmat))));
  pereye("LTYP", lensformtoltyp(i.rlensform), lensformtoltyp(i.llensform));
  pereye("LMATID", "0", "0");
  pereye("SPH", i.rsph, i.lsph);
  pereye("CYL", i.rcyl, i.lcyl);
  pereye("AX", i.raxis, i.laxis);
  pereye("ADD", i.radd, i.ladd);
  // Prism in one eye is enough for both lines; the other eye then shows its own zero prism.
  if (re.prism != 0 || le.prism != 0) {
    pereye("PRVM", hundredths(re.prism), hundredths(le.prism));
    pereye("PRVA", std::to_string(re.prismangle), std::to_string(le.prismangle));
  }
  pereye("IPD", onedecimal(re.farpd), onedecimal(le.farpd));
  pereye("NPD", onedecimal(re.nearpd), onedecimal(le.nearpd));
  pereye("FBFCUP", hundredths(0), hundredths(0));
  pereye("FBFCIN", hundredths(0), hundredths(0));
  // The same fitting point for the frame (FB) and the lens centre (FC).
  for (const char* box : {"FB", "FC"}) {
    const std::string b(box);
    pereye(b + "OCUP", hundredths(re.vertical), hundredths(le.vertical));
    pereye(b + "OCIN", hundredths(re.farinset), hundredths(le.farinset));
    pereye(b + "SGUP", hundredths(re.vertical), hundredths(le.vertical));
    pereye(b + "SGIN", hundredths(re.nearinset), hundredths(le.nearinset));
  }
  // The frame type text is tried first; a negative answer means it was not recognised, and the
  // stored code is used.
  int frametype = strtoframetype(i.frametype);
  if (frametype < 0) frametype = i.frametypecode;
  int32_t ftyp = 0, etyp = 0;
  frametypetoftyp(frametype, ftyp, etyp);
  single("FTYP", std::to_string(ftyp));
  single("ETYP", std::to_string(etyp));
  pereye("OCHT", onedecimal(re.aboverim), onedecimal(le.aboverim));
  pereye("SEGHT", onedecimal(re.aboverim), onedecimal(le.aboverim));
  if (i.withoutprismthinning) out.push_back("PTOK=0");
  if (strtointsafe(i.ordertypecode) == 11) out.push_back("_RemoteEdge=1");
  // Goes past pereye, so an eye without a sphere text still gets its "0" or "1" once either eye
  // has the coating.
  if (re.ar || le.ar) out.push_back(makerlrecord("AR", re.ar ? "1" : "0", le.ar ? "1" : "0"));
  return true;
}

}  // namespace brevanth
