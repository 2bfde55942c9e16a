/*
 * Holds, orders, converts and mirrors the points of a shape. addradiilist appends one point,
 * checking it against the point added before. load and loadpoints replace the whole list, sort it
 * and rebuild xlist and ylist, so that entry i of all three lists belongs to the same point.
 * Adding, turning or mirroring points leaves the coordinate lists as they were until makexylists
 * runs. Suspect data is kept; the flags it raises stay set until clearerrors, and goodtrace turns
 * them into a message.
 */
#include "lenscalc/shapes/radiilist.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "foundation/conversions.h"
#include "foundation/qvrlib.h"
#include "foundation/rounding.h"
#include "lenscalc/optics/degreetrig.h"
#include "lenscalc/optics/optics.h"
#include "lenscalc/shapes/traceformat.h"

namespace brevanth {

namespace {

constexpr int32_t kMinValue = -9999;  // the widest values a 5-character field holds
constexpr int32_t kMaxValue = 99999;

constexpr tradiilist::colour kLime = 0x0000FF00;
constexpr tradiilist::colour kShapeFill = 209 | (208 << 8) | (225 << 16);
constexpr tradiilist::colour kBlack = 0;

ttrcfmtsetting decoded(const std::string& trcfmtstr) {
  ttrcfmtsetting fmt;
  fmt.decodetrcfmtstr(trcfmtstr);
  return fmt;
}

// The eye letter of a format text swapped: the first "R;" (or a final R)
// becomes L, else the first "L;" (or a final L) becomes R.
std::string swapeye(std::string text) {
  const auto swapat = [&](char from, char to) {
    const size_t pos = text.find(std::string{from, ';'});
    if (pos != std::string::npos) {
      text[pos] = to;
      return true;
    }
    if (!text.empty() && text.back() == from) {
      text.back() = to;
      return true;
    }
    return false;
  };
  // L is tried only when no R was found; a second swap after a successful one could turn the new L
  // straight back into R.
  if (!swapat('R', 'L')) swapat('L', 'R');
  return text;
}

}  // namespace

tradiilist::tradiilist() {
  initrun = false;
  init();
  initrun = true;
}

void tradiilist::init() {
  // After the first run this returns at once, so init cannot reset a shape in use; clear and
  // clearerrors do that.
  if (initrun) return;
  initrun = true;
  radiilist.items_.clear();
  xlist.items_.clear();
  ylist.items_.clear();
  clear();
  polygondraw = true;
  borderdraw = true;
  checkinggoodtrace = false;
  drawcross = false;
  smoothingout = false;
  framename.clear();
  framebridge = frameeye = frameqvrtype = frameftyp = frameetyp = 0;
  clearerrors();
  traceerrormessage.clear();
  drawedgeslist.clear();
  drawdrilllist.clear();
  fixedcolor = kLime;
  shapecolor = kShapeFill;
  drillcolor = kBlack;
  drilleye = U'R';
  Zdata = false;
  drawinfo.hasdata = false;
}

void tradiilist::clear() {
  radiilist.items_.clear();
  xlist.items_.clear();
  ylist.items_.clear();
  drawdrilllist.clear();
  drawedgeslist.clear();
  a = b = mina = maxa = minb = maxb = dbl = ed = fcirc = omacirc = 0;
  longestradius = longestradiusangle = 0;
  lastradiusadded = -1;
}

void tradiilist::clearerrors() {
  multipletrcfmt = multiplezfmt = invalidradiifound = invalidzfound = false;
  invalidnumberofpoints = false;
  errordetail.clear();
  maxradiusdiff = 0;
}

// --- Points ---

std::string tradiilist::combineangleradius(double angle, int32_t radius) {
  if (radius < kMinValue) radius = kMinValue;
  if (radius > kMaxValue) radius = kMaxValue;
  return tradiiitems::angletext(angle) + tradiiitems::valuetext(radius);
}

double tradiilist::torad(double degrees) { return degrees * kDegree; }

double tradiilist::into360(double angle) {
  // Already in range, as fmod would leave it.
  if (angle >= 0 && angle < 360) return angle;
  // fmod, not repeated subtraction: a huge angle must not loop for ever.
  angle = std::fmod(angle, 360.0);
  if (angle < 0) angle += 360;
  // A tiny negative remainder such as -1e-20 plus 360 rounds to exactly 360, which is outside the
  // range, so it becomes 0.
  return angle >= 360 ? 0 : angle;
}

// Clamps and flags in one step: 100000 comes back as 99999 and -10000 as -9999, both with
// invalidradiifound set. The flag is never lowered here.
int32_t tradiilist::fitfield(int64_t value) {
  if (value >= kMinValue && value <= kMaxValue) return static_cast<int32_t>(value);
  invalidradiifound = true;
  return value < kMinValue ? kMinValue : kMaxValue;
}

// The point is appended whatever the checks find, at the end of the list and not in angle order.
// After 2345, a radius of 2600 is a step of 255: it sets invalidradiifound and raises
// maxradiusdiff to at least 255.
void tradiilist::addradiilist(double angle, int32_t radius) {
  if (!std::isfinite(angle)) {
    angle = 0;
    invalidradiifound = true;
  }
  angle = into360(angle);
  // The first point has no neighbour, so a value left over from an earlier filling must not be
  // compared with it.
  if (radiilist.empty()) lastradiusadded = 0;
  if (!Zdata && (radius < 500 || radius > 4500)) invalidradiifound = true;
  const int32_t value = fitfield(radius);
  // Zero or below counts as no earlier point, so a stored height of 0 or less also skips the step
  // check for the point after it.
  if (lastradiusadded > 0) {
    const int64_t step = std::llabs(static_cast<int64_t>(value) - lastradiusadded);
    if (Zdata) {
      if (step > 50) invalidzfound = true;
    } else if (step > 200) {
      invalidradiifound = true;
    }
    if (step > maxradiusdiff) maxradiusdiff = static_cast<int32_t>(step);
  }
  lastradiusadded = value;
  points().push_back(tradiiitems::make(angle, value));
}

// A coordinate added on its own has a blank angle text and its value unaligned.
void tradiilist::addxlist(int32_t xval) {
  xlist.items_.push_back(tradiiitems::fromtext("       " + inttostrsafe(fitfield(xval))));
}

void tradiilist::addylist(int32_t yval) {
  ylist.items_.push_back(tradiiitems::fromtext("       " + inttostrsafe(fitfield(yval))));
}

double tradiilist::extractangle(std::string_view item) { return tradiiitems::readangle(item); }

int32_t tradiilist::extractradius(std::string_view item) { return tradiiitems::readvalue(item); }

std::string tradiilist::radiuselement(int32_t x) const {
  if (x < 0 || x >= count()) return {};
  const radiipoint& p = points()[static_cast<size_t>(x)];
  if (p.text.empty()) return tradiiitems::valuetext(p.value);
  // substr throws when its start lies past the end, so a kept text with no value characters gives
  // an empty string instead.
  return p.text.size() > 7 ? p.text.substr(7, 5) : std::string();
}

std::string tradiilist::valueword(size_t i) const {
  const radiipoint& p = points()[i];
  return p.text.empty() ? std::to_string(p.value) : trimstr(radiuselement(static_cast<int32_t>(i)));
}

std::string tradiilist::angleelement(int32_t x) const {
  if (x < 0 || x >= count()) return {};
  // The view points into a temporary string that lives only to the end of this statement; keeping
  // the view in a variable would leave it dangling.
  return trimstr(std::string_view(tradiiitems::itemtext(points()[static_cast<size_t>(x)])).substr(0, 7));
}

int32_t tradiilist::extractradiuselement(int32_t x) const {
  if (x < 0 || x >= count()) return 0;
  return points()[static_cast<size_t>(x)].value;
}

double tradiilist::extractangleelement(int32_t x) const {
  if (x < 0 || x >= count()) return 0;
  return points()[static_cast<size_t>(x)].angle;
}

// Orders by item text, which equals angle order because the angles are right-aligned: " 90.000"
// sorts before "100.000", a space being lower than a digit. Points with the same angle text are
// ordered by their value text.
void tradiilist::sortpoints() {
  std::vector<radiipoint>& items = points();
  if (!std::is_sorted(items.begin(), items.end(), tradiiitems::before))
    std::sort(items.begin(), items.end(), tradiiitems::before);
}

void tradiilist::setpointangle(int32_t i, double angle) {
  radiipoint& p = points()[static_cast<size_t>(i)];
  p = tradiiitems::make(angle, p.value);
}

// Items bypass the range and step checks of addradiilist; the only flag this can raise comes from
// a coordinate that does not fit its field.
void tradiilist::load(const StringList* t) {
  if (!t) return;
  std::vector<radiipoint> items;
  items.reserve(t->size());
  for (const std::string& item : *t) items.push_back(tradiiitems::fromtext(item));
  points() = std::move(items);
  makexylists();
}

void tradiilist::loadpoints(const tradiilist& t) {
  // A shape given itself skips the copy but is still sorted and gets new coordinates.
  if (&t != this) radiilist = t.radiilist;
  makexylists();
}

void tradiilist::makexylists() {
  sortpoints();
  const std::vector<radiipoint>& ps = points();
  std::vector<radiipoint>& xs = xlist.items_;
  std::vector<radiipoint>& ys = ylist.items_;
  // Emptying before resizing gives blank entries. With resize alone, an entry could keep an old
  // text, since the number branch below sets only angle and value.
  xs.clear();
  ys.clear();
  xs.resize(ps.size());
  ys.resize(ps.size());
  // x and y take their point's angle text; a point read as numbers has no
  // text of its own to copy.
  for (size_t i = 0; i < ps.size(); ++i) {
    const radiipoint& p = ps[i];
    // A point of 2000 at 120 degrees gives x -1000 and y 1732. A value that fits can still give a
    // coordinate that does not: 99999 at 180 degrees gives x -99999, clamped to -9999 and flagged.
    const int32_t x = fitfield(roundtoint(degcos(p.angle) * p.value));
    const int32_t y = fitfield(roundtoint(degsin(p.angle) * p.value));
    if (p.text.empty()) {
      xs[i].angle = ys[i].angle = p.angle;
      xs[i].value = x;
      ys[i].value = y;
    } else {
      xs[i] = p;
      tradiiitems::setvalue(xs[i], x);
      ys[i] = p;
      tradiiitems::setvalue(ys[i], y);
    }
  }
}

void tradiilist::makeradiilistfromxy() {
  points().clear();
  for (size_t i = 0; i < xlist.size(); ++i) {
    const int32_t x = xvalue(i);
    const int32_t y = i < ylist.size() ? yvalue(i) : 0;
    // The products are taken in double because 99999 squared overflows 32 bits. For x 300 and y
    // 400 the radius is 500.
    const double r = std::sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y);
    addradiilist(xytoangle(x, y), roundtoint(r));
  }
}

