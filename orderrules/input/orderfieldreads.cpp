#include "orderrules/input/orderfieldreads.h"

#include "foundation/conversions.h"
#include "orderdb/vocabularies.h"

namespace brevanth {

void readglazingfields(tInputdefn& inp, const tvalueread& value, bool bevelflagswithbevel) {
  inp.polish = value("Polish");
  inp.forceoma = value("OMA");
  inp.QVRbevelcode = value("BZ");
  inp.bevelcode = value("Bevel");
  if (inp.bevelcode.empty() && !inp.QVRbevelcode.empty())
    inp.bevelcode = convertqvrbevelcode(inp.QVRbevelcode);
  const bool bevel = !inp.bevelcode.empty();
  inp.bevelmm = bevel ? value("BM") : std::string();
  inp.bevelpc = bevel ? value("BP") : std::string();
  inp.bevelcurve = bevel ? value("BC") : std::string();
  if (bevel || !bevelflagswithbevel) {
    const std::string bi = value("BI");
    inp.bevelincline = bi.find('1') != std::string::npos;
    inp.bevelstep = bi.find('2') != std::string::npos;
    inp.bevelT = bi.find('3') != std::string::npos;
  }
  inp.chamferfront = value("CHF");
  inp.chamferback = value("CHB");
  inp.fittingplace = value("FPL");
  inp.advglaze = value("MEI");
  inp.squeezein = value("SQ");
  inp.glazecell = value("GC");
  inp.gwidth = value("GWidth");
  inp.gdepth = value("GDepth");
}

void readorderoptions(tInputdefn& inp, const tvalueread& value) {
  inp.withoutprismthinning = value("NoThin") == "1";
  inp.Knifeedge = value("K/E") == "1";
  inp.Flatterbase = value("F/B") == "1";
  inp.ExpressDeliverycode = value("XP");
  inp.ExtendedWarranty = value("XW");
  inp.SecondPair = value("P2");
  inp.CourierNo = value("CN");
  inp.Promovoucher = value("PV");
  inp.Promovalue = value("PR");
}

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

void readeyeocheights(tInputdefn& inp, const teyeread& eye, std::string& rdir, std::string& ldir) {
  eye("OCht", inp.rocht, inp.locht);
  if (!inp.rocht.empty() || !inp.locht.empty()) {
    eye("OCHtdir", rdir, ldir);
    inp.rochtdircode = strtointsafe(rdir);
    inp.lochtdircode = strtointsafe(ldir);
  } else {
    inp.rochtdircode = 0;
    inp.lochtdircode = 0;
  }
}

void readeyethickness(tInputdefn& inp, const teyeread& eye) {
  eye("Cent", inp.rcent, inp.lcent);
  eye("Edge", inp.redge, inp.ledge);
  eye("Base", inp.rbase, inp.lbase);
  eye("EstCent", inp.r_estcentre, inp.l_estcentre);
  eye("EstEdge", inp.r_estthinedge, inp.l_estthinedge);
  std::string r, l;
  eye("Form2", r, l);
  inp.rlabsupplyformcode = strtointsafe(r);
  inp.llabsupplyformcode = strtointsafe(l);
  eye("LFS", inp.rlifestyle, inp.llifestyle);
  eye("Corr", inp.rcorridor, inp.lcorridor);
}

}  // namespace brevanth
