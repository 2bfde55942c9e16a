// framedetaildefn: one line of the frames file, 37 fields: code,
// description, eye size, bridge, colour, frame type, standard shape, depth,
// supply and remote-edge flags, family, side, supplier, status, brand,
// group, pack quantity, OPC, case, commercial type, material, retail,
// marketing, gender, sunglass, retrace and glazeable flags, PMS code,
// target, cloth, clean, panto, wrap, lens price list, supply-glazed flag and
// the catalogues (delimiter `cataloguedelimiters.frame`, no retry).
//
// The type field holds a two-letter code (MT, PL, PC, PS, MS, RL, AT, NS,
// ND) or a frame type number, and reads as its name ("Metal"); the name is
// written back as its code and any other text as held, except a name that
// would not read back as itself (a number outside the type table reads as no
// name, an extra type as its description): that is written as the field was
// read. `inorigframetype` keeps the field as read and `inbrand` is worked
// out from the brand or the description; neither is written otherwise. The OPC is written in double quotes.
// Status codes: "" live, E as entered, O out of stock, D discontinued,
// X deleted. Nothing fails; clear() is the decode of an empty line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/delimited.h"

namespace brevanth {

class framedetaildefn {
 public:
  std::string incode;
  std::string indescrip;
  std::string ineye;
  std::string indbl;
  std::string incolourcode;
  std::string incolourdescrip;
  std::string inframetype;
  std::string inbrand;
  std::string instdshape;
  std::string indepth;
  std::string inorigframetype;
  bool insupplied = false;
  bool inremoteedged = false;
  std::string infamily;
  std::string inside;
  std::string insupplier;
  std::string instatus;
  std::string insetbrand;
  std::string ingroup;
  std::string inOPC;
  int32_t inpackqty = 0;
  std::string infcase;
  std::string incommercialtype;
  std::string inmaterial;
  std::string inretail;
  std::string inmarketing;
  std::string ingender;
  bool insunglasses = false;
  bool intobetraced = false;
  bool inglazeable = false;
  std::string inPMSCode;
  std::string intarget;
  std::string incloth;
  std::string inclean;
  std::string inpanto;
  std::string inwrap;
  std::string inlenspl;
  bool insupplyglazed = false;
  std::string incatalogues;

  framedetaildefn() { clear(); }

  void framedecode(std::string_view line);
  void clear() { framedecode(""); }
  // Fields 0 to 5 only; the rest keep their values.
  void basicframedecode(std::string_view line);
  std::string frameencode() const;
  static std::string maketitlestring(char delimiter);
  void copyover(const framedetaildefn& source) { framedecode(source.frameencode()); }

  // The brand text when it is not blank; else the first word of the
  // description, or "N/A" when that is also its last word.
  std::string findbrand() const;
  std::string makedetaildescrip() const;  // "52 18 [C1] Black"
  std::string makesubdescrip() const;     // "52x18 Black"
  // Reads a makesubdescrip text back by character position.
  static void readsubdescrip(std::string_view psub, std::string& eye, std::string& dbl,
                             std::string& pcolour);

  static std::string statuscodetomess(std::string_view code);
  static std::string statusmesstocode(std::string_view mess);
  std::string statusmess() const { return statuscodetomess(instatus); }
  bool statusdeleted() const { return instatus == "X"; }
  bool statusorderasentered() const { return instatus == "E"; }
  bool statusoutofstock() const { return instatus == "O"; }
  bool statusdiscontinued() const { return instatus == "D"; }
  bool status_live() const { return instatus.empty() || instatus == "E"; }
  bool statuslocalstock() const { return instatus.empty(); }
  void setstatuslive() { instatus.clear(); }
  void clearstatus() { instatus.clear(); }
  void setstatusorderasentered() { instatus = "E"; }
  void setstatusoutofstock() { instatus = "O"; }
  void setstatusdiscontinued() { instatus = "D"; }
  void setstatusdeleted() { instatus = "X"; }

 private:
  void readbasic(const StringList& fields);
};

}  // namespace brevanth
