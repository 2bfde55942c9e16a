// rangedefn: showing the grid on a string grid for an editing screen, the
// selection of cells and the colour legend of diameters.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "catalogue/rangegrid.h"
#include "foundation/conversions.h"
#include "platform/stringgrid.h"

namespace brevanth {

namespace {

// Negative, so it cannot equal an RGB value; newcolor answers such a palette entry with
// kSpareColour.
constexpr int kNoColour = -1;
// Colour 87CEEB for a legend entry the palette has no colour for.
constexpr int kSpareColour = 0x87CEEB;

// The legend palette in RGB; two entries are left empty.
constexpr std::array<int, 57> kPalette = {
    0xDEB887, 0x5F9EA0, 0x7FFF00, 0xD2691E, 0xFF7F50, 0x6495ED, 0xDC143C, 0x00FFFF, 0xFF0000,
    0xB8860B, 0xA9A9A9, 0x006400, 0xBDB76B, 0x8B008B, 0x556B2F, 0xFF8C00, 0x9932CC, 0x8B0000,
    0xE9967A, 0x8FBC8F, 0x483D8B, 0x2F4F4F, 0x00CED1, 0x9400D3, 0xFF1493, 0x00BFFF, 0x696969,
    0x1E90FF, 0xB22222, 0x228B22, 0xFF00FF, 0xFFD700, 0xDAA520, 0xADFF2F, 0xFF69B4, 0xCD5C5C,
    0x4B0082, 0xF0E68C, 0x7CFC00, 0xADD8E6, 0xF08080, 0x90EE90, 0xFFB6C1, 0xFFA07A, 0x20B2AA,
    0x778899, 0x32CD32, kNoColour, 0x800000, 0x66CDAA, 0xBA55D3, 0x9370DB, 0x3CB371, 0x7B68EE,
    kNoColour, 0x48D1CC, 0xC71585};

// The platform's colour value (blue, green, red from the high byte down).
int tcolor(int rgb) { return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF); }

}  // namespace

// Counts 0.25 D steps from the end of the window shown at the top. With a window of -30.00 to
// +30.00 and one fixed row, -29.50 is row 3, or +29.50 when reversed. Nothing is limited, so a
// sphere outside the window can give a row the screen lacks.
int rangedefn::findgridrowfromsph(int sph) const {
  return gridfixedrows + (reverserows ? endgridsph - sph : sph - startgridsph) / 25;
}

int rangedefn::findgridsphfromrow(int row) const {
  const int steps = (row - gridfixedrows) * 25;
  return reverserows ? endgridsph - steps : startgridsph + steps;
}

// Only the magnitude counts, so both notations share a column; findgridcylfromcol puts the sign
// back from minuscyl.
int rangedefn::findgridcolfromcyl(int cyl) const {
  return gridfixedcols + (std::abs(cyl) - startgridcyl) / 25;
}

int rangedefn::findgridcylfromcol(int col) const {
  const int cyl = (col - gridfixedcols) * 25 + startgridcyl;
  return minuscyl ? -cyl : cyl;
}

void rangedefn::findgridrowcolfromsphcyl(int sph, int cyl, int& row, int& col) const {
  // The screen row depends on the notation shown. With minus cylinders on screen, +1.00 with +0.50
  // is looked up as +1.50 with -0.50, two rows away from the sphere given.
  if ((minuscyl && cyl > 0) || (!minuscyl && cyl < 0)) transpose(sph, cyl);
  row = findgridrowfromsph(sph);
  col = findgridcolfromcyl(cyl);
}

// Counts from addition 0 and not from startgridadd, which is why drawsetsfgrid sizes the screen by
// the column of the last addition.
int rangedefn::findgridcolfromadd(int add) const { return add / 25 + gridfixedcols; }

int rangedefn::findgridaddfromcol(int col) const { return (col - gridfixedcols) * 25 + startgridcyl; }

int rangedefn::findgridrowfrombase(int base, char eye) const {
  const int at = indexoftextnocase(baselist, makebase(base) + eye);
  // -1 marks an unlisted base; setsffocus relies on it to refuse the move.
  if (at < 0) return -1;
  return gridfixedrows + (reverserows ? static_cast<int>(baselist.size()) - 1 - at : at);
}

int rangedefn::findgridbasefromrow(int row, char& eye) const {
  return findbasefromrow(row - gridfixedrows, eye);
}

