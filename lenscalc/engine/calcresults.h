// tcalcresults and teyeCalcresults: the results of a pair of calculations.
//
// A tcalcresults owns both eyes' results, the two engines and the two per-lens
// settings objects (each absent until a caller makes one), the configuration
// and the left eye's own shape. An eye's results hold the figures a caller
// shows or stores, as texts and numbers, and two pictures (the MSU diagram and
// the cross-section) with the JPEG file names they are saved to.
//
// copyfrom takes the figures of a finished calculation from its engine; the
// save operations draw a picture at its size and write it as a JPEG file. A
// picture that cannot be drawn or written empties its file name and the
// caller is told (false, with the reason).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "lenscalc/engine/calcengine.h"
#include "lenscalc/engine/rxrec.h"

namespace brevanth {

class Durnevelcalcdefn;
class TBitmapImage;
class tradiilist;

class teyeCalcresults {
 public:
  teyeCalcresults();
  ~teyeCalcresults();
  teyeCalcresults(const teyeCalcresults&) = delete;
  teyeCalcresults& operator=(const teyeCalcresults&) = delete;

  std::string errorstr, warnstr;
  std::string centstr;
  std::string thinstr, thickstr;
  std::string thinanglestr, thickanglestr;
  std::string msustr;
  std::unique_ptr<TBitmapImage> msuimage, xsectimage;
  std::string msuimagefilename, xsectimagefilename;
  std::string SFInvencode, SFManufname, SFLensname, SFManufcode;
  int32_t nominal = 0;
  int32_t actual = 0;
  int32_t effactual = 0;
  int32_t blankdia = 0;
  int32_t curve1 = 0, curve2 = 0;
  int32_t knifesat = 0;
  int32_t zerosat = 0;
  int32_t stdcyldiff = 0;
  int32_t BlankHpos = 0, BlankVpos = 0;
  int32_t ProductionAxis = 0;
  int32_t WorkedInset = 0;
  int32_t Vmove = 0, Hmove = 0;
  int32_t sgocin = 0, sgocup = 0;
  int32_t PD = 0;
  int32_t WorkPrism = 0, WorkPrismAngle = 0;
  int32_t HCLOC = 0;       // optical centre height
  int32_t OCAboveseg = 0;  // optical centre above the segment top
  int32_t SuggDecbyPrism = 0, SuggPrismthin = 0;
  int32_t Ringdia = 0, Ringht = 0, Ringsubs = 0;
  std::string Ringname, Ringseq;
  char Ringtype = 0;
  std::string SFInventorycode;
  int32_t Reqx = 0, Reqy = 0;
  int32_t CalcAllowance = 0;
  int32_t LongShapeRadius = 0;
  int32_t LongShapeAngle = 0;
  Catresultsdefn CatResults;
  bool Decentredinthedesign = false;
  int32_t DesignMSU = 0;
  Resultsdefn MSUResults;
  int32_t CribAxis = 0;

  // A new white picture of that size (at least 1 x 1) and its file name.
  void setmsuimage(void* sender, int pwidth, int pheight, const std::string& pfilename);
  void setxsectimage(void* sender, int pwidth, int pheight, const std::string& pfilename);
  void freeimages();
  // Empties the eight texts from errorstr to msustr and the blank's names,
  // zeroes the curves, positions, prism and knife figures and CatResults;
  // everything else keeps its value.
  void clear();

  // The figures of a calculation that ended without errors. Without per-lens
  // settings the nominal curve is the one used and the blank is the nominal
  // diameter. The optical centre height is OCpos and its height above the
  // segment top OCpos - segtoppos.
  void copyfrom(const Tcalcsi& calc);
  // Draws the picture with the engine and saves it as JPEG under its file
  // name; false (file name emptied, reason in `error`) when there is no
  // picture or it cannot be drawn or written.
  bool savemsuimage(Tcalcsi& calc, std::string* error = nullptr);
  bool savexsectimage(Tcalcsi& calc, std::string* error = nullptr);
};

class tcalcresults {
 public:
  // init: both eyes' results and the configuration; nothing else yet.
  tcalcresults();
  // done: the pictures, the eyes, the engines (which write their logs), the
  // settings, the configuration and the left shape, in this order.
  ~tcalcresults();
  tcalcresults(const tcalcresults&) = delete;
  tcalcresults& operator=(const tcalcresults&) = delete;

  std::unique_ptr<teyeCalcresults> righteye, lefteye;
  std::unique_ptr<Durnevelcalcdefn> rightDurneveldata, leftDurneveldata;
  std::unique_ptr<Tcalcsi> rightcalc, leftcalc;
  std::unique_ptr<tcalcresultsconfigdefn> configsettings;
  std::string X3DName;
  bool MSUShow = false;
  bool MSUShowEdges = false;
  bool WorkedtoDia = false;
  std::unique_ptr<tradiilist> leftradiilist;
};

}  // namespace brevanth
