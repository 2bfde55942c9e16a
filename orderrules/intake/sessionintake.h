// The order session's own intake: its parameter list (Usersessiondata->
// UserParams) fills the session's order record, products looked up in the
// catalogue, with flags telling the order screens what was not found or is
// not allowed on its lens.
//
// One `tsessionintake` serves one call of tQVRDatadefn::extractuserparams
// and holds that call's working values; it never fails: unknown codes stay
// in the order as given and clear their flag.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "orderrules/input/orderfieldreads.h"
#include "orderrules/session/intaketrace.h"
#include "orderrules/session/qvrdatadefn.h"

namespace brevanth {

// The caller's lens texts and the flags it gets back.
struct tsessionintakeresult {
  bool rlensfound = false, llensfound = false;
  bool framefound = false;  // left as given when no library frame is looked up
  bool validcoat = true, validtint = true, validuv = true;
  std::string userrlenscode, userllenscode, userrlensdescrip, userllensdescrip;
};

class tsessionintake {
 public:
  tsessionintake(tQVRDatadefn& session, tsessionintakeresult& out, int IWWidth, int IWHeight);
  void run();

  // Per eye (0 right, 1 left): treatment texts as read and what the
  // look-ups found.
  struct eyetexts {
    std::string coat, coatdesc, tint, tintdesc, uv, uvdesc;
    std::string coattype, coatbrand, tintbrand, uvbrand;
    std::string allowedar, allowedhard, allowedtint, alloweduv;
  };

 private:
  // Readers over the parameter list.
  std::string raw(std::string_view name) const;
  std::string single(std::string_view name) const;
  void eye(std::string_view name, std::string& right, std::string& left) const;
  teyeread eyeread() const;
  bool flag(std::string_view name) const;
  std::string whole(std::string_view name) const;
  // The trimmed plain value.
  std::string plain(std::string_view name) const;
  // One of the readers above for the shared groups of single fields.
  tvalueread reads(std::string (tsessionintake::*read)(std::string_view) const) const;
  // Treatment style: right;left, not decoded; gives the combined value.
  std::string treatment(std::string_view name, std::string& right, std::string& left) const;

  void readorder();
  void readprescription();
  void readheights();
  void readoptions();
  void lefttorightreference();
  void readshape();
  void readtraces();
  void readlenses();       // lens texts, coat texts and the lens look-up
  void findlenses();
  void readtreatments();   // tint and UV texts, look-ups, allowed check
  void lookuptreatments();
  void checkallowed();
  void readlast();
  void findranges();

  tQVRDatadefn& s;
  tInputdefn& inp;
  tsessionintakeresult& out;
  const int IWWidth, IWHeight;
  tintaketrace trace;
  int ordertype = 0;
  bool traceexpected = false;
  std::string htdirr, htdirl;
  std::array<eyetexts, 2> eyes;
  std::string combinedcoat, combinedtintdesc, combineduvdesc;
};

}  // namespace brevanth