void rangedefn::findgridrowcolfrombaseadd(int base, char eye, int add, int& row, int& col) const {
  row = findgridrowfrombase(base, eye);
  col = findgridcolfromadd(add);
}

void rangedefn::drawpartgrid(TStringGrid& g, int startsph, int endsph, int startcyl,
                             int endcyl) const {
  swopover(startsph, endsph);
  swopover(startcyl, endcyl);
  for (int sph = startsph; sph <= endsph; sph += 25) {
    for (int cyl = startcyl; cyl <= endcyl; cyl += 25) {
      // The cylinder limits are magnitudes, and the sign is added for the notation on screen. With
      // minus cylinders, 2.00 with 0.50 is drawn in the row of 2.00, while findsphcyldata
      // transposes it and reads the cell of +1.50 with +0.50. Where that sphere falls below
      // -30.00, the edge row answers.
      const int shown = minuscyl ? -cyl : cyl;
      int row, col;
      findgridrowcolfromsphcyl(sph, shown, row, col);
      g.SetCell(col, row, std::to_string(findsphcyldata(sph, shown)));
    }
  }
}

void rangedefn::drawgrid(TStringGrid& g, bool areversesph, bool aminuscyl) {
  // Both flags must be set before any heading or cell is drawn, since the coordinate methods read
  // them.
  reverserows = areversesph;
  minuscyl = aminuscyl;
  // One heading column plus 33 cylinder columns, and below one heading row plus 241 sphere rows;
  // this matches the single fixed row and column that init sets.
  g.SetColCount(34);
  g.SetRowCount(242);
  g.FixedCols = gridfixedcols;
  g.FixedRows = gridfixedrows;
  g.DefaultColWidth = 10;
  g.DefaultRowHeight = 16;
  g.SetColWidth(0, 30);
  g.SetRowHeight(0, 20);
  for (int col = gridfixedcols; col < g.ColCount(); ++col)
    g.SetCell(col, 0, hundredthstostr(findgridcylfromcol(col)));
  for (int row = gridfixedrows; row < g.RowCount(); ++row)
    g.SetCell(0, row, hundredthstostr(findgridsphfromrow(row)));
  drawpartgrid(g, startgridsph, endgridsph, startgridcyl, endgridcyl);
}

void rangedefn::drawsetgrid(TStringGrid& g, bool areversesph, bool aminuscyl) {
  reverserows = areversesph;
  minuscyl = aminuscyl;
  // Without any set cell the whole grid is shown.
  const bool anyset = rulesminrowset <= rulesmaxrowset && rulesmincolset <= rulesmaxcolset;
  const int lowrow = anyset ? rulesminrowset : kMinRow, highrow = anyset ? rulesmaxrowset : kMaxRow;
  // widen records columns as the rules gave them, possibly past the grid, so they are brought back
  // into range here. The order is kept, so highcol is never below lowcol.
  const int lowcol = anyset ? std::clamp(rulesmincolset, 0, kCols - 1) : 0;
  const int highcol = anyset ? std::clamp(rulesmaxcolset, 0, kCols - 1) : kCols - 1;
  // Four rows of margin, 1.00 D, are shown beyond the set range on either side, as far as the grid
  // reaches.
  startgridsph = std::max(findsphfromrow(lowrow) - 100, -3000);
  endgridsph = findsphfromrow(highrow) + 100;
  // In minus notation a cell appears at sphere plus cylinder, so the window has to reach higher.
  // With a top sphere of 2.00 and a top cylinder of 3.00 it ends at 2.00 + 1.00 + 3.00 = 6.00.
  if (aminuscyl) endgridsph += findcylfromcol(highcol);
  endgridsph = std::min(endgridsph, 3000);
  startgridcyl = findcylfromcol(lowcol);
  endgridcyl = findcylfromcol(highcol);
  // The selection methods skip spheres outside minsph and maxsph, so drawing this window also
  // limits what can be edited.
  minsph = startgridsph;
  maxsph = endgridsph;

  const int cols = (endgridcyl - startgridcyl) / 25 + 1;
  const int rows = (endgridsph - startgridsph) / 25 + 1;
  g.FixedCols = gridfixedcols;
  g.FixedRows = gridfixedrows;
  g.SetColCount(gridfixedcols + cols);
  g.SetRowCount(gridfixedrows + rows);
  // cols is at least 1, so the division holds. The space beside the heading column is shared out,
  // then kept between 10 and 50: 660 wide with a heading of 60 and 33 columns gives 18.
  const int width = (g.Width - g.ColWidth(0)) / cols;
  g.DefaultColWidth = std::clamp(width, 10, 50);
  for (int col = gridfixedcols; col < g.ColCount(); ++col) {
    g.SetColWidth(col, g.DefaultColWidth);
    g.SetCell(col, 0, hundredthstostr(findgridcylfromcol(col)));
  }
  for (int row = gridfixedrows; row < g.RowCount(); ++row)
    g.SetCell(0, row, hundredthstostr(findgridsphfromrow(row)));
  drawpartgrid(g, startgridsph, endgridsph, startgridcyl, endgridcyl);
}

