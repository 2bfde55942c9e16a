/*
 * Turns the session's order input into a flat order record and hands it, with the session's VCA
 * record and input shape, to the export object that writes the supplier file. One field-by-field
 * routine serves both eyes, and the text the export gives back goes to the session log.
 */
#include "operations/common/dviexport.h"

#include "lenscalc/shapes/radiilist.h"
#include "lenscalc/vca/omafile.h"
#include "orderrules/session/qvrdatadefn.h"

namespace brevanth {
namespace {

// The flag picks the r or l member for each field, so both eyes share one mapping. A field added
// to tDVIeyedefn needs its own line here, or neither eye carries it to the export.
tDVIeyedefn eyefields(const tInputdefn& i, bool right) {
  tDVIeyedefn e;
  e.sph = right ? i.rsph : i.lsph;
  e.cyl = right ? i.rcyl : i.lcyl;
  e.axis = right ? i.raxis : i.laxis;
  e.add = right ? i.radd : i.ladd;
  e.lenscode = right ? i.rlenscode : i.llenscode;
  e.lensform = right ? i.rlensform : i.llensform;
  e.base = right ? i.rbase : i.lbase;
  e.cent = right ? i.rcent : i.lcent;
  e.edge = right ? i.redge : i.ledge;
  e.pd = right ? i.rpd : i.lpd;
  e.nearpd = right ? i.rnearpd : i.lnearpd;
  e.ht = right ? i.rht : i.lht;
  e.htdircode = right ? i.rhtdircode : i.lhtdircode;
  e.hprism = right ? i.rhprism : i.lhprism;
  e.hprismdir = right ? i.rhprismdir : i.lhprismdir;
  e.vprism = right ? i.rvprism : i.lvprism;
  e.vprismdir = right ? i.rvprismdir : i.lvprismdir;
  e.tintcode = right ? i.rtintcode : i.ltintcode;
  e.tintdescrip = right ? i.rtintdescrip : i.ltintdescrip;
  e.usertintdescrip = right ? i.rusertintdescrip : i.lusertintdescrip;
  e.coatcode = right ? i.rcoatcode : i.lcoatcode;
  e.uvcode = right ? i.ruvcode : i.luvcode;
  e.physicaldia = right ? i.rphysicaldia : i.lphysicaldia;
  return e;
}

}  // namespace

tDVIorderdefn dviorderfields(const tQVRDatadefn& qvrdata) {
  const tInputdefn& i = qvrdata.inp;
  tDVIorderdefn o;
  o.jobnum = i.jobnum;
  o.cusno = i.cusno;
  o.jobreference = i.jobreference;
  o.ordertypecode = i.ordertypecode;
  o.shapesource = i.shapesource;
  o.right = eyefields(i, true);
  o.left = eyefields(i, false);
  o.frametype = i.frametype;
  o.libframecode = i.libframecode;
  o.framename = i.framename;
  o.framea = i.framea;
  o.framedbl = i.framedbl;
  o.frametypecode = i.frametypecode;
  // Taken from the session itself, unlike the other fields, which come from its input record.
  o.notwantedcode = qvrdata.genNotWantedCode;
  return o;
}

std::string makeDVIPrefRXfile(tQVRDVIObj& dvi, tQVRDatadefn& qvrdata, bool doright, bool doleft, bool redoorder) {
  // The call below dereferences both slots, so an empty one is filled first. The new objects stay
  // in the session afterwards.
  if (!qvrdata.omafile) qvrdata.omafile = makeslot<tomafileobj>();
  if (!qvrdata.inpshapelist) qvrdata.inpshapelist = makeslot<tradiilist>();
  std::string logline;
  const std::string name = dvi.makeDVIPrefRXfile(dviorderfields(qvrdata), *qvrdata.omafile, *qvrdata.inpshapelist,
                                                 doright, doleft, redoorder, logline);
  // Added whether or not a file name came back.
  qvrdata.addsessionlog(logline);
  return name;
}

}  // namespace brevanth
