// The supplier order export: one job as an RxPO order file (rxpo.h) for the
// outside lab-software supplier, with the laboratory's codes translated into
// the supplier's through the code table "DVI.CSV".
//
// The code table (a header line, then lines of seven comma-separated fields:
// code, kind letter, material, style, colour, treatment, description) is
// read once, when the object is made, with its index "DVIhash.txt" beside it
// (code = line numbers joined by ":"), rebuilt and rewritten when missing or
// not newer than the table. A missing table gives an empty one: every look-up
// then finds nothing and the fall-backs of the order's own fields apply.
//
// makeDVIPrefRXfile writes "<jobnum>_corv.xml" in the XML folder: the RxPO
// element and everything under it, one element per line, indented by two
// spaces per level, lines ended by CR LF, no XML declaration, UTF-8 (what an
// XML reader takes a file without a declaration to be); values keep their
// own line breaks. The file is written
// whole under a temporary name, then renamed. A job number that cannot be a
// plain file name writes nothing, nor does a customer whose row could not be
// read (a customer not found is written by its number).
#pragma once

#include <string>
#include <string_view>

#include "foundation/delimited.h"
#include "foundation/keyindex.h"

namespace brevanth {

class tomafileobj;
class tradiilist;

// The fields of one eye of the order input record that the export reads.
struct tDVIeyedefn {
  std::string sph, cyl, axis, add;
  std::string lenscode;
  int lensform = 0;  // 1 single vision, 3 executive, 4 progressive
  std::string base, cent, edge;
  std::string pd, nearpd, ht;
  int htdircode = 0;  // 0-2 from the box centre (2 below it), 3 from the lower box line
  std::string hprism, hprismdir, vprism, vprismdir;
  std::string tintcode, tintdescrip, usertintdescrip;
  std::string coatcode, uvcode;
  std::string physicaldia;
};

// The fields of the order input record that the export reads, and the
// session's not-wanted product code.
struct tDVIorderdefn {
  std::string jobnum, cusno, jobreference, ordertypecode, shapesource;
  tDVIeyedefn right, left;
  std::string frametype, libframecode, framename, framea, framedbl;
  int frametypecode = 0;
  std::string notwantedcode;
};

// One code-table line.
struct dvicsvlndfn {
  std::string Corvadinecode;
  char Corvadinetype = 0;
  std::string DVIMat, DVIStyle, DVIColor, DVITreatment, DVIDescrip;
};

class tQVRDVIObj {
 public:
  // Loads the code table of aCSVFolder and its index; order files go to
  // aXMLFolder.
  tQVRDVIObj(std::string_view aCSVFolder, std::string_view aXMLFolder);

  StringList DVICSVList;  // the table as read, header at 0
  HashList DVIHashlist;
  std::string DVICSVFolder;  // with a trailing "/"
  std::string DVIXMLFolder;  // with a trailing "/" unless empty
  dvicsvlndfn d;             // the line decoded last
  int OTint = 0;             // the order type of the job being written

  void decodedviline(std::string_view s);
  // The supplier codes of a code of kind `prodtype` (the last such line of
  // the code wins); empty outputs when there is none. True when a style was
  // found.
  bool getDVICodes(std::string_view APProdcode, char prodtype, std::string& DVIMat, std::string& DVIStyle,
                   std::string& DVIColor, std::string& DVITreatment, std::string& DVIDescrip);

  // Writes the order file of `order` (the eyes chosen by doright and doleft;
  // redoorder marks a remake) and returns its full name; empty when it could
  // not be written. `omafile` and `inpshape` are the session's VCA record and
  // input shape: a job with a shape has its record rebuilt in place (ASCII
  // traces, or a minimal record from the input shape). `logline` gets the
  // session log line, "Saved:" + name + " TRUE" or " FALSE", followed by
  // "; " and a note when a value held characters XML 1.0 cannot carry.
  std::string makeDVIPrefRXfile(const tDVIorderdefn& order, tomafileobj& omafile, tradiilist& inpshape,
                                bool doright, bool doleft, bool redoorder, std::string& logline);
};

}  // namespace brevanth
