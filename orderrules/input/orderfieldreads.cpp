#include "orderrules/input/orderfieldreads.h"

#include "foundation/conversions.h"
#include "orderdb/vocabularies.h"
#include "orderrules/input/jobdatakeys.h"

namespace brevanth {

namespace {

namespace k = jobdatakey;

void readtext(tInputdefn& inp, const ttextkey& key, const tvalueread& value) { inp.*key.field = value(key.name); }

bool readflag(const tflagkey& key, const tvalueread& value) { return value(key.name) == key.field.on; }

void readeye(tInputdefn& inp, const teyetextkey& key, const teyeread& eye) {
  eye(key.name, inp.*key.field.right, inp.*key.field.left);
}

}  // namespace

void readglazingfields(tInputdefn& inp, const tvalueread& value, bool bevelflagswithbevel) {
  for (const ttextkey& key : {k::Polish, k::OMA, k::BZ, k::Bevel}) readtext(inp, key, value);
  if (inp.bevelcode.empty() && !inp.QVRbevelcode.empty())
    inp.bevelcode = convertqvrbevelcode(inp.QVRbevelcode);
  const bool bevel = !inp.bevelcode.empty();
  for (const ttextkey& key : {k::BM, k::BP, k::BC}) {
    if (bevel) {
      readtext(inp, key, value);
    } else {
      (inp.*key.field).clear();
    }
  }
  if (bevel || !bevelflagswithbevel) {
    const std::string bi = value(k::BI.name);
    inp.bevelincline = bi.find('1') != std::string::npos;
    inp.bevelstep = bi.find('2') != std::string::npos;
    inp.bevelT = bi.find('3') != std::string::npos;
  }
  for (const ttextkey& key : {k::CHF, k::CHB, k::FPL, k::MEI, k::SQ, k::GC, k::GWidth, k::GDepth})
    readtext(inp, key, value);
}

void readorderoptions(tInputdefn& inp, const tvalueread& value) {
  for (const tflagkey& key : {k::Nothin, k::KE, k::FB}) inp.*key.field.flag = readflag(key, value);
  for (const ttextkey& key : {k::XP, k::XW, k::P2, k::CN, k::PV, k::PR}) readtext(inp, key, value);
}

void readeyediameters(tInputdefn& inp, const teyeread& eye) {
  for (const teyetextkey& key : {k::Dia, k::Ver, k::Opt}) readeye(inp, key, eye);
}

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
  if (!inp.rocht.empty() || !inp.locht.empty()) {
    eye(k::OChtdir.name, rdir, ldir);
    inp.rochtdircode = strtointsafe(rdir);
    inp.lochtdircode = strtointsafe(ldir);
  } else {
    inp.rochtdircode = 0;
    inp.lochtdircode = 0;
  }
}

void readeyethickness(tInputdefn& inp, const teyeread& eye) {
  for (const teyetextkey& key : {k::Cent, k::Edge, k::Base, k::EstCent, k::EstEdge}) readeye(inp, key, eye);
  std::string r, l;
  eye(k::Form2.name, r, l);
  inp.rlabsupplyformcode = strtointsafe(r);
  inp.llabsupplyformcode = strtointsafe(l);
  for (const teyetextkey& key : {k::LFS, k::Corr}) readeye(inp, key, eye);
}

}  // namespace brevanth