void rangedefn::drawpartsfgrid(TStringGrid& g, int startadd, int endadd) const {
  swopover(startadd, endadd);
  for (int i = 0; i < static_cast<int>(baselist.size()); ++i) {
    char eye;
    const int base = findbasefromrow(i, eye);
    // The data row is the list position i, while the screen row goes through findgridrowfrombase,
    // which turns the order round for reverserows.
    const int row = findgridrowfrombase(base, eye);
    for (int add = startadd; add <= endadd; add += 25)
      g.SetCell(findgridcolfromadd(add), row, std::to_string(finddata(i, findcolfromadd(add))));
  }
}

void rangedefn::drawsetsfgrid(TStringGrid& g, bool areverserows) {
  reverserows = areverserows;
  // Only the columns are narrowed to the set range; each listed base keeps its row whether or not
  // anything is set in it.
  const bool anyset = rulesmincolset <= rulesmaxcolset;
  startgridadd = findaddfromcol(anyset ? std::clamp(rulesmincolset, 0, kCols - 1) : 0);
  endgridadd = findaddfromcol(anyset ? std::clamp(rulesmaxcolset, 0, kCols - 1) : kCols - 1);
  startgridbase = minbase();
  endgridbase = maxbase();
  g.FixedCols = gridfixedcols;
  g.FixedRows = gridfixedrows;
  g.SetColCount(findgridcolfromadd(endgridadd) + 1);
  g.SetRowCount(gridfixedrows + static_cast<int>(baselist.size()));
  for (int add = startgridadd; add <= endgridadd; add += 25)
    g.SetCell(findgridcolfromadd(add), 0, hundredthstostr(add));
  for (int i = 0; i < static_cast<int>(baselist.size()); ++i) {
    char eye;
    const int base = findbasefromrow(i, eye);
    g.SetCell(0, findgridrowfrombase(base, eye), baselist[static_cast<size_t>(i)]);
  }
  drawpartsfgrid(g, startgridadd, endgridadd);
}

// Takes nothing from the screen grid: the rules come from data, so edits must already be there
// through setdata or the selection methods. Cells with a value other than 1 get no rule.
void rangedefn::readgrid(TStringGrid&) { datatorules(1); }

void rangedefn::setfocus(TStringGrid& g, bool& movingfocusflag, int sph, int cyl) const {
  // Raised before Col and Row are assigned, so code that runs on the move can recognise it. It
  // stays true after a successful move and is lowered here only when the cell does not exist.
  movingfocusflag = true;
  int row, col;
  findgridrowcolfromsphcyl(sph, cyl, row, col);
  // A cell the grid does not have cannot take the focus.
  if (row < 0 || row >= g.RowCount() || col < 0 || col >= g.ColCount()) {
    movingfocusflag = false;
    return;
  }
  g.Col = col;
  g.Row = row;
}

void rangedefn::setsffocus(TStringGrid& g, bool& movingfocusflag, int base, int add,
                           char eye) const {
  movingfocusflag = true;
  int row, col;
  findgridrowcolfrombaseadd(base, eye, add, row, col);
  // Also catches an unlisted base, whose row is -1.
  if (row < 0 || row >= g.RowCount() || col < 0 || col >= g.ColCount()) {
    movingfocusflag = false;
    return;
  }
  g.Col = col;
  g.Row = row;
}

