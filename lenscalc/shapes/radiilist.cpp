#include "lenscalc/shapes/radiilist.h"

#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "foundation/conversions.h"
#include "foundation/namevaluelist.h"
#include "foundation/qvrlib.h"
#include "foundation/rounding.h"
#include "lenscalc/optics/optics.h"
#include "lenscalc/shapes/traceformat.h"

namespace brevanth {

namespace {

constexpr int32_t kMinValue = -9999;  // the widest values a 5-character field holds
constexpr int32_t kMaxValue = 99999;

constexpr tradiilist::colour kLime = 0x0000FF00;
constexpr tradiilist::colour kShapeFill = 209 | (208 << 8) | (225 << 16);
constexpr tradiilist::colour kBlack = 0;

std::string valuetext(int32_t value) { return fmt::format("{:>5}", value); }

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
  if (initrun) return;
  initrun = true;
  radiilist.clear();
  xlist.clear();
  ylist.clear();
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
  radiilist.clear();
  xlist.clear();
  ylist.clear();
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
  if (!std::isfinite(angle) || angle == 0) angle = 0;  // no "-0.000", no "nan"
  if (radius < kMinValue) radius = kMinValue;
  if (radius > kMaxValue) radius = kMaxValue;
  return fmt::format("{:7.3f}", angle) + valuetext(radius);
}

double tradiilist::torad(double degrees) { return degrees * kDegree; }

double tradiilist::into360(double angle) {
  // fmod, not repeated subtraction: a huge angle must not loop for ever.
  angle = std::fmod(angle, 360.0);
  if (angle < 0) angle += 360;
  return angle >= 360 ? 0 : angle;
}

int32_t tradiilist::fitfield(int64_t value) {
  if (value >= kMinValue && value <= kMaxValue) return static_cast<int32_t>(value);
  invalidradiifound = true;
  return value < kMinValue ? kMinValue : kMaxValue;
}

std::string tradiilist::itemwithvalue(std::string_view item, int64_t value) {
  std::string text(item.substr(0, 7));
  if (text.size() < 7) text.insert(0, 7 - text.size(), ' ');
  return text + valuetext(fitfield(value));
}

void tradiilist::addradiilist(double angle, int32_t radius) {
  if (!std::isfinite(angle)) {
    angle = 0;
    invalidradiifound = true;
  }
  angle = into360(angle);
  if (radiilist.empty()) lastradiusadded = 0;
  if (!Zdata && (radius < 500 || radius > 4500)) invalidradiifound = true;
  const int32_t value = fitfield(radius);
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
  radiilist.push_back(combineangleradius(angle, value));
}

void tradiilist::addxlist(int32_t xval) { xlist.push_back("       " + inttostrsafe(fitfield(xval))); }

void tradiilist::addylist(int32_t yval) { ylist.push_back("       " + inttostrsafe(fitfield(yval))); }

double tradiilist::extractangle(std::string_view item) {
  const std::string_view text = item.substr(0, 7);
  // The items this class writes ("  0.000", "-12.5") are read directly: the
  // digits as one integer divided by a power of ten is the same correctly
  // rounded double the general conversion gives. Anything else goes there.
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  const bool negative = i < text.size() && text[i] == '-';
  if (negative) ++i;
  int64_t digits = 0;
  int ndigits = 0;
  int decimals = -1;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digits = digits * 10 + (c - '0');
      ++ndigits;
      if (decimals >= 0) ++decimals;
    } else if (c == '.' && decimals < 0) {
      decimals = 0;
    } else {
      return strtofloatsafe(text);
    }
  }
  if (ndigits == 0) return strtofloatsafe(text);
  static constexpr double kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
  const double value = static_cast<double>(digits) / kPowers[decimals < 0 ? 0 : decimals];
  return negative ? -value : value;
}

int32_t tradiilist::extractradius(std::string_view item) {
  if (item.size() <= 7) return 0;
  return strtointsafe(item.substr(7, 5));
}

std::string tradiilist::radiuselement(int32_t x) const {
  if (x < 0 || x >= count()) return {};
  const std::string& item = radiilist[static_cast<size_t>(x)];
  return item.size() > 7 ? item.substr(7, 5) : std::string();
}

std::string tradiilist::angleelement(int32_t x) const {
  if (x < 0 || x >= count()) return {};
  return trimstr(std::string_view(radiilist[static_cast<size_t>(x)]).substr(0, 7));
}

