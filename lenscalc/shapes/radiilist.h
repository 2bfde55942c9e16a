// tradiilist: one frame shape (the outline of one lens opening) as points in
// polar form, with the box values derived from them.
//
// `radiilist` holds the points; files and callers see them as "radii items"
// of 12 characters (see radiiitems.h), whose text order sorts the points by
// angle, which every sorting operation relies on. `xlist` and `ylist` hold
// the x and y coordinates in the same form. The operations work on the
// points as numbers. Lengths are integer hundredths of a millimetre measured
// from the box centre; angles run anticlockwise from the side of x positive;
// every rounding is to the nearest integer with halves to even.
//
// A value must fit the 5-character field (-9999..99999): the operations that
// store points, x or y values clamp one that does not and set
// `invalidradiifound`, so an item is never longer than 12 characters while
// its angle lies in -99.999..999.999. Points outside 5.00-45.00 mm, or
// steps over 2.00 mm between points added one after another, set the flag
// too (`Zdata` traces: steps over 0.50 mm set `invalidzfound`); the shape is
// still loaded and `goodtrace` turns the flags into a message.
//
// The points are kept in the orientation of the eye that the format text
// `trcfmtstr` names; `swoplistandangle` turns a right shape into a left one.
// Nothing here throws: item access beyond the list gives an empty text or 0.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/delimited.h"
#include "lenscalc/shapes/radiiitems.h"
#include "lenscalc/shapes/shapedrawinfo.h"

namespace brevanth {

class TCanvas;

class tradiilist {
 public:
  // Colours are in the platform's form: 0x00BBGGRR.
  using colour = uint32_t;

  // create: runs init once.
  tradiilist();

  tradiiitems xlist;
  tradiiitems ylist;
  tradiiitems radiilist;
  int32_t a = 0;    // box width A
  int32_t b = 0;    // box depth B
  int32_t dbl = 0;  // distance between lenses
  int32_t ed = 0;   // effective diameter
  int32_t fcirc = 0;    // circumference computed from the points, or as read
  int32_t omacirc = 0;  // the record's CIRC; 0 when none or the points changed since
  int32_t edangle = 0;  // whole degrees
  int32_t longestradius = 0;  // over the first half of the points
  int32_t longestradiusangle = 0;
  int32_t pdoffset = 0;
  int32_t upper = 0;     // extent above the centre
  int32_t lower = 0;     // extent below the centre
  int32_t nasal = 0;     // extent on the side of angle 0
  int32_t temporal = 0;  // extent on the side of angle 180
  int32_t maxradius = 0;
  double maxradiusangle = 0;  // hundredths of a degree, a whole number
  bool checkinggoodtrace = false;
  bool polygondraw = false;
  bool borderdraw = false;
  std::string trcfmtstr;  // the TRCFMT (or ZFMT) value of the trace
  bool smoothingout = false;
  bool drawcentring = false;
  bool drawcross = false;
  int32_t centreadiff = 0;
  int32_t centrebdiff = 0;
  int32_t crossx = 0;
  int32_t crossy = 0;
  std::string framename;
  int32_t framebridge = 0;
  int32_t frameeye = 0;
  int32_t frameqvrtype = 0;
  int32_t frameftyp = 0;
  int32_t frameetyp = 0;
  std::string frametypecode;
  bool multipletrcfmt = false;
  bool multiplezfmt = false;
  bool invalidnumberofpoints = false;
  bool invalidradiifound = false;
  bool invalidzfound = false;
  int32_t maxradiusdiff = 0;
  std::string traceerrormessage;
  StringList drawedgeslist;   // angle:radius:colour
  StringList drawdrilllist;   // the record's DRILL and DRILLE lines
  colour fixedcolor = 0;
  colour shapecolor = 0;
  colour drillcolor = 0;
  char32_t drilleye = U'R';
  bool initrun = false;
  std::string loadedjobnum;
  std::string retracesetting;
  bool Zdata = false;  // values are heights, not radii
  drawinfodefn drawinfo;
  double fixstart = 0;  // fixed sector, degrees
  double fixend = 0;
  int32_t boxhtang = 0;
  std::string errordetail;

  // --- Life cycle ---

  // Once per instance: empty lists, default drawing settings and colours,
  // no frame data, no errors.
  void init();
  // Empties the points, drill and edge lines and the box values; the frame
  // data, format text, flags and drawing settings stay.
  void clear();
  void clearerrors();

  // --- Points ---

