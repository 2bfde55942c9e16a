/*
 * Reads a table of centre thicknesses and curves into sorted key=value lists, then answers
 * look-ups by power and diameter from hash maps over those lists. Loading must come first, since
 * it builds both the lists and the maps; changing a list afterwards makes the stored line numbers
 * stale. The public look-ups all go through findfromchart, which yields a line of the centres
 * list, and curves are reached from that line by its key.
 */
#include "lenscalc/labfiles/chartfile.h"

#include "foundation/conversions.h"
#include "foundation/namevaluelist.h"
#include "foundation/rounding.h"
#include "foundation/textfiles.h"

namespace brevanth {

void Chartfiledefn::loadfromfile(std::string_view afilename) {
  powers.clear();
  diameters.clear();
  centres.clear();
  curves.clear();
  index_.clear();
  curveindex_.clear();
  StringList lines;
  loadlistfromfile(lines, afilename);
  if (lines.size() <= 5) return;
  StringList cells;
  splitdelimited(lines[0], cells, ',');
  // Header order matters until the rows are read, because cells are matched to diameters by
  // position; the list is sorted only afterwards.
  diameters.assign(cells.begin() + (cells.empty() ? 0 : 1), cells.end());
  for (size_t n = 1; n < lines.size(); ++n) {
    splitdelimited(lines[n], cells, ',');
    if (cells.empty() || !isnumericstr(cells[0]) || cells.size() < diameters.size()) continue;
    const std::string power = hundredthstostr(strtohundredths(cells[0]));
    powers.push_back(power);
    for (size_t i = 0; i < diameters.size(); ++i) {
      // A row one cell short still passes the test above, so its last diameter has to be read as
      // empty.
      const std::string cell = i + 1 < cells.size() ? cells[i + 1] : std::string();
      if (cell.empty()) continue;
      const size_t bar = cell.find('|');
      // Power 1.25 at diameter 70 gives the key "1.2570"; findfromchart must build its key the
      // same way.
      const std::string key = power + diameters[i];
      centres.push_back(key + "=" + cell.substr(0, bar));
      curves.push_back(key + "=" + (bar == std::string::npos ? std::string() : cell.substr(bar + 1)));
    }
  }
  sortlinesnocase(powers);
  sortlinesnocase(diameters);
  sortlinesnocase(centres);
  sortlinesnocase(curves);
  // The maps hold line numbers, so they are built after the sorts. With a repeated key, emplace
  // keeps the first sorted line.
  for (size_t i = 0; i < centres.size(); ++i)
    index_.emplace(getnamepart(centres[i]), static_cast<int>(i));
  for (size_t i = 0; i < curves.size(); ++i)
    curveindex_.emplace(getnamepart(curves[i]), static_cast<int>(i));
}

int Chartfiledefn::findfromchart(int32_t apower, int32_t adia) const {
  // A power of 130 becomes 5.2, then 5, then 125.
  const int32_t b0 = roundtoint(apower / 25.0) * 25;
  int32_t b = b0;
  // Accepts whole or hundredths of a millimetre: 70 and 7000 both give 70, and a fraction is cut
  // off.
  int32_t d = adia > 100 ? adia / 100 : adia;
  int tries = 0;
  for (;;) {
    const auto it = index_.find(hundredthstostr(b) + std::to_string(d));
    if (it != index_.end()) return it->second;
    if (++tries > 10) {
      b += 25;
      tries = 0;
      if (b - b0 > 200) return -1;
    } else {
      ++d;
    }
  }
}

int32_t Chartfiledefn::findcentrefromchart(int32_t apower, int32_t adia) const {
  const int i = findfromchart(apower, adia);
  return i < 0 ? -9999 : strtohundredths(getvaluepart(centres[i]));
}

// The two lists are sorted separately, so the same line number can belong to different keys; the
// curve is therefore found by the key of the centre line.
int32_t Chartfiledefn::curveofentry(int centreline) const {
  const auto it = curveindex_.find(getnamepart(centres[centreline]));
  return it == curveindex_.end() ? -9999 : strtohundredths(getvaluepart(curves[it->second]));
}

int32_t Chartfiledefn::findcurvefromchart(int32_t apower, int32_t adia) const {
  const int i = findfromchart(apower, adia);
  return i < 0 ? -9999 : curveofentry(i);
}

int32_t Chartfiledefn::findcentreandcurvefromchart(int32_t apower, int32_t adia, int32_t& centre,
                                                   int32_t& curve) const {
  centre = 0;
  curve = -9999;
  const int i = findfromchart(apower, adia);
  if (i >= 0) {
    centre = strtohundredths(getvaluepart(centres[i]));
    curve = curveofentry(i);
  }
  return curve;
}

}  // namespace brevanth