void tradiilist::datatodebuglist(StringList& dbglist) {
  dbglist.clear();
  // Writing the list therefore changes the shape: its points are sorted and its coordinates
  // replaced.
  makexylists();
  const char sep = qvrlib().listseparatorchar;
  for (size_t i = 0; i < points().size(); ++i) {
    std::string line = inttostrsafe(static_cast<int32_t>(i));
    const radiipoint& p = points()[i];
    for (double v : {p.angle, double(p.value), double(xvalue(i)), double(yvalue(i))}) {
      line += sep;
      line += floattostr2dp(v);
    }
    dbglist.push_back(std::move(line));
  }
  // The header goes in last, so a shape without points gives an empty list.
  if (!dbglist.empty()) {
    dbglist.insert(dbglist.begin(), fmt::format("Number{0}Angle{0}Radius{0}X{0}Y", sep));
  }
}

// --- Copying and mirroring ---

void tradiilist::copyradii(const tradiilist* t) {
  if (!t) return;
  loadpoints(*t);
  dbl = t->dbl;
  a = t->a;
  b = t->b;
  upper = t->upper;
  lower = t->lower;
  nasal = t->nasal;
  temporal = t->temporal;
  fcirc = t->fcirc;
  omacirc = t->omacirc;
  fixstart = t->fixstart;
  fixend = t->fixend;
  if (trcfmtstr.empty()) trcfmtstr = t->trcfmtstr;
  drawdrilllist = t->drawdrilllist;
}

