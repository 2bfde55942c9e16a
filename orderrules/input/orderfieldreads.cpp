/*
 * Copies an order's values into the input record, group by group, without knowing where they come
 * from. The caller supplies a function that reads one key, and the key constants pair each key
 * name with the member it fills, so a group is mostly a list of keys run through the small helpers
 * at the top. Single values are assigned from the function's result, whereas per-eye values are
 * handed over as references that the reader may leave alone. The glazing, height and thickness
 * groups add logic of their own, where later steps depend on fields read just before.
 */
#include "orderrules/input/orderfieldreads.h"

#include <initializer_list>

#include "foundation/conversions.h"
#include "orderdb/vocabularies.h"
#include "orderrules/input/jobdatakeys.h"

namespace brevanth {

namespace {

namespace k = jobdatakey;

// The key holds a pointer to member, which selects the field to fill. The assignment is
// unconditional, so when the reader gives an empty text for an absent key, the field is emptied.
void readtext(tInputdefn& inp, const ttextkey& key, const tvalueread& value) { inp.*key.field = value(key.name); }

// The comparison is exact: with "1" as the `on` text, "1" sets the flag, while an empty text or
// "01" clears it.
bool readflag(const tflagkey& key, const tvalueread& value) { return value(key.name) == key.field.on; }

// The record's own strings are passed by reference, so the reader decides whether an absent key
// clears them or leaves the earlier values.
void readeye(tInputdefn& inp, const teyetextkey& key, const teyeread& eye) {
  eye(key.name, inp.*key.field.right, inp.*key.field.left);
}

void readtexts(tInputdefn& inp, std::initializer_list<ttextkey> keys, const tvalueread& value) {
  for (const ttextkey& key : keys) readtext(inp, key, value);
}

void readflags(tInputdefn& inp, std::initializer_list<tflagkey> keys, const tvalueread& value) {
  for (const tflagkey& key : keys) inp.*key.field.flag = readflag(key, value);
}

// The order forms' name for the frame sent in; a job data list carries it
// as "Sendinframe" only.
constexpr std::string_view kFrameSentParameter = "Frame";

}  // namespace

void readglazingfields(tInputdefn& inp, const tvalueread& value, bool bevelflagswithbevel) {
  for (const ttextkey& key : {k::Polish, k::OMA, k::BZ, k::Bevel}) readtext(inp, key, value);
  // Both codes must have been read by now. The older code is converted only when no direct code
  // came, so the direct one wins when both are sent.
  if (inp.bevelcode.empty() && !inp.QVRbevelcode.empty())
    inp.bevelcode = convertqvrbevelcode(inp.QVRbevelcode);
  // Tested after the conversion, so a bevel known only by its older code counts as one too.
  const bool bevel = !inp.bevelcode.empty();
  // Without a bevel these fields are cleared rather than skipped; otherwise values already in the
  // record would outlive the bevel they belonged to.
  for (const ttextkey& key : {k::BM, k::BP, k::BC}) {
    if (bevel) {
      readtext(inp, key, value);
    } else {
      (inp.*key.field).clear();
    }
  }
  // Skipped only when there is no bevel and `bevelflagswithbevel` is true; the three flags then
  // keep what the record already held, unlike the texts above, which are cleared.
  if (bevel || !bevelflagswithbevel) {
    const std::string bi = value(k::BI.name);
    // Each digit is looked for separately and its position does not matter: "13" sets the incline
    // and T flags and clears the step flag, and an empty text clears all three.
    inp.bevelincline = bi.find('1') != std::string::npos;
    inp.bevelstep = bi.find('2') != std::string::npos;
    inp.bevelT = bi.find('3') != std::string::npos;
  }
  for (const ttextkey& key : {k::CHF, k::CHB, k::FPL, k::MEI, k::SQ, k::GC, k::GWidth, k::GDepth})
    readtext(inp, key, value);
}

void readorderoptions(tInputdefn& inp, const tvalueread& value) {
  readflags(inp, {k::Nothin, k::KE, k::FB}, value);
  readtexts(inp, {k::XP, k::XW, k::P2, k::CN, k::PV, k::PR}, value);
}

void readeyediameters(tInputdefn& inp, const teyeread& eye) {
  for (const teyetextkey& key : {k::Dia, k::Ver, k::Opt}) readeye(inp, key, eye);
}

// Stores the texts just as the reader gives them; no range or sign is checked here.
void readeyepowers(tInputdefn& inp, const teyeread& eye) {
  for (const teyetextkey& key : {k::Sph, k::Cyl, k::Axis, k::Add, k::HPrism, k::HPrismdir, k::VPrism, k::VPrismdir})
    readeye(inp, key, eye);
}

void readeyesingleprism(tInputdefn& inp, const teyeread& eye) {
  for (const teyetextkey& key : {k::SPrism, k::SPbase}) readeye(inp, key, eye);
}

void readeyepds(tInputdefn& inp, const teyeread& eye) {
  for (const teyetextkey& key : {k::pd, k::Nearpd, k::OrdPD, k::DBP}) readeye(inp, key, eye);
}

void readeyeocheights(tInputdefn& inp, const teyeread& eye, std::string& rdir, std::string& ldir) {
  readeye(inp, k::OCht, eye);
  // A height for one eye is enough to read both directions. With a right height only and
  // directions "2" and "", the codes become 2 and 0.
  if (!inp.rocht.empty() || !inp.locht.empty()) {
    // The key writes into the caller's texts, not the record, so what they held before the call is
    // converted if the reader leaves them untouched.
    eye(k::OChtdir.name, rdir, ldir);
    inp.rochtdircode = strtointsafe(rdir);
    inp.lochtdircode = strtointsafe(ldir);
  } else {
    // Resetting both codes keeps a direction from an earlier read from staying behind without a
    // height. The caller's texts are not touched on this path.
    inp.rochtdircode = 0;
    inp.lochtdircode = 0;
  }
}

void readeyethickness(tInputdefn& inp, const teyeread& eye) {
  for (const teyetextkey& key : {k::Cent, k::Edge, k::Base, k::EstCent, k::EstEdge}) readeye(inp, key, eye);
  // These start empty on every call, so an absent key gives 0 for both supply forms instead of
  // keeping the earlier codes.
  std::string r, l;
  eye(k::Form2.name, r, l);
  inp.rlabsupplyformcode = strtointsafe(r);
  inp.llabsupplyformcode = strtointsafe(l);
  for (const teyetextkey& key : {k::LFS, k::Corr}) readeye(inp, key, eye);
}

void readorderidentity(tInputdefn& inp, const tvalueread& value) {
  readtexts(inp, {k::USER, k::Custreference, k::CustAccount, k::tray}, value);
}

void readorderrequests(tInputdefn& inp, const tvalueread& value) {
  readflags(inp, {k::CM, k::Prs}, value);
  readtexts(inp, {k::Comment, k::Sundries, k::Want, k::Ship, k::SB, k::Rmk}, value);
}

void readsendinframe(tInputdefn& inp, const tvalueread& value) {
  // The order form's name is tried first, and the second key is read only when it gives an empty
  // text. That second read assigns even an empty result, so the field ends up empty when neither
  // key has a value.
  inp.sendinframe = value(kFrameSentParameter);
  if (inp.sendinframe.empty()) readtext(inp, k::Sendinframe, value);
}

void readframebox(tInputdefn& inp, const tvalueread& value) {
  readtexts(inp, {k::FrameA, k::FrameB, k::FrameDBL}, value);
}

void readlibraryframe(tInputdefn& inp, const tvalueread& value) {
  readtexts(inp, {k::LibFramecode, k::LibFramedescrip, k::LibFrameOPC}, value);
  readflags(inp, {k::FrameWait}, value);
}

void readlibraryframedetails(tInputdefn& inp, const tvalueread& value) {
  readtexts(inp, {k::Eye, k::Dbl, k::Colourcode, k::Colourdescrip, k::LFR}, value);
  readframecase(inp, value);
  readflags(inp, {k::GenFrm}, value);
}

void readframecase(tInputdefn& inp, const tvalueread& value) {
  // The slot comes from the key's own index, not from its place in this list, so reordering the
  // keys changes nothing.
  for (const tcasekey& key : {k::Case, k::Cth, k::Cln}) inp.fcase[key.field.index] = value(key.name);
}

void readeyeheights(tInputdefn& inp, const teyeread& eye, std::string& rdir, std::string& ldir) {
  for (const teyetextkey& key : {k::Height, k::Boxht}) readeye(inp, key, eye);
  eye(k::Htdir.name, rdir, ldir);
  // An empty direction leaves that eye's code as it was, whereas readeyeocheights would turn it
  // into 0. With "3" and "", the right code becomes 3 and the left one is unchanged.
  if (!rdir.empty()) inp.rhtdircode = strtointsafe(rdir);
  if (!ldir.empty()) inp.lhtdircode = strtointsafe(ldir);
}

void readeyesources(tInputdefn& inp, const teyeread& eye) {
  for (const teyetextkey& key : {k::Sup, k::RCS, k::Clc}) readeye(inp, key, eye);
}

void readordermarkings(tInputdefn& inp, const tvalueread& value) {
  readtexts(inp, {k::Mark, k::SE, k::CC, k::Kit, k::CMP, k::FFData}, value);
}

// Plain texts throughout: each field is overwritten with what the reader returns, and nothing is
// interpreted here.
void readorderstatements(tInputdefn& inp, const tvalueread& value) {
  readtexts(inp,
            {k::FFError, k::TrialData, k::TrialError, k::Auth, k::CustCD, k::PassThroughData,
             k::FrontlensorderData, k::OP, k::VN, k::SAL},
            value);
}

}  // namespace brevanth