  int32_t count() const { return static_cast<int32_t>(radiilist.size()); }
  int32_t readcount() const { return count(); }
  // The x or y value of entry i of xlist or ylist (a valid one).
  int32_t xvalue(size_t i) const { return xlist.items_[i].value; }
  int32_t yvalue(size_t i) const { return ylist.items_[i].value; }
  // The item of an angle and a value; the angle is not normalised and the
  // value is brought into -9999..99999 so the item stays 12 characters.
  static std::string combineangleradius(double angle, int32_t radius);
  // Normalises the angle into 0..under 360, checks the point and appends it.
  void addradiilist(double angle, int32_t radius);
  void addxlist(int32_t xval);
  void addylist(int32_t yval);
  // Characters 1-7 as a number and 8-12 as an integer; 0 when not a number.
  static double extractangle(std::string_view item);
  static int32_t extractradius(std::string_view item);
  std::string radiuselement(int32_t x) const;  // untrimmed
  std::string angleelement(int32_t x) const;   // trimmed
  int32_t extractradiuselement(int32_t x) const;
  double extractangleelement(int32_t x) const;
  // Replaces the points by the list's items, read as numbers and sorted,
  // and makes x and y; nothing when t is null.
  void load(const StringList* t);
  // Replaces the points by t's, sorted, and makes x and y.
  void loadpoints(const tradiilist& t);
  // Point i (a valid one) takes an angle and keeps its value; sortpoints
  // orders the points again.
  void setpointangle(int32_t i, double angle);
  void sortpoints();
  // Sorts the points and rebuilds x and y from them.
  void makexylists();
  // Rebuilds the points from x and y through addradiilist.
  void makeradiilistfromxy();
  // A header and one line per point: index, angle, radius, x, y.
  void datatodebuglist(StringList& dbglist);

  // --- Copying and mirroring ---

  // Points, box sizes, circumferences and fixed sector of t; t's format text
  // only when this one has none; t's drill lines. Nothing when t is null.
  void copyradii(const tradiilist* t);
  // This shape becomes the mirror image of t, its format text naming the other eye.
  void mirrorshape(const tradiilist* t);
  // Mirrors in place (angle a becomes 180 - a).
  void swoplistandangle();

  // --- Format text and fixed sector ---

  bool unevenfmt() const;
  bool binaryformat() const;
  // The trace was taken from a pattern: the source (fifth field) is 'P'.
  bool patterntrace() const;
  bool hasfixedarea() const { return fixend != fixstart; }
  bool infixedarea(double ang) const;

  // Sets traceerrormessage from the flags; true when it stays empty.
  bool goodtrace();

  // --- Measures ---

  // Box, extents, ED, longest and largest radius from the points.
  void findabed();
  void findcirc();
  // omacirc when set, else the computed circumference.
  int32_t circ();
  int32_t findradiusforangle(double angle) const;
  // Minimum uncut diameter that covers the shape grown by `allow` from a
  // centre moved by (hdec, vdec).
  int32_t calcmsu(int32_t allow, int32_t hdec, int32_t vdec) const;
  // A height measured from the shape's lower edge (code 3) or its top edge
  // (code 4) at the fitting point's x, corrected in 0.50 mm steps to a height
  // above the lower box line; other codes, an empty shape or no edge found
  // between 260 and 330 degrees give ht back.
  int32_t calcboxht(int32_t ht, int32_t pd, int32_t framepd, int32_t htdircode);
  // Rounded distance from (x, y) to the nearest point; 999999 when none.
  int32_t findnearest(double angle, int32_t x, int32_t y) const;
  // The box centre lies within 0.10 mm of the origin (false before findabed).
  bool centred() const;
  // Eight characteristic points: radii in millimetres and their angles.
  void find8pts(StringList& L8list, StringList& A8list);

  // --- Resampling and reshaping ---

  // Resamples to n evenly spaced points. Nothing for an empty shape or n < 1.
  void convertshape(int32_t pointsintarget);
  // Keeps the largest radius of each of n angular bins. Nothing when empty or n < 1.
  void reduceshape(int32_t pointsintarget);
  // Same number of points, evenly spaced; the format text says so.
  bool converttoeven();
  // Removes points where a traced outline runs backwards or off its tangent.
  void smoothout();
  void centreshape();
  void rotateshape(double angle);
  void adjustshape(int32_t xdiff, int32_t ydiff);
  void adjustshapebyquadrant(int32_t nasaldiff, int32_t tempdiff, int32_t upperdiff,
                             int32_t lowerdiff);
  int32_t adjustcirc(int32_t xdiff);
  void amendshape(int32_t newa, int32_t newb);
  void explode(int32_t delta);
  // The circle of radius ed cut by the box of half sizes a and b.
  void makeabed(int32_t a, int32_t b, int32_t ed, int32_t dbl, int32_t npoints);
  void calcuncutdiashape(int32_t basedia, int32_t safetyallowance, int32_t hfitt,
                         int32_t vfitt);
  void calcuncutdiashapev2(int32_t basedia, int32_t safetyallowance, int32_t hfitt,
                           int32_t vfitt, int32_t& pd, int32_t& ht, int32_t& htdir,
                           int32_t& dbl);

  // --- Radii strings ---

  // Radii at even angles joined by ";", or (delta mode, first radius above
  // 5.00 mm) the first radius followed by each signed step.
  std::string makeradiistr(bool DeltaMode);
  void loadfromradiistr(std::string_view s);
  // "nnnn," and one byte per further point of 1024: the step plus 127.
  std::string makejtsradiistr();