void tradiilist::swoplistandangle() {
  if (unevenfmt()) {
    for (radiipoint& p : points()) {
      // 30 becomes 150, and 200 gives -20, which is brought to 340. This reverses the order of the
      // points, hence the sort afterwards.
      double angle = 180 - p.angle;
      if (angle < 0) angle += 360;
      p = tradiiitems::make(angle, p.value);
    }
    sortpoints();
    return;
  }
  // Each point keeps its angle text and takes the value of its mirror point.
  const std::vector<radiipoint> old = points();
  const size_t n = old.size();
  const size_t h = n / 2;
  for (size_t i = 0; i < n; ++i) {
    radiipoint& p = points()[i];
    // Index form of 180 minus the angle, for sorted points evenly spaced from 0 and even in
    // number. With 8 points h is 4: point 1 (45 degrees) takes from 3 (135), point 5 (225) from 7
    // (315), and 6 (270) from itself. Reading from the copy matters, as points already passed hold
    // new values.
    const radiipoint& from = old[i <= h ? h - i : h + n - i];
    if (p.text.empty() && from.text.empty()) {
      p.value = from.value;
    } else {
      // When either point has its own text the swap is made on characters, so a value that is not
      // a number moves across as it was read.
      const std::string angletext = tradiiitems::itemtext(p).substr(0, 7);
      const std::string fromtext = tradiiitems::itemtext(from);
      p = tradiiitems::fromtext(angletext + (fromtext.size() > 7 ? fromtext.substr(7, 5) : std::string()));
    }
  }
}

