// Tcalcsi: the surfacing calculation engine for one eye.
//
// One engine holds one eye's job record (rxrec) and works out, from the
// prescription, the lens, the frame shape and any requests, the front curve,
// the centre and edge thicknesses at every point of the shape, the minimum
// uncut size and the back curves. A caller creates one engine per eye, fills
// the inputs (through the setters below or the record's fields), optionally
// loads the base-selection file, a chart and external results, and runs the
// calculation; the results stay in the record.
//
// validateinputs checks the inputs and lists every problem in errorlist;
// SimpleCalculate runs the whole calculation: the optical centre and the
// working prism, the front curve, the thickness passes until the centre
// settles (at most 11), the final edges and, with per-lens settings, the
// knife-edge and oval checks with up to three rounds for a thicker centre.
// Every step logs its decisions in debuglog. The steps are public as well, so
// that they can be run and checked one by one. Inputs stay in the record
// after a calculation; to repeat one, call initrxrec and set the inputs
// again. drawmsu and drawxsection draw the results on a canvas.
//
// The engine owns its shape, lists, base-selection copy and chart; the
// per-lens settings (Durneveldata) belong to the caller, and the engine only
// reads them, except that a job cut from a smaller effective diameter sets
// their FullSizeUncuts. Destroying an engine
// that has a debug folder writes its calculation log there as
// <source or "Last">-calc.log.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/delimited.h"
#include "lenscalc/engine/drawmsusettings.h"
#include "lenscalc/engine/rxrec.h"
#include "platform/canvas.h"

namespace brevanth {

class Chartfiledefn;
class Durnevelcalcdefn;
class tfrontcurvefiledefn;
class tradiilist;

// Calculation options that come with the results: round full-size blanks and
// a stock centre thickness per eye (a text in mm; empty for none).
struct tcalcresultsconfigdefn {
  bool fullsize = false;
  std::string rstockcent, lstockcent;
};

class Tcalcsi {
 public:
  Tcalcsi();
  ~Tcalcsi();
  Tcalcsi(const Tcalcsi&) = delete;
  Tcalcsi& operator=(const Tcalcsi&) = delete;

  Durnevelcalcdefn* Durneveldata = nullptr;  // per-lens settings; not owned
  rxrecdefn rxrec;
  Othereyedefn othereyerec;
  std::unique_ptr<tradiilist> Radiilist;  // the frame shape
  OLDProgdefn oldprogrec;
  double Indexconversion = 0;  // factor of the last standard-index conversion
  double DefAddconstant = 0.7;
  StringList warnlist, errorlist;
  int32_t ShapePoints = 360;
  bool Msucalc = false;  // work out the MSU only
  bool frontcurvefileloaded = false;
  std::unique_ptr<tfrontcurvefiledefn> frontcurvefile;
  bool ExternalCurvesProvided = false, ExternalPrismProvided = false,
       ExternalResultsProvided = false;
  CalcExternalResultsdefn ExternalResultsdata;
  bool MakeCalculation = true;
  bool UsingChart = false;
  std::unique_ptr<Chartfiledefn> Chartfiledata;
  bool RoundBlank = false;
  std::string debugsource;
  StringList debuglog;
  std::string debugfolder;  // empty: no log file
  double rxstep = 0.12;
  std::unique_ptr<tradiilist> CribShape;
  tDrawmsusettings DrawMSUSettings;
  // The polygon a drawing builds, and the area of the last drawing.
  static constexpr int kPolygonPoints = 5001;
  int32_t polygonptr = 0;
  std::array<TPoint, kPolygonPoints> polygonpointarray{};
  TRect rect;
  // Folder of the surface-mesh trace file; empty: "logs" in the files folder.
  std::string meshfolder;

  // --- Checks and the whole calculation ---------------------------------

  // Lists every problem of the inputs in errorlist (translated messages);
  // true when there is none.
  bool validateinputs();
  // Empty after a calculation; with aCheckRanges and failing inputs, the
  // first message (also kept in rxrec.errormessage) and nothing calculated.
  std::string SimpleCalculate(bool aCheckRanges);

  // --- Inputs -----------------------------------------------------------------

  // Clears the job record and sets 360 shape points; the shape stays.
  void initrxrec();
  bool Durneveldatapresent() const { return Durneveldata != nullptr; }
  bool Calculationwanted() const { return MakeCalculation; }
  // 0 when worked to a diameter; else the job's allowance or the default.
  int32_t getsafetyallowance() const;
  // Sphere, cylinder and add to 0.25 D, PDs and height to 0.50 mm.
  void setrxcalculation(int32_t cdia, int32_t ceffdia, int32_t csph, int32_t ccyl, int32_t caxis,
                        int32_t cadd, int32_t cpd, int32_t cht, int32_t chtdircode);
  void setprism(int32_t ccalcprism, int32_t ccalcprismdir, int32_t chprism,
                std::string_view chprismdir, int32_t cvprism, std::string_view cvprismdir);
  // Copies the shape, sets A, B and DBL from their texts (cut to 0.10 mm),
  // fits the shape to A and B and takes its ED; the frame type by name.
  void setframe(std::string_view cframea, std::string_view cframeb, std::string_view cframedbl,
                int32_t cframetypecode, const tradiilist* radlist);
  void setlensdata(int32_t clensform, int32_t clensindex);
  // A front of 0 is stored as -9999 (none).
  void setrequest(int32_t cfront, int32_t ccent, int32_t cedge);
  void setblank(int32_t cblankh, int32_t cblankv);
  void loadradiilist(const StringList* t);
  void loadconfig(const tcalcresultsconfigdefn& aconfig);
  void addlog(std::string_view s);