int32_t tradiilist::extractradiuselement(int32_t x) const {
  if (x < 0 || x >= count()) return 0;
  return extractradius(radiilist[static_cast<size_t>(x)]);
}

double tradiilist::extractangleelement(int32_t x) const {
  if (x < 0 || x >= count()) return 0;
  return extractangle(radiilist[static_cast<size_t>(x)]);
}

void tradiilist::sortitems() { sortlinesnocase(radiilist); }

void tradiilist::load(const StringList* t) {
  if (!t) return;
  if (t != &radiilist) radiilist = *t;
  sortitems();
  makexylists();
}

void tradiilist::makexylists() {
  sortitems();
  xlist.clear();
  ylist.clear();
  xlist.reserve(radiilist.size());
  ylist.reserve(radiilist.size());
  for (const std::string& item : radiilist) {
    const double angle = torad(extractangle(item));
    const int32_t radius = extractradius(item);
    xlist.push_back(itemwithvalue(item, roundtoint(std::cos(angle) * radius)));
    ylist.push_back(itemwithvalue(item, roundtoint(std::sin(angle) * radius)));
  }
}

void tradiilist::makeradiilistfromxy() {
  radiilist.clear();
  for (size_t i = 0; i < xlist.size(); ++i) {
    const int32_t x = extractradius(xlist[i]);
    const int32_t y = i < ylist.size() ? extractradius(ylist[i]) : 0;
    const double r = std::sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y);
    addradiilist(xytoangle(x, y), roundtoint(r));
  }
}

void tradiilist::datatodebuglist(StringList& dbglist) {
  dbglist.clear();
  makexylists();
  const char sep = qvrlib().listseparatorchar;
  for (size_t i = 0; i < radiilist.size(); ++i) {
    std::string line = inttostrsafe(static_cast<int32_t>(i));
    for (double v : {extractangle(radiilist[i]), double(extractradius(radiilist[i])),
                     double(extractradius(xlist[i])), double(extractradius(ylist[i]))}) {
      line += sep;
      line += floattostr2dp(v);
    }
    dbglist.push_back(std::move(line));
  }
  if (!dbglist.empty()) {
    dbglist.insert(dbglist.begin(), fmt::format("Number{0}Angle{0}Radius{0}X{0}Y", sep));
  }
}

// --- Copying and mirroring ---

void tradiilist::copyradii(const tradiilist* t) {
  if (!t) return;
  load(&t->radiilist);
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
    for (std::string& item : radiilist) {
      double angle = 180 - extractangle(item);
      if (angle < 0) angle += 360;
      item = combineangleradius(angle, extractradius(item));
    }
    sortitems();
    return;
  }
  const StringList old = radiilist;
  const size_t n = old.size();
  const size_t h = n / 2;
  for (size_t i = 0; i < n; ++i) {
    const std::string& from = old[i <= h ? h - i : h + n - i];
    std::string angletext = old[i].substr(0, 7);
    radiilist[i] = angletext + (from.size() > 7 ? from.substr(7, 5) : std::string());
  }
}

void tradiilist::mirrorshape(const tradiilist* t) {
  if (!t) return;
  copyradii(t);
  swoplistandangle();
  trcfmtstr = swapeye(t->trcfmtstr);
  omacirc = t->omacirc;
  fcirc = t->fcirc;
}

// --- Format text and fixed sector ---

bool tradiilist::unevenfmt() const {
  return !trcfmtstr.empty() && decoded(trcfmtstr).spacing == U'U';
}

bool tradiilist::binaryformat() const {
  return !trcfmtstr.empty() && decoded(trcfmtstr).trcfmtmode != U'1';
}

bool tradiilist::patterntrace() const {
  return !trcfmtstr.empty() && decoded(trcfmtstr).source == U'P';
}

bool tradiilist::infixedarea(double ang) const {
  if (fixend >= fixstart) return ang >= fixstart && ang <= fixend;
  return ang >= fixstart || ang <= fixend;
}

bool tradiilist::goodtrace() {
  traceerrormessage.clear();
  if (multipletrcfmt || multiplezfmt) traceerrormessage = "Multiple radii formats";
  if (invalidnumberofpoints) traceerrormessage = "Invalid number of points";
  if (invalidradiifound) traceerrormessage = "Suspect radii found in the trace";
  if (invalidzfound) traceerrormessage = "Suspect Z data found in the trace";
  return traceerrormessage.empty();
}

}  // namespace brevanth