void tradiilist::mirrorshape(const tradiilist* t) {
  if (!t) return;
  copyradii(t);
  swoplistandangle();
  // copyradii keeps a format text already set here, so t's text is taken explicitly, with the eye
  // changed.
  trcfmtstr = swapeye(t->trcfmtstr);
  omacirc = t->omacirc;
  fcirc = t->fcirc;
}

// --- Format text and fixed sector ---

bool tradiilist::unevenfmt() const {
  return !trcfmtstr.empty() && decoded(trcfmtstr).spacing == U'U';
}

bool tradiilist::binaryformat() const {
  // Every mode but '1' counts as binary, while an empty format text does not.
  return !trcfmtstr.empty() && decoded(trcfmtstr).trcfmtmode != U'1';
}

bool tradiilist::patterntrace() const {
  return !trcfmtstr.empty() && decoded(trcfmtstr).source == U'P';
}

bool tradiilist::infixedarea(double ang) const {
  // Both ends belong to the sector. One that crosses 0, such as 350 to 10, takes the second test
  // and holds 355 and 5. With both ends at 0 the angle 0 still matches, so hasfixedarea must be
  // asked first.
  if (fixend >= fixstart) return ang >= fixstart && ang <= fixend;
  return ang >= fixstart || ang <= fixend;
}

// Each later test overwrites the message before it, so with several flags set only the last is
// reported, Z data ahead of radii.
bool tradiilist::goodtrace() {
  traceerrormessage.clear();
  if (multipletrcfmt || multiplezfmt) traceerrormessage = "Multiple radii formats";
  if (invalidnumberofpoints) traceerrormessage = "Invalid number of points";
  if (invalidradiifound) traceerrormessage = "Suspect radii found in the trace";
  if (invalidzfound) traceerrormessage = "Suspect Z data found in the trace";
  return traceerrormessage.empty();
}

}  // namespace brevanth
