/*
 * Reads and writes price lines and edits the price matrix they carry. The grid text holds a sphere
 * list and a cylinder list, and the price text holds one row per sphere with one price per
 * cylinder, so a position in the lists is also a position in the matrix. Edits split these texts,
 * change them and join them again. A sphere and cylinder must be in the grid, where updategrid
 * puts them, before updateprice can place a price for them.
 */
#include "catalogue/pricerecord.h"

#include <algorithm>
#include <cstdlib>

#include "catalogue/catalogueline.h"
#include "foundation/conversions.h"
#include "foundation/rounding.h"

namespace brevanth {
namespace {

constexpr const char* kTitles[] = {"Pricelist",  "Product",    "Size",    "Dateid",
                                   "Date range", "Grid",       "Price",   "Discount",
                                   "Min.Pow.",   "Max.Pow.",   "Max.Cyl", "Min.Add",
                                   "Max.Add",    "Prism(FOC)", "Prefix",  "Price descrip"};

// The rows of the prices ("|"), each split into its prices (":").
std::vector<StringList> pricerows(const std::string& prices) {
  StringList rows;
  splitdelimited(prices, rows, '|');
  std::vector<StringList> out(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) splitdelimited(rows[i], out[i], ':');
  return out;
}

std::string joinrows(const std::vector<StringList>& rows) {
  StringList joined;
  joined.reserve(rows.size());
  for (const StringList& row : rows) joined.push_back(joindelimited(row, ':'));
  return joindelimited(joined, '|');
}

// A grid value below 100 in magnitude is whole dioptres.
int32_t gridscale(int32_t v) { return std::llabs(static_cast<long long>(v)) < 100 ? v * 100 : v; }

// Values become whole hundredths, so the searches in updategrid and updateprice compare integers
// exactly, however the number was written in the file.
std::vector<int32_t> gridvalues(const std::string& list) {
  StringList items;
  splitdelimited(list, items, ':');
  std::vector<int32_t> values;
  values.reserve(items.size());
  for (const std::string& item : items) values.push_back(strtohundredths(item));
  return values;
}

std::string gridtext(const std::vector<int32_t>& values) {
  StringList items;
  items.reserve(values.size());
  for (int32_t v : values) items.push_back(hundredthstofiletext(v));
  return joindelimited(items, ':');
}

int32_t clampint32(long long v) {
  return static_cast<int32_t>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

void pricedecode(pricedetaildefn& p, std::string_view line) {
  StringList f;
  splitwithretry(line, f, cataloguedelimiters.price);
  // Makes f[0] to f[14] valid to index even for a short line. Field 15 lies beyond the padding and
  // is therefore read through getlistitem.
  padfields(f, 15);
  p.incustomerid = trimstr(f[0]);
  p.inproductid = trimstr(f[1]);
  p.inproductsize = trimstr(f[2]);
  p.indateid = trimstr(f[3]);
  p.indaterange = trimstr(f[4]);
  p.inpricegrid = trimstr(f[5]);
  p.inprices = trimstr(f[6]);
  p.indiscounts = trimstr(f[7]);
  p.inminpower = strtohundredths(f[8]);
  p.inmaxpower = strtohundredths(f[9]);
  p.inmaxcyl = strtohundredths(f[10]);
  p.inminadd = strtohundredths(f[11]);
  // An entry of 250 already meaning 2.50 is read as 25000, which the division below brings back to
  // 250.
  p.inmaxadd = strtohundredths(f[12]);
  // Some files hold the addition in hundredths already.
  if (p.inmaxadd > 10000) p.inmaxadd /= 100;
  p.inprism = strtohundredths(f[13]);
  p.inextrasprefix = trimstr(f[14]);
  p.inpricedescrip = getlistitem(f, 15);
}

// Splits into the caller's list, so one list can serve many lines. It assigns four fields and
// leaves the others as they were, so a reused record still carries values from its previous line.
void simplepricedecode(pricedetaildefn& p, std::string_view line, StringList& fields) {
  splitdelimited(line, fields, cataloguedelimiters.price);
  p.incustomerid = getlistitem(fields, 0);
  p.inproductid = getlistitem(fields, 1);
  p.inprices = getlistitem(fields, 6);
  p.inpricedescrip = getlistitem(fields, 15);
}

// The order here has to match the indexes in pricedecode and the order of kTitles.
std::string priceencode(const pricedetaildefn& p) {
  return joinfields(
      {trimstr(p.incustomerid), trimstr(p.inproductid), trimstr(p.inproductsize),
       trimstr(p.indateid), trimstr(p.indaterange), trimstr(p.inpricegrid), trimstr(p.inprices),
       trimstr(p.indiscounts), hundredthstofiletext(p.inminpower),
       hundredthstofiletext(p.inmaxpower), hundredthstofiletext(p.inmaxcyl),
       hundredthstofiletext(p.inminadd), hundredthstofiletext(p.inmaxadd),
       hundredthstofiletext(p.inprism), trimstr(p.inextrasprefix), trimstr(p.inpricedescrip)},
      cataloguedelimiters.price);
}

std::string maketitlestr(char delimiter) { return jointitles(kTitles, delimiter); }

void clearprice(pricedetaildefn& p) { p = pricedetaildefn(); }

// Collapses a matrix whose prices are all the same into one price without a grid:
// "5.00:5.00|5.00:5.00" becomes "5.00". Prices are compared as text, so "5.0" and "5.00" count as
// different and the matrix stays.
void checksingleprice(pricedetaildefn& p) {
  const std::vector<StringList> rows = pricerows(p.inprices);
  if (rows.empty() || rows[0].empty()) return;
  const std::string first = rows[0][0];
  // A record with discounts keeps its grid and matrix untouched.
  if (first.empty() || !p.indiscounts.empty()) return;
  for (const StringList& row : rows)
    for (const std::string& price : row)
      if (price != first) return;
  p.inpricegrid.clear();
  p.inprices = first;
}

// Adds ainc to every price when afixed is set, otherwise raises by the fraction ainc and rounds to
// a multiple of around. With ainc 0.05 and around 0.5, a price of 10.30 becomes 10.8151, times 2
// is 21.6302, rounded 22, so 11.00. A fixed increase is not rounded to around.
void increaseprices(pricedetaildefn& p, double ainc, bool afixed, double around) {
  // Zero would make the division on the next line infinite, so it stands for steps of 0.01.
  if (around == 0) around = 0.01;
  const double steps = 1 / around;
  std::vector<StringList> rows = pricerows(p.inprices);
  for (StringList& row : rows) {
    for (std::string& price : row) {
      const double v = strtofloatsafe(price);
      // The added 0.0001 lifts exact halves off the tie: 10.25 in steps of 0.5 goes to 10.5, where
      // half-even rounding of 20.5 would give 10.
      const double raised =
          afixed ? v + ainc : roundhalfeven((v + v * ainc + 0.0001) * steps) / steps;
      price = dotdecimal(amounttostr(raised));
    }
  }
  p.inprices = joinrows(rows);
}

// The range only ever widens; a narrower argument leaves the stored limit alone.
void updaterange(pricedetaildefn& p, int32_t aminpower, int32_t amaxpower, int32_t acyl,
                 int32_t aminadd, int32_t amaxadd) {
  p.inminpower = std::min(p.inminpower, aminpower);
  p.inmaxpower = std::max(p.inmaxpower, amaxpower);
  p.inmaxcyl = std::max(p.inmaxcyl, acyl);
  p.inminadd = std::min(p.inminadd, aminadd);
  p.inmaxadd = std::max(p.inmaxadd, amaxadd);
}

// Adds a missing sphere or cylinder to its list and keeps both sorted. Only the grid text changes,
// not the prices.
void updategrid(pricedetaildefn& p, int32_t asph, int32_t acyl) {
  asph = gridscale(asph);
  acyl = gridscale(acyl);
  StringList lists;
  splitdelimited(p.inpricegrid, lists, '|');
  std::vector<int32_t> sph = gridvalues(getlistitem(lists, 0));
  std::vector<int32_t> cyl = gridvalues(getlistitem(lists, 1));
  if (std::find(sph.begin(), sph.end(), asph) == sph.end()) sph.push_back(asph);
  if (std::find(cyl.begin(), cyl.end(), acyl) == cyl.end()) cyl.push_back(acyl);
  // Ordered by value, so negative values and values of 100 D and more keep
  // their places too.
  std::stable_sort(sph.begin(), sph.end());
  std::stable_sort(cyl.begin(), cyl.end());
  p.inpricegrid = gridtext(sph) + "|" + gridtext(cyl);
}

// Looks up the row and column by exact value and does nothing when either is absent from the grid.
void updateprice(pricedetaildefn& p, int32_t asph, int32_t acyl, int32_t aprice) {
  asph = gridscale(asph);
  acyl = gridscale(acyl);
  StringList lists;
  splitdelimited(p.inpricegrid, lists, '|');
  const std::vector<int32_t> sph = gridvalues(getlistitem(lists, 0));
  const std::vector<int32_t> cyl = gridvalues(getlistitem(lists, 1));
  const auto sa = std::find(sph.begin(), sph.end(), asph);
  const auto cb = std::find(cyl.begin(), cyl.end(), acyl);
  if (sa == sph.end() || cb == cyl.end()) return;
  const size_t a = static_cast<size_t>(sa - sph.begin());
  const size_t b = static_cast<size_t>(cb - cyl.begin());

  const std::string price = hundredthstofiletext(aprice);
  std::vector<StringList> rows = pricerows(p.inprices);
  // Rows missing up to the sphere's position are created empty and then filled by the loop below.
  if (rows.size() <= a) rows.resize(a + 1);
  // Pads each short row up to the cylinder's column with this price. For row 1 and column 2, a
  // matrix "5:6:7" keeps its first row and gains a second with three copies of the price. Cells
  // that already exist keep their values.
  for (StringList& row : rows)
    while (row.size() <= b) row.push_back(price);
  p.inprices = joinrows(rows);

  // Widening before taking the magnitude matters for the lowest int32_t, whose positive
  // counterpart does not fit in 32 bits; the clamp brings it back into range.
  const long long sphmag = std::llabs(static_cast<long long>(asph));
  if (-sphmag < p.inminpower) p.inminpower = clampint32(-sphmag);
  if (sphmag > p.inmaxpower && (p.inminpower == p.inmaxpower || p.inminpower >= 0))
    p.inmaxpower = clampint32(sphmag);
  const long long cylmag = std::llabs(static_cast<long long>(acyl));
  if (cylmag > p.inmaxcyl) p.inmaxcyl = clampint32(cylmag);
}

}  // namespace brevanth
