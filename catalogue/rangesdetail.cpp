/*
 * Reads lines of the ranges file into records, writes them back, and derives limits, diameters and
 * power steps. Values stay as texts between calls, and the methods that calculate convert them to
 * numbers each time. The rules are held twice: inrangestr is the copy that encoding, fixrangedata,
 * extractrangedata2 and setbase use, while rangelist is a split made by rangesdecode that these do
 * not refresh.
 */
#include "catalogue/rangesdetail.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "catalogue/catalogueline.h"
#include "foundation/conversions.h"
#include "foundation/rounding.h"
#include "orderdb/vocabularies.h"

namespace brevanth {
namespace {

// Same order and number as the fields rangesencode joins.
constexpr const char* kTitles[] = {"Code",    "Dia",     "Type", "LowAdd1",  "UppAdd1",
                                   "LowAdd2", "UppAdd2", "HDec", "VDec",     "Inset",
                                   "Prism",   "Ranges",  "PfD",  "Supplier", "Power Step"};

// Widened first, since the magnitude of the lowest int32_t does not fit in 32 bits.
long long magnitude(int32_t v) { return std::llabs(static_cast<long long>(v)); }

// "2.50" -> "2.5", "-6.00" -> "-6", with "." whatever the format settings.
std::string shortdioptres(int32_t hundredths) {
  return dotdecimal(striptrailingzeros(hundredthstostr(hundredths)));
}

// An addition pair whose upper value lies below the lower is swapped; an
// empty member counts as 0.
void orderpair(std::string& low, std::string& upp) {
  if (low.empty() && upp.empty()) return;
  const int32_t l = strtohundredths(low);
  const int32_t u = strtohundredths(upp);
  // A pair already in order keeps its spelling. With 2.50 and an empty upper text, l is 250 and u
  // is 0, so the pair is rewritten as 0 to 2.50.
  if (u >= l) return;
  low = hundredthstofiletext(u);
  upp = hundredthstofiletext(l);
}

// The older form of a first addition range: 0 in its lower column and its
// lower end in the second range's upper column.
bool olderaddform(const std::string& low1, const std::string& upp1, const std::string& low2,
                  const std::string& upp2) {
  return (low1 == "0.00" || low1 == "0") && low2.empty() && !upp1.empty() && !upp2.empty();
}

// The four addition texts as a line's fields give them: the older form
// made one range, then each pair ordered.
void readadditions(std::string& low1, std::string& upp1, std::string& low2, std::string& upp2) {
  // 0.00, 3.00, empty, 1.00 becomes the single range 1.00 to 3.00. Ordering has to follow, because
  // the moved end can be the higher one: with 4.00 in the last column the pair is 4.00 to 3.00
  // until orderpair swaps it.
  if (olderaddform(low1, upp1, low2, upp2)) {
    low1 = upp2;
    upp2.clear();
  }
  orderpair(low1, upp1);
  orderpair(low2, upp2);
}

// Reverses the flags set in rangesdecode: for type S only inbotheyes counts, otherwise the design
// choice wins over prism.
std::string pfdtext(const rangesdetaildefn& r) {
  if (r.inrangetype == "S") return r.inbotheyes ? "1" : "0";
  if (r.indesigndecentre) return "2";
  return r.inprismfordecentration ? "1" : "0";
}

}  // namespace

// Spheres and cylinders are ordered separately, so a start sphere need not keep the cylinder it
// was written with. A short rule is padded: 4:-2 gives spheres 0 to 4 and cylinders 0 to -2.
void rangeitemdefn::rangeitemdecode(std::string_view rule) {
  StringList f;
  splitdelimited(rule, f, ':');
  padfields(f, 5);
  instartsph = strtohundredths(f[0]);
  instartcyl = strtohundredths(f[1]);
  inendsph = strtohundredths(f[2]);
  inendcyl = strtohundredths(f[3]);
  if (inendsph < instartsph) std::swap(instartsph, inendsph);
  if (magnitude(inendcyl) < magnitude(instartcyl)) std::swap(instartcyl, inendcyl);
  inform = f[4];
}

std::string rangeitemdefn::rangeitemencode() const {
  return joinfields({shortdioptres(instartsph), shortdioptres(instartcyl), shortdioptres(inendsph),
                     shortdioptres(inendcyl), inform},
                    ':');
}

// Compares decoded values, so 2.50 against 2.5, or the same ends in reverse, is no difference; the
// form must match as exact text.
bool rangeitemdefn::different(std::string_view rule) const {
  rangeitemdefn other;
  other.rangeitemdecode(rule);
  return other.instartsph != instartsph || other.instartcyl != instartcyl ||
         other.inendsph != inendsph || other.inendcyl != inendcyl || other.inform != inform;
}

void rangesdetaildefn::rangesdecode(std::string_view line) {
  StringList f;
  splitdelimited(line, f, cataloguedelimiters.range);
  padfields(f, 13);
  incode = trimstr(f[0]);
  india = trimstr(f[1]);
  inrangetype = trimstr(f[2]);
  inlowadd1 = trimstr(f[3]);
  inuppadd1 = trimstr(f[4]);
  inlowadd2 = trimstr(f[5]);
  inuppadd2 = trimstr(f[6]);
  readadditions(inlowadd1, inuppadd1, inlowadd2, inuppadd2);
  infitth = trimstr(f[7]);
  infittv = trimstr(f[8]);
  ininset = trimstr(f[9]);
  inprism = trimstr(f[10]);
  inrangestr = trimstr(f[11]);
  splitdelimited(inrangestr, rangelist, '|');
  inprismfordecentrationstr = f[12];
  // A 1 sets both this flag and inbotheyes; pfdtext picks the one that applies from the type.
  inprismfordecentration = f[12] == "1";
  inbotheyes = f[12] == "1";
  indesigndecentre = f[12] == "2";
  insupplier = getlistitem(f, 13);
  inpowerstep = getlistitem(f, 14);
}

void rangesdetaildefn::simplerangesdecode(std::string_view line) {
  StringList f;
  splitdelimited(line, f, cataloguedelimiters.range);
  incode = trimstr(getlistitem(f, 0));
  india = trimstr(getlistitem(f, 1));
  inrangetype = trimstr(getlistitem(f, 2));
  insupplier = trimstr(getlistitem(f, 13));
}

std::string rangesdetaildefn::rangesencode() const {
  std::string low1 = trimstr(inlowadd1), upp1 = trimstr(inuppadd1);
  const std::string low2 = trimstr(inlowadd2), upp2 = trimstr(inuppadd2);
  if (olderaddform(low1, upp1, low2, upp2)) {
    // A first range from 0 (read from a pair with one end empty) beside a
    // second range of only an upper end would read back as the older form.
    // Its upper end alone, in the lower column, reads back as this pair.
    std::string l1 = upp1, u1, l2 = low2, u2 = upp2;
    // The substitute is used only if it decodes to exactly the four texts held. 0.00, 3.00, empty,
    // 1.00 would read back as 1.00 to 3.00, whereas 3.00, empty, empty, 1.00 is swapped by
    // orderpair into 0 to 3.00 and leaves the second pair alone.
    readadditions(l1, u1, l2, u2);
    if (l1 == low1 && u1 == upp1 && l2 == low2 && u2 == upp2) {
      low1 = upp1;
      upp1.clear();
    }
  }
  // PfD is written from the flags, so a change to inprismfordecentrationstr alone does not reach
  // the line.
  return joinfields({trimstr(incode), trimstr(india), trimstr(inrangetype), low1, upp1, low2, upp2,
                     trimstr(infitth), trimstr(infittv), trimstr(ininset), trimstr(inprism),
                     trimstr(inrangestr), pfdtext(*this), trimstr(insupplier), inpowerstep},
                    cataloguedelimiters.range);
}

std::string rangesdetaildefn::maketitlestring(char delimiter) {
  return jointitles(kTitles, delimiter);
}

void rangesdetaildefn::clear() {
  for (std::string* s : {&incode, &india, &inlowadd1, &inuppadd1, &inlowadd2, &inuppadd2, &infitth,
                         &infittv, &ininset, &inprism, &inrangetype, &inrangestr,
                         &inprismfordecentrationstr, &insupplier, &inpowerstep})
    s->clear();
  inprismfordecentration = false;
  inbotheyes = false;
  indesigndecentre = false;
}

void rangesdetaildefn::clearranges() {
  rangelist.clear();
  inrangestr.clear();
}

void rangesdetaildefn::fixrangedata() {
  StringList rules;
  splitdelimited(inrangestr, rules, '|');
  rangeitemdefn item;
  for (std::string& rule : rules) {
    item.rangeitemdecode(rule);
    rule = item.rangeitemencode();
  }
  inrangestr = joindelimited(rules, '|');
}

bool rangesdetaildefn::extractrangedata2(int32_t& minadd, int32_t& maxadd, int32_t& minpower,
                                         int32_t& maxpower, int32_t& maxcyl, int32_t& minpowerm,
                                         int32_t& maxpowerm) const {
  minadd = maxadd = minpower = maxpower = maxcyl = minpowerm = maxpowerm = 0;
  bool result = false;
  if (!inlowadd1.empty() && !inuppadd1.empty()) {
    result = true;
    int32_t low = strtohundredths(inlowadd1);
    int32_t upp = strtohundredths(inuppadd1);
    if (!inlowadd2.empty() && !inuppadd2.empty()) {
      const int32_t low2 = strtohundredths(inlowadd2);
      const int32_t upp2 = strtohundredths(inuppadd2);
      // Both ranges merge into one span and a gap between them is lost: 1.00 to 2.00 with 2.50 to
      // 3.00 gives 100 to 300. An end of 0 in the second range is ignored.
      if (low2 != 0 && low2 < low) low = low2;
      if (upp2 != 0 && upp2 > upp) upp = upp2;
    }
    minadd = std::min(low, upp);
    maxadd = std::max(low, upp);
  }
  StringList rules;
  splitdelimited(inrangestr, rules, '|');
  rangeitemdefn item;
  for (size_t i = 0; i < rules.size(); ++i) {
    item.rangeitemdecode(rules[i]);
    // One meridian has the sphere alone, hence the 0 among the candidates. For -6:0:4:-2, low is
    // -600 - 200 = -800 and high is 400 + 0 = 400. The 64-bit sums cannot overflow, and fit clamps
    // them to the output type.
    const long long low =
        static_cast<long long>(item.instartsph) + std::min({0, item.instartcyl, item.inendcyl});
    const long long high =
        static_cast<long long>(item.inendsph) + std::max({0, item.instartcyl, item.inendcyl});
    const auto fit = [](long long v) {
      return static_cast<int32_t>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
    };
    // The first rule seeds each limit; starting from the 0 set above would hold the minimum at 0
    // when every rule has plus powers only.
    if (i == 0 || item.instartsph < minpower) minpower = item.instartsph;
    if (i == 0 || item.inendsph > maxpower) maxpower = item.inendsph;
    if (i == 0 || item.inendcyl > maxcyl) maxcyl = item.inendcyl;
    if (i == 0 || fit(low) < minpowerm) minpowerm = fit(low);
    if (i == 0 || fit(high) > maxpowerm) maxpowerm = fit(high);
  }
  return result;
}

bool rangesdetaildefn::extractrangedata(int32_t& minadd, int32_t& maxadd, int32_t& minpower,
                                        int32_t& maxpower, int32_t& maxcyl) const {
  int32_t minpowerm = 0, maxpowerm = 0;
  return extractrangedata2(minadd, maxadd, minpower, maxpower, maxcyl, minpowerm, maxpowerm);
}

std::string rangesdetaildefn::cataloguediameter(int lensform) const {
  if (lensform != LensVarifocal) return india;
  // Hundredths divided by 50 is twice the decentration in whole units: 2.50 gives 250 / 50 = 5, so
  // diameter 70 becomes 70/75.
  const long long wide =
      static_cast<long long>(strtointsafe(india)) + roundtoint(strtohundredths(infitth) / 50.0);
  return india + "/" + std::to_string(wide);
}

void rangesdetaildefn::makepowerstep(std::string_view step) {
  inpowerstep.clear();
  if (step.empty() || !isnumericorblank(step)) return;
  const double v = strtofloatsafe(step);
  if (v == 0) return;  // a zero step has no count per dioptre
  // A step of 0.12 gives 1 / 0.12 = 8.33, kept as 8, which cleanpowerstep turns back into 0.12.
  inpowerstep = inttostrsafe(roundtoint(1 / v));
}

std::string rangesdetaildefn::cleanpowerstep() const {
  if (!isnumericstr(inpowerstep)) return std::string();
  const double v = strtofloatsafe(inpowerstep);
  // 1 / 8 is 0.125, halfway between two hundredths, so the text is fixed at 0.12 and does not
  // depend on rounding.
  if (v == 8) return hundredthstostr(12);
  if (v == 0) return std::string();
  return floattostr2dp(1 / v);
}

// A low1 of 0 is taken as unset, so the addition becomes the lower end. Above the first range only
// a gap of exactly 0.25 extends it; any other gap goes to the second range. From 1.00 to 2.00,
// adding 2.25 gives 1.00 to 2.25, and 3.00 then opens a second range of 3.00 to 3.00. An addition
// inside the first range changes no value.
void rangesdetaildefn::setadd(int32_t addi2) {
  int32_t low1 = strtohundredths(inlowadd1);
  int32_t upp1 = strtohundredths(inuppadd1);
  int32_t low2 = strtohundredths(inlowadd2);
  int32_t upp2 = strtohundredths(inuppadd2);
  if (addi2 < low1 || low1 == 0) {
    low1 = addi2;
    if (addi2 > upp1) upp1 = addi2;
  } else if (addi2 > upp1) {
    if (static_cast<long long>(addi2) - upp1 == 25) {
      upp1 = addi2;
    } else {
      if (low2 == 0 || low2 > addi2) low2 = addi2;
      if (addi2 > upp2) upp2 = addi2;
    }
  }
  inlowadd1 = hundredthstofiletext(low1);
  inuppadd1 = hundredthstofiletext(upp1);
  if (low2 != 0 || upp2 != 0) {
    inlowadd2 = hundredthstofiletext(low2);
    inuppadd2 = hundredthstofiletext(upp2);
  } else {
    inlowadd2.clear();
    inuppadd2.clear();
  }
}

void rangesdetaildefn::setbase(std::string_view newbase) {
  StringList bases;
  splitdelimited(inrangestr, bases, '|');
  bases.emplace_back(newbase);
  // Rewriting comes first so that 4 and 4.00 become the same text, and sorting must precede
  // unique, which removes only neighbouring duplicates. In text order a base of 10 comes before 4.
  for (std::string& b : bases) b = hundredthstofiletext(strtohundredths(b));
  std::sort(bases.begin(), bases.end());
  bases.erase(std::unique(bases.begin(), bases.end()), bases.end());
  inrangestr = joindelimited(bases, '|');
}

}  // namespace brevanth
