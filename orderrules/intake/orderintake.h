// The order intake: one order given as a list of user parameters
// ("sph=-1.25;-1.50", one per line) becomes a filled order input record and
// the order's frame-shape trace, with its products looked up in the
// catalogue.
//
// The intake never stops early: every step runs whatever an earlier one
// found, so the caller gets the last error text, every action code and a
// false result when any step failed. Action codes tell the caller which
// order screens need attention: "1" always, "2" and "8" for the frame, "3"
// a frame not accepted, "4" a lens, "5" a coat, "6" a tint, "7" a UV
// treatment, each failure followed by its message line.
//
// One `tuserparamsintake` serves one call and observes everything it is
// given; the catalogue records it creates are freed with it. What persists
// is what the catalogue loads on first use, the catalogue's log lines, the
// rewritten "Coat" line of the parameter list and, for order type 11, the
// session's trace folder and the trace file written under it.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/delimited.h"
#include "orderrules/input/inputrecord.h"
#include "orderrules/input/orderfieldreads.h"

namespace brevanth {

class tdataobj;
class tradiilist;
class tomafileobj;
class usersessiondefn;
class framedetaildefn;
class frameshapedetaildefn;
class lens_detaildefn;
class treatdetaildefn;

// createfromuserparams: the whole intake. `userlist` gets its "Coat" line
// rewritten; `actionlist` and `errorstr` are cleared first; fields of `inp`
// that no rule touches keep what the caller left in them. `isdecoded`: the
// caller has already percent-decoded the values.
bool createfromuserparams(tdataobj& dataobj, StringList& userlist, StringList& actionlist,
                          tInputdefn& inp, usersessiondefn& usersessiondata,
                          tradiilist& inpshapelist, std::string& errorstr, bool isdecoded);

// The first treatment line (the title line skipped) whose trimmed code or
// description equals `text` ignoring case, decoded into `record`; an empty
// text counts as found without a line. Loads the treatment list when empty.
bool findtreatmentline(tdataobj& dataobj, treatdetaildefn& record, std::string_view text);

// The glazing parameters, "Polish" to "GDepth", by the single read
// (readglazingfields, the bevel's flags read with or without a bevel).
void readglazingparams(const StringList& params, tInputdefn& inp);

// The library fields a catalogue frame line gives beside code, eye and DBL.
void fillfromframe(tInputdefn& inp, const framedetaildefn& frame);

// What the lens step keeps per eye while it runs (index 0 right, 1 left).
struct tintakeeye {
  std::string lenstext, lensdesc, coattext;  // as read
  bool done = false;                         // needs no further lens lookup
  // The lens's allowed AR coat, hard coat, tint and UV lists and its
  // required coat.
  std::string allowedar, allowedhard, allowedtint, alloweduv, reqcoat;
  // The brands of the chosen coat, tint and UV treatments.
  std::string coatbrand, tintbrand, uvbrand;
  std::string distancecode;  // "LensDistance"
};

class tuserparamsintake {
 public:
  tuserparamsintake(tdataobj& dataobj, StringList& userlist, StringList& actionlist,
                    tInputdefn& inp, usersessiondefn& usersessiondata, tradiilist& inpshapelist,
                    std::string& errorstr, bool isdecoded);
  ~tuserparamsintake();
  tuserparamsintake(const tuserparamsintake&) = delete;
  tuserparamsintake& operator=(const tuserparamsintake&) = delete;

  // The sequence of steps; the result.
  bool run();

  // --- reading rules over `userlist` ---
  std::string readparam(std::string_view name) const;
  std::string readsingleparam(std::string_view name) const;
  // Per-eye read, percent-decoded unless `isdecoded` or `decode` is false.
  void readeyeparam(std::string_view name, std::string& right, std::string& left,
                    bool decode = true) const;
  // readeyeparam for the shared groups of per-eye fields.
  teyeread eyeread() const;
  // readsingleparam and readparam for the shared groups of single fields.
  tvalueread singleread() const;
  tvalueread rawread() const;
  // True exactly when the single read gives "1".
  bool readflag(std::string_view name) const;

  // --- the steps of the parameter table ---
  void readcustomer();      // "user" to "OT"
  void readprescription();  // "dia" to "spbase", then the prism clean-up
  void readpdsandheights(); // "pd" to "Corr"
  void readoptions();       // "CM" to "XYZ"
  void readlibraryframe();  // "Libframecode" to "GenFrm"
  void readfrontdata();     // "Notes" to "PrivateData", then the zero axis setting
  // Library-frame outcome into the action list, the error text and result.
  void reportlibraryframe(bool accepted);
  // Each eye's "DOWN", "UP", "IN" and "OUT" prism directions in upper case.
  void normaliseprismdirs();
  void addfreeformparam(std::string_view name);
  // Adds a failure: result false and `errorstr` := text.
  void fail(std::string_view text);

  // --- frame and shape step (orderrules/intake/intakeframes.cpp) ---
  void standardshaperules();  // right after "Shapeno"
  void frametyperules();      // right after "FrameAction"
  // "Radii" and "Tracedata", the shape without a library frame, the radii
  // fallback and the clean-up.
  void traceintake();
  bool findlibraryframe();  // sets `errorstr` to its message when not accepted
  void writeintaketrace(const tomafileobj& record);
  void setbevelflagsfromtrace();

  // --- lens and treatment step (orderrules/intake/intakelenses.cpp) ---
  void lensstep();  // "LQty" to the order type 41 lens fields
  void splitlenscoat(int eye, std::string& coatcode);
  void findorderlenses();
  bool findtreatment(std::string_view code);
  static bool isnonecode(std::string_view code);
  void checklenstreatments();
  std::string checktreatmentallowed(std::string_view allowed, std::string_view code,
                                    std::string_view brand, std::string_view kind) const;
  void applylensdistance(std::string_view code, std::string& sph, std::string& add, int lensform,
                         int eye, std::string& nearpd, std::string& pd);
  void readintermediate(int eye, int& ia, int& ip);
  int findrangedecentration(std::string_view lenscode, int dia, double& Rxstep, int& fitth,
                            int& fittv);
  static std::string calcnearpd(std::string_view pd, int inset);
  void addintakelog(std::string_view text);

  // --- what the intake works on (observed) ---
  tdataobj& dataobj;
  StringList& userlist;
  StringList& actionlist;
  tInputdefn& inp;
  usersessiondefn& usersessiondata;
  tradiilist& inpshapelist;
  std::string& errorstr;
  const bool isdecoded;
  bool result = true;

  // --- working state of one call ---
  std::array<tintakeeye, 2> eyes;
  // Catalogue records, created where the sequence says and freed with the
  // intake.
  std::unique_ptr<framedetaildefn> framedata;
  std::unique_ptr<frameshapedetaildefn> shapedata;
  std::unique_ptr<lens_detaildefn> lensdata;
  std::unique_ptr<treatdetaildefn> treatdata;
  // From the trace record: FTYP, ETYP, _ETYP2 and its DBL.
  std::string traceFTYP, traceETYP, traceETYP2, tracedbl;
  std::string radiistr;    // the order's shape as radii text
  std::string shapenotext; // "Shapeno" as read
  // The shared working texts of the per-eye groups "Htdir"/"OCHtdir",
  // "Lensform"/"LensIndex"/"LensMat" and "IntAdd"/"Intpd".
  std::string htdirr, htdirl, lensformr, lensforml, intr, intl;
};

}  // namespace brevanth
