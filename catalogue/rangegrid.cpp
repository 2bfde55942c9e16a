/*
 * Turns range rules into a grid of cells and the grid back into rules. Each rule goes through
 * readrule into rulestodata, which puts it in plus-cylinder form and hands row and column numbers
 * to setelements; columnsofrow gives the shape and setworkdata writes the cell. datatorules goes
 * the other way, clearing a working copy through the same setelements. The semi-finished form
 * shares the cell array but takes its rows from baselist, so setbases has to run before
 * sfrulestodata. highcyl shifts the columns and must be set before rules are applied or cells are
 * looked up.
 */
#include "catalogue/rangegrid.h"

#include <algorithm>
#include <cstdlib>

#include "catalogue/catalogueline.h"
#include "foundation/conversions.h"

namespace brevanth {

namespace {

// Limits in 64 bits before narrowing, so a value outside the int range cannot wrap round into the
// grid.
int clampint(int64_t value, int low, int high) {
  return static_cast<int>(std::clamp<int64_t>(value, low, high));
}

// The columns a rule of `form` sets in its row `row` (before any limiting to
// the grid); false when it sets none there.
bool columnsofrow(char form, int64_t atop, int64_t aleft, int64_t abottom, int64_t aright,
                  int64_t row, int64_t& lo, int64_t& hi) {
  const int64_t d = aright - aleft, k = row - atop;
  switch (form) {
    case 'B':
      if (row < atop || row > abottom) return false;
      lo = aleft, hi = aright;
      break;
    case 'C':
      // With columns 0 to 4 and rows 0 to 10, d is 4: rows 0 to 6 have full width and rows 7 to 10
      // end at columns 3, 2, 1 and 0.
      if (row >= atop && row <= abottom - d) {
        lo = aleft, hi = aright;
      } else if (d >= 1 && row > abottom - d && row <= abottom) {
        // The d rows ending at abottom lose one more column each.
        lo = aleft, hi = aright - (row - (abottom - d));
      } else {
        return false;
      }
      break;
    case '1': case '2': case '3': case '4':
      if (row < atop || row > abottom) return false;
      // Forms 1 and 2 lose a column per row, on the left and on the right; forms 3 and 4 start
      // with one column and gain one per row. For columns 0 to 2, form 1 gives 0-2, 1-2, 2-2 and
      // form 3 gives 0-0, 0-1, 0-2.
      if (form == '1') lo = aleft + k, hi = aright;
      if (form == '2') lo = aleft, hi = aright - k;
      if (form == '3') lo = aleft, hi = aleft + k;
      if (form == '4') lo = aright - k, hi = aright;
      break;
    default:
      return false;
  }
  // Forms 1 and 2 run out of columns when there are more rows than columns. lo and hi are already
  // written by then, so a caller must not use them on false.
  return lo <= hi;
}

// The rules are read as rulestodata reads them: a blank appended, split at
// ":", at least five fields.
bool readrule(const std::string& rule, int& startsph, int& startcyl, int& endsph, int& endcyl,
              char& form) {
  StringList fields;
  splitdelimited(rule + " ", fields, ':');
  if (fields.size() < 5) return false;
  startsph = strtohundredths(fields[0]);
  startcyl = strtohundredths(fields[1]);
  endsph = strtohundredths(fields[2]);
  endcyl = strtohundredths(fields[3]);
  const char32_t first = getfirstchar(fields[4]);
  // A non-ASCII first character becomes '?', which is no form, so the rule sets no cell.
  form = first < 0x80 ? static_cast<char>(first) : '?';
  return true;
}

}  // namespace

rangedefn::rangedefn() { init(); }
rangedefn::~rangedefn() { done(); }

size_t rangedefn::cellindex(int row, int col) {
  // Cells lie row by row: row -120, column 0 is index 0, and row 0, column 0 is 120 * 33 = 3960.
  row = std::clamp(row, kMinRow, kMaxRow);
  col = std::clamp(col, 0, kCols - 1);
  return static_cast<size_t>(row - kMinRow) * kCols + static_cast<size_t>(col);
}

void rangedefn::init() {
  rules.clear();
  valueforrules.clear();
  baselist.clear();
  outofstocks.clear();
  Colorusedlist.clear();
  Colordialist.clear();
  // The texts must exist before setworkdata or SetValueData indexes them.
  ValueData.assign(static_cast<size_t>(kRows) * kCols, std::string());
  gridfixedrows = gridfixedcols = 1;
  minsph = startgridsph = -3000;
  maxsph = endgridsph = 3000;
  startgridcyl = 0;
  endgridcyl = 800;
  CurrentEditbox.clear();
  CurrentEditvalue.clear();
  LastEditKeypress.clear();
  selectmethod = 10;
  cell00.clear();
  usecolorlist = false;
  highcyl = false;
  cleardata();
}

void rangedefn::done() {
  rules.clear();
  valueforrules.clear();
  baselist.clear();
  outofstocks.clear();
  Colorusedlist.clear();
  Colordialist.clear();
  highcyl = false;
}

// Division truncates toward zero, so a power between steps takes the step nearer 0: 112 falls in
// row 4 and -112 in row -4.
int rangedefn::findrowfromsph(int sph) const { return std::clamp(sph / 25, kMinRow, kMaxRow); }

int rangedefn::findcolfromcyl(int cyl) const {
  int col = std::abs(cyl / 25);
  // Column 0 stands for 8.00 here: 9.00 is 36 steps, less 32 gives column 4. Smaller cylinders go
  // negative and are held at column 0.
  if (highcyl) col -= 32;
  return std::clamp(col, 0, kCols - 1);
}

void rangedefn::transposeplus(int& sph, int& cyl) {
  // +1.00 with -0.50 becomes +0.50 with +0.50, the same lens in the notation the grid is stored
  // in.
  if (cyl < 0) transpose(sph, cyl);
}

void rangedefn::transpose(int& sph, int& cyl) {
  sph += cyl;
  cyl = -cyl;
}

void rangedefn::swopover(int& a, int& b) {
  if (b < a) std::swap(a, b);
}

uint8_t rangedefn::finddata(int row, int col) const { return data[cellindex(row, col)]; }
void rangedefn::setdata(int row, int col, uint8_t b) { data[cellindex(row, col)] = b; }
std::string rangedefn::findvaluedata(int row, int col) const { return ValueData[cellindex(row, col)]; }
void rangedefn::SetValueData(int row, int col, std::string_view text) {
  ValueData[cellindex(row, col)] = text;
}

uint8_t rangedefn::findsphcyldata(int sph, int cyl) const {
  transposeplus(sph, cyl);
  return finddata(findrowfromsph(sph), findcolfromcyl(cyl));
}

bool rangedefn::withinsetrange(int sph, int cyl) const {
  transposeplus(sph, cyl);
  const int row = findrowfromsph(sph), col = findcolfromcyl(cyl);
  // The limits form one rectangle round all rules, so an unset cell between two rules still counts
  // as inside.
  return rulesminrowset <= row && row <= rulesmaxrowset && rulesmincolset <= col &&
         col <= rulesmaxcolset;
}

void rangedefn::findfirst(int& sph, int& cyl) const {
  sph = cyl = 0;
  for (int col = 0; col < kCols; ++col)
    for (int row = kMinRow; row <= kMaxRow; ++row)
      if (finddata(row, col) != 0) {
        sph = findsphfromrow(row);
        cyl = findcylfromcol(col);
        return;
      }
}

void rangedefn::findlast(int& sph, int& cyl) const {
  sph = cyl = 0;
  for (int col = kCols - 1; col >= 0; --col)
    for (int row = kMaxRow; row >= kMinRow; --row)
      if (finddata(row, col) != 0) {
        sph = findsphfromrow(row);
        cyl = findcylfromcol(col);
        return;
      }
}

void rangedefn::cleardata() {
  data.fill(0);
  // Minimum above maximum means nothing is set, and lets the first widen replace both. ValueData
  // is not emptied here; that takes clearvaluedata.
  rulesminrowset = rulesmincolset = 9999;
  rulesmaxrowset = rulesmaxcolset = -9999;
}

void rangedefn::clearvaluedata() { std::fill(ValueData.begin(), ValueData.end(), std::string()); }

void rangedefn::clearrules() {
  rules.clear();
  valueforrules.clear();
}

void rangedefn::widen(int top, int left, int bottom, int right) {
  rulesminrowset = std::min(rulesminrowset, top);
  rulesmincolset = std::min(rulesmincolset, left);
  rulesmaxrowset = std::max(rulesmaxrowset, bottom);
  rulesmaxcolset = std::max(rulesmaxcolset, right);
}

void rangedefn::rulestodata(uint8_t b) {
  cleardata();
  for (size_t i = 0; i < rules.size(); ++i) {
    int startsph, startcyl, endsph, endcyl;
    char form;
    if (!readrule(rules[i], startsph, startcyl, endsph, endcyl, form)) continue;
    // Sphere and cylinder are ordered separately and before transposing, the cylinder by magnitude
    // because it may be negative. Spheres -2.00 to 0 at cylinder -1.00 become rows -12 to -4 in
    // column 4.
    if (endsph < startsph) std::swap(startsph, endsph);
    if (std::abs(endcyl) < std::abs(startcyl)) std::swap(startcyl, endcyl);
    transposeplus(startsph, startcyl);
    transposeplus(endsph, endcyl);
    // Rows are not limited yet, because setelements needs the true ends: cutting 31.00 to 30.00
    // here would move the slant of a C rule.
    const int atop = startsph / 25, abottom = endsph / 25;
    const int aleft = highcyl ? findcolfromcyl(startcyl) : std::abs(startcyl) / 25;
    const int aright = highcyl ? findcolfromcyl(endcyl) : std::abs(endcyl) / 25;
    const std::string value = getlistitem(valueforrules, static_cast<int>(i));
    // A rule with an empty value text goes on with the identifier already in defvalueid, such as
    // that of the rule before.
    if (!value.empty()) defvalueid = value;
    setelements(form, atop, aleft, abottom, aright, data, b);
    if (b != 0) widen(atop, aleft, abottom, aright);
  }
}

void rangedefn::setelements(char ruletype, int atop, int aleft, int abottom, int aright,
                            griddata& workdata, uint8_t b) {
  // Rows beyond the grid land on its edge row; there the cells set are the
  // union of those rows' columns. The column ranges of successive rows of
  // every form are nested, so that union is the hull of its two end rows.
  const int64_t d = static_cast<int64_t>(aright) - aleft;
  int64_t first = atop, last = abottom;
  if (ruletype == 'C') {
    // The slant needs d rows ending at abottom, and in a short box it begins above atop: for rows
    // 0 to 2 and d of 4, at row -1.
    if (d >= 1) first = std::min<int64_t>(atop, abottom - d + 1);
    last = std::max<int64_t>(abottom, abottom - d);
  }
  const int toprow = clampint(first, kMinRow, kMaxRow), bottomrow = clampint(last, kMinRow, kMaxRow);
  for (int row = toprow; row <= bottomrow; ++row) {
    // An inner row stands for itself, so from equals to. An edge row also stands for the rule rows
    // beyond it: with rows 118 to 124, grid row 120 covers 120 to 124.
    int64_t from = row == kMinRow ? first : std::max<int64_t>(first, row);
    int64_t to = row == kMaxRow ? last : std::min<int64_t>(last, row);
    if (from > to) continue;
    int64_t lo = 0, hi = -1, lo2 = 0, hi2 = -1;
    const bool a = columnsofrow(ruletype, atop, aleft, abottom, aright, from, lo, hi);
    const bool z = columnsofrow(ruletype, atop, aleft, abottom, aright, to, lo2, hi2);
    if (!a && !z) continue;
    if (!a) lo = lo2, hi = hi2;
    if (a && z) lo = std::min(lo, lo2), hi = std::max(hi, hi2);
    for (int col = clampint(lo, 0, kCols - 1); col <= clampint(hi, 0, kCols - 1); ++col)
      setworkdata(row, col, b, workdata);
  }
}

void rangedefn::setworkdata(int row, int col, uint8_t b, griddata& workdata) {
  const size_t at = cellindex(row, col);
  workdata[at] = b;
  // datatorules depends on this exit: it clears its working copy through here, and the shared
  // texts must not change.
  if (b == 0 || defvalueid.empty()) return;
  std::string& values = ValueData[at];
  if (values.empty()) {
    values = defvalueid;
    return;
  }
  StringList items;
  splitdelimited(values, items, ':');
  // A cell collects identifiers without repeats, ignoring case: "A1" then "B2" gives "A1:B2", and
  // a later "a1" adds nothing.
  if (indexoftextnocase(items, defvalueid) < 0) {
    items.push_back(defvalueid);
    values = joindelimited(items, ':');
  }
}

std::string rangedefn::makerule(int startsph, int endsph, int startcyl, int endcyl,
                                char formcode) const {
  // The parameters are a sphere pair and a cylinder pair, but the text alternates sphere and
  // cylinder. Form 1 with spheres 0 to 1.00 and cylinders 0 to 2.00 gets its end sphere raised to
  // 2.00.
  swopover(startsph, endsph);
  swopover(startcyl, endcyl);
  // A triangle needs as many sphere steps as cylinder steps.
  if (formcode != 'B' && endsph - startsph < endcyl - startcyl)
    endsph = startsph + (endcyl - startcyl);
  return joindelimited({hundredthstofiletext(startsph), hundredthstofiletext(startcyl),
                        hundredthstofiletext(endsph), hundredthstofiletext(endcyl),
                        std::string(1, formcode)},
                       ':');
}

void rangedefn::addrule(int startsph, int endsph, int startcyl, int endcyl, char formcode) {
  rules.push_back(makerule(startsph, endsph, startcyl, endcyl, formcode));
  // This rebuilds the whole grid, so cells changed through setdata and not yet turned into rules
  // are lost.
  rulestodata(1);
}

void rangedefn::datatorules(uint8_t b) {
  // Covered cells are set to 0 in this copy, which is why b cannot be 0; that case returns with
  // the rules intact.
  griddata work = data;
  if (b == 0) return;
  clearrules();
  const auto holds = [&](int row, int from, int to) {
    // Without these bounds cellindex would answer from the edge cell, and a shape would seem to
    // run on past the grid.
    if (from > to || row > kMaxRow || from < 0 || to > kCols - 1) return false;
    for (int col = from; col <= to; ++col)
      if (work[cellindex(row, col)] != b) return false;
    return true;
  };
  // Rows j = 1, 2, ... below `row` that hold b in the columns `span` gives.
  const auto countrows = [&](int row, auto span) {
    int n = 0;
    for (int j = 1;; ++j) {
      const auto [from, to] = span(j);
      if (!holds(row + j, from, to)) return n;
      n = j;
    }
  };
  for (int row = kMinRow; row <= kMaxRow; ++row) {
    for (int col = 0; col < kCols;) {
      if (work[cellindex(row, col)] != b) {
        ++col;
        continue;
      }
      int sc = col, ec = col, sr = row, er = row;
      char shape = 'B';
      while (ec + 1 < kCols && work[cellindex(row, ec + 1)] == b) ++ec;
      while (er < kMaxRow && holds(er + 1, sc, ec)) ++er;
      if (er < kMaxRow) {
        const int d = ec - sc;
        bool chamfer = d >= 1;
        // Below the box, d rows must each hold one column less. Full rows 0 to 6 over columns 0 to
        // 4, then widths 4, 3, 2 and 1, become a C ending at row 10.
        for (int j = 1; chamfer && j <= d; ++j) chamfer = holds(er + j, sc, ec - j);
        if (chamfer) {
          shape = 'C';
          er += d;
        }
      }
      // A lone cell may be the tip of a triangle widening to the right or left. The triangle
      // replaces the column box, and cells it leaves over are taken by later rules.
      if (sc == ec) {
        int n = countrows(sr, [&](int j) { return std::pair(sc, sc + j); });
        if (n >= 1) {
          shape = '3', ec = sc + n, er = sr + n;
        } else if ((n = countrows(sr, [&](int j) { return std::pair(sc - j, sc); })) >= 1) {
          shape = '4', sc = sc - n, er = sr + n;
        }
      } else if (sr == er && shape == 'B') {
        int n = countrows(sr, [&](int j) { return std::pair(sc + j, ec); });
        if (n >= 1) {
          // n + 1 rows make a triangle of n + 1 columns, so the start moves right: a run over
          // columns 0 to 4 with n of 2 keeps columns 2 to 4.
          shape = '1', er = sr + n, sc = ec - n;
        } else if ((n = countrows(sr, [&](int j) { return std::pair(sc, ec - j); })) >= 1) {
          shape = '2', er = sr + n, ec = sc + n;
        }
      }
      rules.push_back(joindelimited({hundredthstofiletext(findsphfromrow(sr)),
                                     hundredthstofiletext(findcylfromcol(sc)),
                                     hundredthstofiletext(findsphfromrow(er)),
                                     hundredthstofiletext(findcylfromcol(ec)),
                                     std::string(1, shape)},
                                    ':'));
      // Clearing with the routine that applies rules removes exactly the cells this rule will set.
      // At least one goes each time, so the loop ends.
      setelements(shape, sr, sc, er, ec, work, 0);
      // The same cell again: a form-1 triangle may start right of it and
      // leave the run's first cells for another rule.
    }
  }
}

void rangedefn::rulesasblocks(StringList* blocklist) const {
  if (blocklist == nullptr) return;
  blocklist->clear();
  const auto block = [blocklist](int s1, int s2, int c1, int c2) {
    blocklist->push_back(hundredthstostrpadded(s1) + hundredthstostrpadded(s2) +
                         hundredthstostrpadded(c1) + hundredthstostrpadded(c2));
  };
  for (const std::string& rule : rules) {
    int s1, c1, s2, c2;
    char form;
    if (!readrule(rule, s1, c1, s2, c2, form)) continue;
    transposeplus(s1, c1);
    transposeplus(s2, c2);
    switch (form) {
      case 'B':
        block(s1, s2, c1, c2);
        break;
      case 'C': {
        // t is the last sphere with the full cylinder range. Spheres 0 to 4.00 with cylinders 0 to
        // 1.00 give t = 3.00, then single spheres 3.25 to 4.00 whose top cylinder falls from 0.75
        // to 0.
        const int t = s2 - (c2 - c1);
        block(s1, t, c1, c2);
        for (int j = 1; c2 - 25 * j >= c1; ++j) block(t + 25 * j, t + 25 * j, c1, c2 - 25 * j);
        break;
      }
      case '1': case '3':
        for (int j = 0; j == 0 || c1 + 25 * j <= c2; ++j) {
          const int s = s1 + 25 * j;
          if (form == '1') block(s, s, c1 + 25 * j, c2);
          else block(s, s, c1, c1 + 25 * j);
        }
        break;
      case '2': case '4':
        for (int j = 0; j == 0 || c2 - 25 * j >= c1; ++j) {
          const int s = s1 + 25 * j;
          if (form == '2') block(s, s, c1, c2 - 25 * j);
          else block(s, s, c2 - 25 * j, c2);
        }
        break;
      default:
        break;
    }
  }
}

// --- semi-finished form ---

std::string rangedefn::makebase(int abase) { return padzeros(hundredthstostr(abase), 5); }

void rangedefn::findbaseeye(std::string_view abaseeye, std::string& base, char& eye) {
  eye = abaseeye.empty() ? '\0' : abaseeye.back();
  base = std::string(abaseeye.substr(0, abaseeye.empty() ? 0 : abaseeye.size() - 1));
}

// The position in baselist is the row number, in rule order and unsorted. makebase gives the
// entries the same text form that later look-ups compare with.
void rangedefn::setbases(const StringList& aruleslist) {
  rules = aruleslist;
  baselist.clear();
  StringList fields;
  for (const std::string& rule : rules) {
    splitdelimited(rule, fields, ':');
    baselist.push_back(makebase(strtohundredths(getlistitem(fields, 0))) + getlistitem(fields, 4));
  }
}

void rangedefn::sfrulestodata(uint8_t b) {
  cleardata();
  StringList fields;
  for (size_t i = 0; i < rules.size(); ++i) {
    splitdelimited(rules[i] + " ", fields, ':');
    if (fields.size() < 5) continue;
    const char32_t eye = getfirstchar(fields[4]);
    const int row = findrowfrombase(strtohundredths(fields[0]), eye < 0x80 ? static_cast<char>(eye) : '?');
    // Additions are not put in order here, and setelements sets nothing when left exceeds right,
    // so a rule must give its lower addition first.
    const int aleft = findcolfromadd(strtohundredths(fields[1]));
    const int aright = findcolfromadd(strtohundredths(fields[3]));
    const std::string value = getlistitem(valueforrules, static_cast<int>(i));
    if (!value.empty()) defvalueid = value;
    setelements('B', row, aleft, row, aright, data, b);
    if (b != 0) widen(row, aleft, row, aright);
  }
}

bool rangedefn::validbase(int base, char aeye) const {
  return indexoftextnocase(baselist, makebase(base) + aeye) >= 0;
}

// An unlisted base gives a negative row, which is a real row of the array but belongs to no base;
// validbase tells the two cases apart.
int rangedefn::findrowfrombase(int base, char aeye) const {
  return std::clamp(indexoftextnocase(baselist, makebase(base) + aeye), kMinRow, kMaxRow);
}

int rangedefn::findbasefromrow(int row, char& aeye) const {
  if (row < 0 || row >= static_cast<int>(baselist.size())) {
    aeye = 'B';
    return -9999;
  }
  std::string base;
  findbaseeye(baselist[static_cast<size_t>(row)], base, aeye);
  return strtohundredths(base);
}

int rangedefn::findcolfromadd(int add) { return std::clamp(std::abs(add / 25), 0, kCols - 1); }

// Takes the first entry, as maxbase takes the last, so these are the extremes only when the rules
// came in ascending order.
int rangedefn::minbase() const {
  char eye;
  return baselist.empty() ? -9999 : findbasefromrow(0, eye);
}

int rangedefn::maxbase() const {
  char eye;
  return baselist.empty() ? -9999 : findbasefromrow(static_cast<int>(baselist.size()) - 1, eye);
}

// Searches only the row of the first listed base. Without a set cell there add stays 0; without
// bases, base is -9999 and the eye 'B'.
void rangedefn::findsffirst(int& base, int& add, char& aeye) const {
  base = findbasefromrow(0, aeye);
  add = 0;
  const int row = findrowfrombase(base, aeye);
  for (int col = 0; col < kCols; ++col) {
    if (finddata(row, col) == 0) continue;
    add = findaddfromcol(col);
    base = findbasefromrow(row, aeye);
    return;
  }
}

}  // namespace brevanth
