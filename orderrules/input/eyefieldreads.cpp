/*
 * Hands pairs of order record fields to the reader's callback by reference, so the callback writes
 * straight into the record. Nothing is returned or checked here, and what a field holds after an
 * absent key is up to the callback. The groups don't depend on one another, so a reader can call
 * just those it needs.
 */
#include "orderrules/input/eyefieldreads.h"

#include "foundation/conversions.h"

namespace brevanth {

void readeyediameters(tInputdefn& inp, const teyeread& eye) {
  eye("dia", inp.rphysicaldia, inp.lphysicaldia);
  eye("ver", inp.rvertdia, inp.lvertdia);
  eye("opt", inp.ropticaldia, inp.lopticaldia);
}

void readeyepowers(tInputdefn& inp, const teyeread& eye) {
  eye("sph", inp.rsph, inp.lsph);
  eye("cyl", inp.rcyl, inp.lcyl);
  eye("axis", inp.raxis, inp.laxis);
  eye("add", inp.radd, inp.ladd);
  eye("hprism", inp.rhprism, inp.lhprism);
  eye("hprismdir", inp.rhprismdir, inp.lhprismdir);
  eye("vprism", inp.rvprism, inp.lvprism);
  eye("vprismdir", inp.rvprismdir, inp.lvprismdir);
}

void readeyesingleprism(tInputdefn& inp, const teyeread& eye) {
  eye("sprism", inp.rsprism, inp.lsprism);
  eye("spbase", inp.rsprismbase, inp.lsprismbase);
}

void readeyepds(tInputdefn& inp, const teyeread& eye) {
  eye("pd", inp.rpd, inp.lpd);
  eye("Nearpd", inp.rnearpd, inp.lnearpd);
  eye("OrdPD", inp.rorderpd, inp.lorderpd);
  eye("DBP", inp.rdecbyprism, inp.ldecbyprism);
}

void readeyethickness(tInputdefn& inp, const teyeread& eye) {
  eye("Cent", inp.rcent, inp.lcent);
  eye("Edge", inp.redge, inp.ledge);
  eye("Base", inp.rbase, inp.lbase);
  eye("EstCent", inp.r_estcentre, inp.l_estcentre);
  eye("EstEdge", inp.r_estthinedge, inp.l_estthinedge);
  // The supply forms are numbers in the record, so they're read into local texts first and then
  // converted; these start empty in case the callback leaves them untouched.
  std::string r, l;
  eye("Form2", r, l);
  inp.rlabsupplyformcode = strtointsafe(r);
  inp.llabsupplyformcode = strtointsafe(l);
  eye("LFS", inp.rlifestyle, inp.llifestyle);
  eye("Corr", inp.rcorridor, inp.lcorridor);
}

}  // namespace brevanth