  // --- Traces in VCA records (tracerecords.cpp) ---
  //
  // A tag list holds format records (TRCFMT, or ZFMT for heights) each
  // followed by its data records (R and A, or Z and ZA) in the coded form the
  // format names (tracecoding.h); binary values are carried as the characters
  // of their byte codes. Reading fills the right and left shapes given (a
  // null one is made for the reading and dropped), and this shape with the
  // right trace, or the mirror image of the left one when the right is
  // incomplete. Suspect data is loaded and flagged, never refused: a point
  // count other than declared sets `invalidnumberofpoints` with
  // `errordetail`, a second format record for an eye `multipletrcfmt`.

  // trcfmt true reads TRCFMT, R and A; false ZFMT, Z and ZA. True when this
  // shape ends with a point.
  bool extractradiilistfromomalist2(const StringList& omalist, tradiilist* rightlist,
                                    tradiilist* leftlist, bool trcfmt);
  bool extractradiilistfromomalist(const StringList& omalist, bool trcfmt);
  // The record file's traces; false when it cannot be read (dbl is then 0).
  bool extractradiilistfromomafile(std::string_view datafilename, bool trcfmt);
  // As above into right and left shapes, then the frame data of the record.
  bool extractradiilistfromomafile2(std::string_view datafilename, tradiilist* r, tradiilist* l,
                                    bool trcfmt);
  // The whole angle lines (A or ZA) of each eye; false when none, or when one
  // comes before any format line.
  bool extractanglelistfromomalist2(const StringList& omalist, StringList& rightlist,
                                    StringList& leftlist, bool trcfmt);
  // FRAM, BRGSIZ, EYESIZ, FTYP, ETYP and _FTYPECODE into the frame fields.
  void extractframedata(const StringList& omalist);

  // Replaces the trace records of the tag list by the shapes of more than 10
  // points: the format line, the data lines (binary for a binary format of
  // even points, ASCII otherwise) and, for radii, the box, circumference and
  // DBL lines. Always true.
  bool passradiilisttoomalist2(StringList& omalist, tradiilist* rightlist, tradiilist* leftlist,
                               bool trcfmt);
  // R (or Z) lines of at most 10 values, and A (or ZA) lines of the angles in
  // hundredths for an uneven trace. False only when no list is given.
  bool makeasciiradiilist(StringList* datalist, bool trcfmt);
  // "R=" (or "Z=") and the escaped binary bytes of the radii, as bytes.
  bool makebinaryradiilist(std::string& datastr, bool trcfmt);
  // converttoeven, then makeasciiradiilist.
  bool makeevenradiilist(StringList* datalist, bool trcfmt);
  // A set format text takes the point count and mode '3' (binary) or '1'.
  void changetrcfmt(int32_t npoints, bool binary);

  // --- Drawing (shapedrawing.cpp) ---
  //
  // 80.00 mm of shape span the smaller side of the rectangle; eye code 1
  // mirrors x. The outline is filled (polygondraw) or drawn as lines, then the
  // fitting cross and segment mark, the centring cross, the edge marks (line
  // mode only), the drill holes of drawdrilllist for drilleye and, with
  // ShowText, the size label "A x B".

  void drawshaperel(TCanvas& t, int pleft, int ptop, int imwidth, int imheight, uint8_t eyecode,
                    bool ShowText);
  void drawshape(TCanvas& t, int imwidth, int imheight, uint8_t eyecode, bool ShowText);
  // Appends an edge mark: angle (two decimals), radius and colour joined by ":".
  bool adddrawedgedata(double angle, int32_t radius, int32_t acolour);
  // The shape without text as a JPEG file (its folder made when missing).
  // When the save fails and an entry of that name is in the way, the picture
  // goes to a name of its own in the same folder (platform/ownfile.h:
  // "__TMP" and the time, hhmmsszzzz, then the process and a count, ".jpg")
  // and the name is changed to it; otherwise it is tried once more.
  bool makejpeg(int imwidth, int imheight, uint8_t eyecode, std::string& jpegfilename);
  bool saveasjpeg(int imwidth, int imheight, uint8_t eyecode, const std::string& jpegfilename,
                  bool ShowText);
  bool saveaspng(int imwidth, int imheight, uint8_t eyecode, const std::string& pngfilename,
                 bool ShowText);

 private:
  using radiipoint = tradiiitems::item;
  std::vector<radiipoint>& points() { return radiilist.items_; }
  const std::vector<radiipoint>& points() const { return radiilist.items_; }
  // The value text of point i, trimmed.
  std::string valueword(size_t i) const;
  int32_t mina = 0;
  int32_t maxa = 0;
  int32_t minb = 0;
  int32_t maxb = 0;
  int32_t lastradiusadded = -1;

  // The value brought into the item's field; a value that did not fit sets invalidradiifound.
  int32_t fitfield(int64_t value);
  static double torad(double degrees);
  // The angle brought into 0..under 360.
  static double into360(double angle);
  // Whether heading h runs along the outline at a point of that angle.
  static bool tangential(double h, double angle);
  // Sets entry i of xlist or ylist to its angle text with a new value, clamped.
  void setxyvalue(tradiiitems& list, size_t i, int64_t value) {
    tradiiitems::setvalue(list.items_[i], fitfield(value));
  }
};

}  // namespace brevanth