  // --- Front curve, base-selection file, chart, external results ----------

  void loadfrontcurvefile(std::string_view afilename);
  void loadchart(std::string_view chartfilename);
  void CheckChart();
  void SetChartcalc(std::string_view aChartcode);
  int32_t readcentrefromchart(int32_t adia, int32_t apower);
  void LoadCurvesprovided(int32_t eyecode);
  void LoadPrismprovided(int32_t eyecode);
  void LoadExternalResults(int32_t eyecode);
  // The prescription in plus- and minus-cylinder form and at the standard
  // index (Stdsph, Stdcyl, StdAxis, ProdAxis); for the left eye `axis` is
  // mirrored (180 - axis) while the copies keep the axis as it stood.
  void setprescriptionforms();
  // The front from the per-lens settings, the base-selection file or the
  // default base; moved to a requested front within 4.00 D.
  void findfrontcurve();
  // The pass's start power from the front compensated for the centre thickness.
  void compensatefront();

  // --- Thickness and edges --------------------------------------------------

  // Minimum edge for a power at a point of that diameter and index.
  int32_t findedge(int32_t Power, int32_t Dia, int32_t R) const;
  // The shape's radius at an angle; 0 when there is none.
  int32_t findshaperadius(double angle) const;
  void CheckRing(int32_t ringdia);
  // One thickness pass; the MSU.
  int32_t calcmsu();
  // The thickness pass over every point of the shape.
  void calculatesubs();
  // Edges from the settled centre, thin and thick edge, back curves and the
  // catalogue table.
  void finaliseedges();
  // A synthetic shape of width a, depth b and ED c (whole mm).
  void makeboxshape(int32_t a, int32_t b, int32_t c);
  int32_t curveforsag(int32_t index, int32_t dia, int32_t asph, int32_t sag) const;
  // The add share at an angle of a progressive design.
  int32_t addatangle(int32_t angle, int32_t add) const;
  // The add share at a point moves `f1` and `power`: progressive (x, y from
  // the optical centre), degressive (by angle), executive (below the segment
  // line only; true when it applied).
  void adjustforvari(int32_t add, int32_t x, int32_t y);
  // adjustforvari in its steps: the direction of (x, y) from the design's
  // centre, and the add share in that direction (in the standard index).
  double variangle(int32_t x, int32_t y) const;
  int32_t varishare(int32_t add, double direction) const;
  // The add constant of the progressive table: the per-lens one, else
  // DefAddconstant; 0.7 for 0.
  double addconstant() const;
  void adjustfordegr(int32_t add, double angle);
  bool adjustforexec(int32_t add, int32_t y, int32_t blankv);
  // Fills the progressive add table.
  void initoldprog();

  // The power at a shape point (whole degrees) before any add share:
  // the cylinder at the shape axis plus `base`.
  int32_t poweratangle(int32_t angle, int32_t base) const;

  // --- Prism and decentration ---------------------------------------------

  // Base angles of the in-out and up-down prisms from their words.
  void setprismbases();
  // Frame PD, inset, far and near decentrations and the optical centre's
  // displacement from the box centre (hmove, vmove).
  void calchmovevmove();
  // Prism thinning from the add (executive and progressive lenses).
  void calcprismthin();
  // Segment and optical-centre positions and the prism of decentration.
  void calcdecentprism();
  // The working prism in the standard index and the centre it costs; the
  // left eye's base is mirrored for the passes.
  void calcworkprism();
  void mirrorprismbase();
  // After the final edges: the thinning that best balances top and bottom.
  void findbetterprismthin();

  // --- Knife-edge and oval checks ----------------------------------------

  // With per-lens settings whose blank has a diameter: the knife diameters,
  // the oval or trepan cut and the centre wanted for them (Increaseforknife);
  // `round` counts the driver's rounds from 0, `list` gets the knife log.
  void calcknifeandoval(int32_t round, StringList& list);

  // --- Pictures and meshes ------------------------------------------------

  // The cross-section through the thickest edge, filled grey.
  void drawxsection(TCanvas& t, int imwidth, int imheight);
  // The MSU diagram as DrawMSUSettings asks; the eye comes from the job.
  void drawmsu(TCanvas& t, int imwidth, int imheight, int eyecode);
  void clearpolygon();
  // Points beyond the buffer's 5,001 are dropped.
  void addpolygonpoint(int x, int y);
  // Fills the points added but the last with the colour; the brush returns.
  void fillpolygon(TCanvas& t, TColor colour);
  // Front and back surface meshes (frontxyzdata, backxyzdata); appends the
  // slot trace to xyzdebug.txt in the mesh folder.
  void makewheeldata();
  std::string meshtracefile() const;

 private:
  friend class KnifeOvalCheck;
  friend class SubsPass;
  // The end of a round of the driver: the knife and oval checks (or the
  // chart's figures) and the best prism thinning.
  void finishround(StringList& knifelog, int32_t round);
  // The angle of a point relative to the working prism's apex, and the prism
  // thickness at a point `dia` across whose relative angle has that cosine.
  double prismrelangle(double angle) const;
  int32_t prismat(double relcos, int32_t dia) const;
  // Front sag (f1, lenticular when the job is) and back sag (f2) at a diameter.
  int32_t frontsagat(int32_t dia);
  int32_t backsagat(int32_t dia) const;
  // The add share of the job's lens form at a point; true when one applied.
  bool applyaddshare(int32_t x, int32_t y, double angle);
  int32_t prismsaving() const;
  void writedebuglog();

  // Tells this engine from every other made in the process, so the
  // thickness pass's memory (kept per thread) starts empty for each.
  const uint64_t serial;
};

}  // namespace brevanth
