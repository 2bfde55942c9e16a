// Orders as order entry leaves them in a session, for the exchange files'
// tests: an uncut pair, a glazed order on a standard shape, a traced
// remote-edged order, a type 41 order with its VCA record, a wholesale
// order, and the extras (private data, addresses) laid over any of them.
#pragma once

#include <memory>
#include <string>

#include "lenscalc/shapes/radiilist.h"
#include "lenscalc/vca/omafile.h"
#include "orderrules/session/qvrdatadefn.h"
#include "orderrules/session/sessionslot.h"
#include "platform/base64.h"
#include "tests/lenscalc/dcsrecords.h"
#include "tests/orderrules/sessionfixture.h"

namespace brevanth::test {

inline std::string dcsrecordbase64(const std::string& name) {
  for (const auto& r : DcsRecords())
    if (name == r.name) return base64encode(r.bytes);
  return {};
}

// A session of the user "acme1" at the laboratory of the lab folder.
inline std::unique_ptr<tQVRDatadefn> ordersession(const LabFolder& lab) {
  auto s = lab.session();
  usersessiondefn& u = *s->Usersessiondata;
  u.UserAccount = "acme1";
  u.Labname = "Northgate Optical Lab";
  u.LoginUser = "tom";
  return s;
}

// Both eyes of a single-vision pair with coating, tint and heights.
inline void uncutorder(tQVRDatadefn& s) {
  tInputdefn& i = s.inp;
  i.ordertypecode = "1";
  i.jobreference = "SMITH 12";
  i.CustReference = "PO 4471";
  i.jobtray = "T04";
  i.EntryOperator = "JB";
  i.VersionID = "7.2";
  i.Salesman = "North";
  i.rlenscode = i.llenscode = "SV15";
  i.rlensdescrip = i.llensdescrip = "SV 1.5 Hard";
  i.rlensform = i.llensform = 1;
  i.rrefindex = i.lrefindex = 150;
  i.rlensmat = i.llensmat = 'P';
  i.rcoatcode = i.lcoatcode = "HMC";
  i.rcoatdescrip = i.lcoatdescrip = "Multi coat";
  i.rtintcode = i.ltintcode = "BR20";
  i.rtintdescrip = i.ltintdescrip = "Brown 20%";
  i.rusertintdescrip = i.lusertintdescrip = "Brown 20%";
  i.rgradtint = true;
  i.rphysicaldia = i.lphysicaldia = "70";
  i.rcatdia = i.lcatdia = 70;
  i.rsph = "+1.25";
  i.lsph = "-0.50";
  i.rcyl = "-0.75";
  i.lcyl = "-0.25";
  i.raxis = "90";
  i.laxis = "180";
  i.rpd = "31.5";
  i.lpd = "32.0";
  i.rht = i.lht = "20";
  i.rhtdircode = i.lhtdircode = 1;
  i.rcent = i.lcent = "2.0";
  i.rlabsupplyformcode = i.llabsupplyformcode = 1;
  i.WantedDate = "15/12/26";
  i.specins = "Handle with care";
}

// The uncut pair glazed into a full-rim frame on standard shape 5, whose
// shape the order holds as 400 points.
inline void glazedorder(tQVRDatadefn& s) {
  uncutorder(s);
  tInputdefn& i = s.inp;
  i.ordertypecode = "21";
  i.framea = "52";
  i.frameb = "40";
  i.framedbl = "18";
  i.shapesource = "1";
  i.Shapeselected = 5;
  i.frametype = "Full rim";
  i.frametypecode = 1;
  i.bevelcode = "V";
  i.bevelincline = true;
  i.bevelT = true;
  i.polish = "1";
  i.libframecode = "FR100";
  i.libframedescrip = "Acme Classic 52";
  i.framename = "Acme Classic 52";
  i.libframecolourcode = "BLK";
  i.libframecolourdescrip = "Black";
  i.fcase = {"C1", "Hard case", "Cloth"};
  i.rocht = i.locht = "22";
  i.rochtdircode = i.lochtdircode = 1;
  s.inpshapelist = makeslot<tradiilist>();
  tradiilist& shape = *s.inpshapelist;
  std::string text;
  for (int n = 0; n < 400; ++n) text += (n ? ";" : "") + std::to_string(2400 + (n % 100 < 50 ? n % 50 : 50 - n % 50) * 4);
  shape.loadfromradiistr(text);
  shape.dbl = 1800;
}

// A remote-edged order whose shape and record came with a tracer upload.
inline void tracedorder(tQVRDatadefn& s) {
  uncutorder(s);
  tInputdefn& i = s.inp;
  i.ordertypecode = "11";
  i.shapesource = "2";
  i.tracefilename = "C:\\traces\\A10532.oma";
  i.Shapeselected = 99;
  s.LoadTraceData(dcsrecordbase64("tracer-upload.oma"));
}

// A type 41 order that carries its VCA record and its shape but no shape
// source.
inline void type41order(tQVRDatadefn& s) {
  uncutorder(s);
  s.inp.ordertypecode = "41";
  s.inp.Shapeselected = 99;
  s.LoadTraceData(dcsrecordbase64("tracer-upload.oma"));
}

// A wholesale order of three stock lines.
inline void wholesaleorder(tQVRDatadefn& s) {
  tInputdefn& i = s.inp;
  i.ordertypecode = "31";
  i.jobreference = "STOCK 9";
  i.Consignmentcode = "CN2";
  i.Salessource = "Phone";
  i.orderinstock = true;
  i.pairs = true;
  i.rlenscode = "SV15";
  s.wholesalelist = {"SV15:2:+1.00", "SV15:4:-2.00", "PAL2:1:+0.50"};
  i.Shipto = "Branch 3";
  i.specins = "Leave at reception";
}

inline void addresses(tQVRDatadefn& s) {
  Addressdefn& d = s.DelAddress;
  d.Title = "Ms";
  d.FirstName = "Ann";
  d.LastName = "Lee";
  d.StreetName1 = "4 High Street";
  d.Town = "Leeds";
  d.PostCode = "LS1 4AB";
  d.Telephone = "0113 111";
  d.DelInstructions = "Side door";
  Addressdefn& v = s.InvAddress;
  v.Company = "Acme Opticians Ltd";
  v.StreetName1 = "1 Mill Lane";
  v.Town = "York";
  v.Country = "UK";
}

}  // namespace brevanth::test
