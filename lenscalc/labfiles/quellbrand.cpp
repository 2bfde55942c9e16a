/*
 * Indexes a surfacing results file by a text key built from each row's prescription, and returns
 * the stored row for a job with the same key. Loading keeps the raw lines and maps each key to a
 * line number, so the lines must not be reordered afterwards. Loader and look-up share makeQBkey2,
 * so any change to the rounding or formatting there applies to both sides at once. The older x
 * methods build a differently shaped key but search the same map.
 */
#include "lenscalc/labfiles/quellbrand.h"

#include "foundation/conversions.h"
#include "foundation/listfiles.h"
#include "foundation/rounding.h"
#include "lenscalc/optics/optics.h"
#include "platform/codepage.h"

namespace brevanth {

bool QBObj::loadfile(std::string_view fname) {
  errorslist.clear();
  QBlist.clear();
  QBnv.clear();
  Titlestr.clear();
  if (!loadlistfromfile(QBlist, fname) || QBlist.empty()) return false;
  QBDelim = 0;
  detectdelimiter(QBlist, QBDelim);

  const std::string first = getlistitem(QBlist, 0);
  Titlestr = sametextignorecase(first.substr(0, 8), "Eyeshape") ? first : getlistitem(QBlist, 1);
  StringList titles;
  splitdelimited(Titlestr, titles, QBDelim);
  FlagMassstr = getlistitembyletters(titles, "CH");
  FlagTempleEdgestr = getlistitembyletters(titles, "CI");
  // These three texts come from the title row, found by their column letters.
  FlagInsideEdgestr = getlistitembyletters(titles, "CJ");

  for (size_t i = 1; i < QBlist.size(); ++i) {
    // One work record serves the whole loop; keydecode clears it first, so no cell carries over
    // from the row before.
    QBdata.keydecode(QBlist[i]);
    const std::string frame = QBdata.framechange();
    if (frame.empty()) continue;
    const std::string key = makeQBkey2(frame, QBdata.Sph, QBdata.Cyl, QBdata.Axis, QBdata.OrdPD,
                                       QBdata.OrdHt, QBdata.OverallAdd);
    // The first row of a key wins. A repeat is reported only when its sphere is numeric, so
    // repeated heading or filler rows pass silently.
    if (QBnv.namepresent(key)) {
      if (isnumericstr(QBdata.Sph)) errorslist.push_back(key);
      continue;
    }
    QBnv.setnamevalue(key, inttostrsafe(static_cast<int32_t>(i)));
  }
  return true;
}

// Normalises before joining, so that equal prescriptions written differently meet in one key.
// Sphere +1.00, cylinder +0.50, axis 10 becomes +1.50, -0.50, 100; axis 93 becomes 95; a PD of
// 64.00 becomes 32.00.
std::string QBObj::makeQBkey2(std::string_view framecode, std::string_view sph,
                              std::string_view cyl, std::string_view axis, std::string_view monopd,
                              std::string_view ordht, std::string_view addstr) {
  int32_t s = strtohundredths(sph), c = strtohundredths(cyl), a = strtointrounded(axis);
  int32_t pd = strtohundredths(monopd);
  if (pd > 4500) pd /= 2;  // a binocular PD given
  if (c > 0) transposecyl(s, c, a, '-');
  a = roundtoint(a / 5.0) * 5;
  return Utf8Left(framecode, 2) + ":" + hundredthstostr(s) + ":" + hundredthstostr(c) + ":" +
         inttostrsafe(a) + ":" + hundredthstostr(pd) + ":" +
         hundredthstostr(strtohundredths(addstr)) + ":" + hundredthstostr(strtohundredths(ordht));
}

// The map holds the line number as text; a value that is not numeric, or has a decimal mark, gives
// an empty row instead of a wrong line.
std::string QBObj::rowofkey(const std::string& key) const {
  const std::string line = QBnv.getvalue(key);
  if (!isnumericstr(line) || line.find_first_of(".,") != std::string::npos) return {};
  return getlistitem(QBlist, strtointsafe(line));
}

std::string QBObj::findQBdata2(std::string_view framecode, std::string_view sph,
                               std::string_view cyl, std::string_view axis, std::string_view monopd,
                               std::string_view ordht, std::string_view addstr) const {
  return rowofkey(makeQBkey2(framecode, sph, cyl, axis, monopd, ordht, addstr));
}

std::string QBObj::xmakeQBkey(std::string_view framecode, std::string_view sph,
                              std::string_view cyl, std::string_view ipd, std::string_view addstr) {
  int32_t pd = strtohundredths(ipd);
  if (pd < 4500) pd *= 2;  // a mono PD given
  pd /= 100;
  // The axis is a placeholder for transposecyl and does not enter the key.
  int32_t s = strtohundredths(sph), c = strtohundredths(cyl), a = 90;
  if (c > 0) transposecyl(s, c, a, '-');
  return Utf8Left(framecode, 2) + ":" + hundredthstostr(s) + ":" + hundredthstostr(c) + ":" +
         inttostrsafe(pd) + ":" + hundredthstostr(strtohundredths(addstr));
}

std::string QBObj::xfindQBdata(std::string_view framecode, std::string_view sph,
                               std::string_view cyl, std::string_view ipd,
                               std::string_view addstr) const {
  std::string pd(ipd);
  const int32_t h = strtohundredths(ipd);
  // Doubles and rounds a mono PD here: 32.40 becomes "65", where xmakeQBkey would cut 64.80 to 64.
  // It then reads 65 as binocular and does not double it again.
  if (h < 5000) pd = inttostrsafe(roundtoint(h * 2 / 100.0));
  return rowofkey(xmakeQBkey(framecode, sph, cyl, pd, addstr));
}

}  // namespace brevanth