namespace {

// Calls `oncell(row, col)` for every prescription of the window in 0.25 D
// steps (both pairs put in order first) whose plus-cylinder sphere lies in
// the grid's editable sphere window.
template <class Oncell>
void eachselectedcell(const rangedefn& g, int startsph, int endsph, int startcyl, int endcyl,
                      Oncell oncell) {
  rangedefn::swopover(startsph, endsph);
  rangedefn::swopover(startcyl, endcyl);
  for (int sph = startsph; sph <= endsph; sph += 25) {
    for (int cyl = startcyl; cyl <= endcyl; cyl += 25) {
      // Works on copies, because transposing changes both values and the loop counters must stay
      // as they are.
      int s = sph, c = cyl;
      rangedefn::transposeplus(s, c);
      // Tested after transposing, on the sphere that is stored: -30.00 with -0.50 becomes -30.50
      // and is skipped. Without the test findrowfromsph would hold it at the edge row and a
      // different lens would be changed.
      if (s < g.minsph || s > g.maxsph) continue;
      oncell(g.findrowfromsph(s), g.findcolfromcyl(c));
    }
  }
}

}  // namespace

void rangedefn::setselection(int startsph, int endsph, int startcyl, int endcyl) {
  eachselectedcell(*this, startsph, endsph, startcyl, endcyl, [this](int row, int col) {
    // Any nonzero value toggles to 0, and toggling again writes 1, not the earlier value. Only
    // data changes; the rules follow when readgrid or datatorules is called.
    if (selectmethod == 10) setdata(row, col, finddata(row, col) == 0 ? 1 : 0);
    if (selectmethod == 20) setdata(row, col, 1);
    if (selectmethod == 30) setdata(row, col, 0);
  });
}

// Sets or clears regardless of selectmethod, under the same sphere window as setselection.
void rangedefn::markselection(int startsph, int endsph, int startcyl, int endcyl, bool tobeset) {
  eachselectedcell(*this, startsph, endsph, startcyl, endcyl,
                   [this, tobeset](int row, int col) { setdata(row, col, tobeset ? 1 : 0); });
}

bool rangedefn::colorassigned(int acolor, std::string& assigneddia) const {
  // Colorusedlist holds colours as decimal text, and the same position in Colordialist holds the
  // diameter. When the colour is not listed, assigneddia keeps what the caller had in it.
  const int at = indexoftextnocase(Colorusedlist, std::to_string(acolor));
  if (at < 0) return false;
  assigneddia = getlistitem(Colordialist, at);
  return true;
}

int rangedefn::newcolor(std::string_view text) const {
  static constexpr std::array<std::pair<const char*, int>, 7> kFixed = {{{"55", 0x808080},
                                                                        {"60", 0x4169E1},
                                                                        {"65", 0xFFFF00},
                                                                        {"70", 0x008000},
                                                                        {"72", 0x191970},
                                                                        {"75", 0xFF0000},
                                                                        {"80", 0x808000}}};
  for (const auto& [dia, rgb] : kFixed)
    if (text == dia) return tcolor(rgb);
  // The palette position is the number of legend entries so far, fixed colours included: after
  // "55" and "65", a "68" takes entry 2. Position 47 or 54, or a legend of 57 entries or more,
  // gives the spare colour.
  const size_t n = Colorusedlist.size();
  if (n < kPalette.size() && kPalette[n] != kNoColour) return tcolor(kPalette[n]);
  return tcolor(kSpareColour);
}

int rangedefn::assignnextcolor(int currcolor, std::string_view adia) {
  const std::string current = std::to_string(currcolor);
  for (size_t i = 0; i < Colorusedlist.size(); ++i) {
    const std::string dia = getlistitem(Colordialist, static_cast<int>(i));
    if (dia == adia) return currcolor;
    if (Colorusedlist[i] != current) continue;
    // Drawn over a colour of another diameter: the pair gets its own colour.
    const std::string both = dia + "/" + std::string(adia);
    // An overlap already in the legend keeps its colour. The text depends on drawing order, so
    // "65/70" and "70/65" are separate entries.
    const int at = indexoftextnocase(Colordialist, both);
    if (at >= 0) return strtointsafe(Colorusedlist[static_cast<size_t>(at)]);
    // The colour has to be chosen before the entry is added, because newcolor counts the list.
    const int colour = newcolor(both);
    // Both lists grow together; look-ups pair them by position, so adding to one alone would shift
    // the legend.
    Colorusedlist.push_back(std::to_string(colour));
    Colordialist.push_back(both);
    return colour;
  }
  // Reached when neither the diameter nor the current colour is in the legend, as with the first
  // diameter drawn.
  const int colour = newcolor(adia);
  Colorusedlist.push_back(std::to_string(colour));
  Colordialist.emplace_back(adia);
  return colour;
}

}  // namespace brevanth
