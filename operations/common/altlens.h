// Alternative lenses: when a requested lens cannot be made, order entry
// offers the alternatives of "Altlenslookup.txt" and writes the chosen lens
// with its coating, tint and UV treatment into the order input record of the
// business operations' order session (zyorderdata).
//
// The lookup holds name=value lines (the first line of a name wins): a lens
// code, a lens code + "+" + a coating or tint code, or a treatment code,
// valued by ":"-separated alternatives. A lens alternative is a lens code
// optionally followed by "+" coating, "+" tint and "+" UV code. A code is
// null when it is empty or the session's not-wanted code. Stepping skips
// lenses that cannot take the requested tint or UV, and a tint or UV a lens
// does not need (photochromic, polarised, high-index UV) is dropped first.
// Without an order session the object finds nothing and changes nothing.
#pragma once

#include <memory>
#include <string>

#include "foundation/delimited.h"

namespace brevanth {

class lens_detaildefn;
class tnamevaluelist;
class tQVRDatadefn;
class treatdetaildefn;
struct tInputdefn;

class tzyAltlensobj {
 public:
  // Works on zyorderdata whatever session is passed.
  explicit tzyAltlensobj(tQVRDatadefn* aqvr);
  ~tzyAltlensobj();  // done
  tzyAltlensobj(const tzyAltlensobj&) = delete;
  tzyAltlensobj& operator=(const tzyAltlensobj&) = delete;

  bool loaded = false;
  bool simplemode = true;
  std::string lasttimeerror;
  std::string rreqlens, rreqcoat, rreqtint, rrequv, lreqlens, lreqcoat, lreqtint, lrequv;
  bool rchanged = false, lchanged = false;
  StringList altlist;
  StringList rAltItems, lAltItems;
  // Entry 0 is the requested code, its alternatives follow.
  StringList raltcoatitems, laltcoatitems, ralttintitems, lalttintitems, raltuvitems, laltuvitems;
  std::unique_ptr<lens_detaildefn> objlensdetail;
  std::unique_ptr<treatdetaildefn> objtreatdetail;
  int rselected = 0, lselected = 0;
  // -1: the part the lens item gives is used.
  int rcoatselected = 0, lcoatselected = 0, rtintselected = 0, ltintselected = 0,
      ruvselected = 0, luvselected = 0;
  bool rcoatdrop = false, lcoatdrop = false, rtintdrop = false, ltintdrop = false,
       ruvdrop = false, luvdrop = false;
  std::string notwantedmess;
  bool cleared = false;
  std::unique_ptr<tnamevaluelist> altnv;

  // Once: afilesfolder + "Altlenslookup.txt".
  void loadalternatives(const std::string& afilesfolder);
  void clear();
  void loadrequestedlens();
  // The next lens item of either eye (right first); -1 when neither has one.
  int nextchoice() const;
  void selectaltnext(int x);
  void selectnext();
  void setselection();
  void dropnotrequiredtreatments();

 private:
  struct eye;
  eye righteye();
  eye lefteye();
  bool realcode(const std::string& code) const;
  void takerequested();
  void loadeye(const eye& e);
  bool stepeye(const eye& e);
  bool acceptable(const std::string& item, const eye& e);
  void dropeye(const eye& e);
  void applyitem(const eye& e, std::string parts[3]);
  void readlens(const eye& e);
  void choosetreatment(std::string& code, std::string& descrip, bool drop, const std::string& part,
                       int selected, const StringList& items);

  tQVRDatadefn* qvr = nullptr;
};

// One eye's view of the object and the order input record, so that each
// step is written once for both eyes.
struct tzyAltlensobj::eye {
  // The order input record's fields of the eye.
  std::string &lenscode, &lensdescrip, &coatcode, &coatdescrip, &tintcode, &tintdescrip,
      &usertintdescrip, &uvcode, &uvdescrip, &manuf, &minfittht, &fittfromtop, &targetdays;
  int &lensform, &refindex;
  char& lensmat;
  // The object's fields of the eye.
  std::string &reqlens, &reqcoat, &reqtint, &requv;
  StringList &items, &coatitems, &tintitems, &uvitems;
  int &selected, &coatselected, &tintselected, &uvselected;
  bool &coatdrop, &tintdrop, &uvdrop, &changed;
};

}  // namespace brevanth
