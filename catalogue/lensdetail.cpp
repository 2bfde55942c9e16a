/*
 * Turns a lens catalogue line into a lens_detaildefn and back, and answers questions about the
 * lens from the decoded texts. lensdecode splits the line, supplies a missing design and, with
 * `setdefaults`, a missing Abbe number and density, and unpacks the columns that carry several
 * values: heights, frame and applications. lensencode packs those columns again, so the two must
 * change together. The application tests rely on the colon that lensdecode puts after the list.
 * findextdiscount combines the stock test with the lens form to number a discount.
 */
#include "catalogue/lensdetail.h"

#include <cstdlib>

#include "catalogue/catalogueline.h"
#include "foundation/conversions.h"
#include "foundation/delimited.h"
#include "foundation/rounding.h"
#include "orderdb/vocabularies.h"
#include "platform/asciicase.h"

namespace brevanth {
namespace {

constexpr const char* kTitles[] = {"Code",        "Material", "Colour",  "Style",      "Design",
                                   "Description", "AR",       "Hard",    "Tint",       "UV",
                                   "Index",       "Form",     "O/M",     "Coat Reqd.", "Source",
                                   "Min.Ht.",     "Abbe",     "Density", "Frame",      "Apps"};

bool holds(std::string_view text, std::string_view needle) {
  return asciicontainsnocase(text, needle);
}

// Abbe number and density of one index band; bounds inclusive.
struct Band {
  int low, high;
  const char* abbe;
  const char* density;
};

// The bands adjoin without gaps, from 1400 to 1750 here and to 1950 for mineral. defaultabbe and
// defaultdensity recognise two organic bands by their low bounds, 1503 and 1536, so a change to
// either bound must be made there too.
constexpr Band kOrganic[] = {{1400, 1502, "58", "1.32"}, {1503, 1535, "45", "1.11"},
                             {1536, 1555, "40", "1.2"},  {1556, 1575, "37", "1.34"},
                             {1576, 1584, "43", "1.21"}, {1585, 1592, "31", "1.20"},
                             {1593, 1650, "42", "1.30"}, {1651, 1690, "32", "1.35"},
                             {1691, 1710, "36", "1.41"}, {1711, 1750, "33", "1.46"}};
constexpr Band kMineral[] = {{1400, 1580, "58", "2.61"},
                             {1581, 1660, "41", "2.63"},
                             {1661, 1755, "39", "2.99"},
                             {1756, 1850, "35", "3.65"},
                             {1851, 1950, "31", "3.74"}};

bool clearcolour(std::string_view colour) {
  return colour.empty() || holds(colour, "Clear") || holds(colour, "White");
}

// Only the first letter counts, in either case. Any other letter, or an empty text, selects the
// mineral table in findband.
bool organic(std::string_view organicmineral) {
  const char first = organicmineral.empty() ? '\0' : asciiupper(organicmineral[0]);
  return first == 'O' || first == 'P';
}

const Band* findband(std::string_view organicmineral, int index) {
  if (organic(organicmineral)) {
    for (const Band& b : kOrganic)
      if (index >= b.low && index <= b.high) return &b;
  } else {
    for (const Band& b : kMineral)
      if (index >= b.low && index <= b.high) return &b;
  }
  return nullptr;
}

}  // namespace

// An index outside the bands gives an empty text. Organic 1520 gives "45" when clear and "52" when
// tinted; organic 1540 gives "40" or "47".
std::string defaultabbe(std::string_view organicmineral, std::string_view index,
                        std::string_view colour) {
  const int i = strtointsafe(index);
  const Band* b = findband(organicmineral, i);
  if (b == nullptr) return std::string();
  if (organic(organicmineral)) {
    // Tinted lenses of the 1.52 family disperse less than the clear ones.
    if (b->low == 1503 && !clearcolour(colour) && i >= 1518 && i <= 1525) return "52";
    if (b->low == 1536) return clearcolour(colour) ? "40" : "47";
  }
  return b->abbe;
}

std::string defaultdensity(std::string_view organicmineral, std::string_view index,
                           std::string_view colour) {
  const Band* b = findband(organicmineral, strtointsafe(index));
  if (b == nullptr) return std::string();
  if (organic(organicmineral) && b->low == 1536) return clearcolour(colour) ? "1.2" : "1.21";
  return b->density;
}

bool emptyorsametext(std::string_view text, std::string_view other) {
  return text.empty() || sametextignorecase(text, other);
}

void lens_detaildefn::clear() {
  incode.clear();
  inmaterial.clear();
  incolour.clear();
  instyle.clear();
  indesign.clear();
  indescrip.clear();
  inarcoat.clear();
  inhardcoat.clear();
  intint.clear();
  inuv.clear();
  inrefindex.clear();
  inlensform.clear();
  inorganicmineral.clear();
  incoatreqd.clear();
  inmanuf.clear();
  inminfittht.clear();
  infitthtfromtop.clear();
  inminframeb.clear();
  inabbe.clear();
  indensity.clear();
  inmulticorridor = false;
  inremoteedge = true;
  inremoteedgeonly = false;
}

// Gives the same code as lensdecode, untrimmed and with the same delimiter retry, without decoding
// the other fields.
std::string lenscodeof(std::string_view line) {
  StringList f;
  splitwithretry(line, f, cataloguedelimiters.lens);
  return f.empty() ? std::string() : std::move(f[0]);
}

void lens_detaildefn::lensdecode(std::string_view line) {
  StringList f;
  splitwithretry(line, f, cataloguedelimiters.lens);
  // Fields 0 to 15 exist after this even on a short line, so they are indexed directly; later ones
  // go through getlistitem.
  padfields(f, 16);
  incode = f[0];
  inmaterial = trimstr(f[1]);
  incolour = trimstr(f[2]);
  instyle = trimstr(f[3]);
  indesign = trimstr(f[4]);
  indescrip = f[5];
  inarcoat = f[6];
  inhardcoat = f[7];
  intint = f[8];
  inuv = f[9];
  inrefindex = indextothousandths(f[10]);
  inlensform = f[11];
  inorganicmineral = f[12];
  incoatreqd = trimstr(f[13]) == "0" ? std::string() : f[13];
  inmanuf = f[14].empty() ? std::string("General") : f[14];

  // A blank code is how an empty one is written: no lens, so no design.
  if (indesign.empty() && !trimstr(incode).empty()) {
    // The style name is tried first, with case respected; without "Single" in it the lens form
    // number decides.
    if (instyle.find("Single") != std::string::npos)
      indesign = "Regular";
    else
      indesign = strtointsafe(inlensform) != LensSingleVision ? "Other" : "Regular";
  }

  inminfittht.clear();
  infitthtfromtop.clear();
  inminframeb.clear();
  StringList heights;
  // One column holds up to three heights, told apart by their first character: "18M:-14:B30" gives
  // fitting height "18" with the multi-corridor flag, "-14" from the top and frame depth "30". An
  // empty item counts as an empty fitting height, as in ":-14".
  splitdelimited(f[15], heights, ':');
  for (const std::string& item : heights) {
    if (!item.empty() && item[0] == '-')
      infitthtfromtop = item;
    else if (!item.empty() && item[0] == 'B')
      inminframeb = item.substr(1, 2);
    else
      inminfittht = item;
  }
  // The M is removed here and kept as a flag, which lensencode turns back into the letter.
  inmulticorridor = !inminfittht.empty() && inminfittht.back() == 'M';
  if (inmulticorridor) inminfittht.pop_back();

  inabbe = getlistitem(f, 16);
  indensity = getlistitem(f, 17);
  // This must follow the reading of index, material letter and colour, on which the defaults
  // depend. A default is not marked as such, so lensencode writes it like a value that was read.
  if (setdefaults && inabbe.empty()) inabbe = defaultabbe(inorganicmineral, inrefindex, incolour);
  if (setdefaults && indensity.empty())
    indensity = defaultdensity(inorganicmineral, inrefindex, incolour);

  const std::string frame = getlistitem(f, 18);
  inremoteedge = false;
  inremoteedgeonly = false;
  // A number carries flags only: "1" allows remote edging, "2" allows nothing else, and other
  // numbers set neither flag. Any other text is the frame family, where "RE:" stands for the
  // remote flag: "RE:ABC" gives family "ABC".
  if (isnumericstr(frame)) {
    inframefamily.clear();
    if (frame == "1") {
      inremoteedge = true;
    } else if (frame == "2") {
      inremoteedge = true;
      inremoteedgeonly = true;
    }
  } else {
    inframefamily = frame;
    if (frame.find("RE:") != std::string::npos) {
      inremoteedge = true;
      replaceallinplace(inframefamily, "RE:", "");
    }
  }

  inapplication = getlistitem(f, 19);
  // The closing colon lets a search for "Q:" find the last entry too: "C:Q" becomes "C:Q:". An
  // empty list stays empty, which the tests below treat as a case of its own.
  if (!inapplication.empty()) inapplication += ':';
  indays = getlistitem(f, 20);
  incolourcode = getlistitem(f, 21);
}

// Fills eight members and leaves the others as they were. Texts are not trimmed, no design is
// supplied, and the frame column is kept whole, so "RE:ABC" or "1" stays in `inframefamily`.
void lens_detaildefn::simplelensdecode(std::string_view line) {
  StringList f;
  splitstrict(cataloguedelimiters.lens, line, f);
  // A single field suggests the line uses the other of "," and ";"; with any other catalogue
  // delimiter there is no second try.
  if (f.size() == 1) {
    if (cataloguedelimiters.lens == ',')
      splitdelimited(line, f, ';');
    else if (cataloguedelimiters.lens == ';')
      splitdelimited(line, f, ',');
  }
  auto field = [&f](int i) { return unquotetext(getlistitem(f, i)); };
  incode = field(0);
  inmaterial = field(1);
  incolour = field(2);
  instyle = field(3);
  indesign = field(4);
  indescrip = field(5);
  inmanuf = field(14);
  if (inmanuf.empty()) inmanuf = "General";
  inframefamily = field(18);
}

// Changes the object as well as writing it: a decimal index becomes thousandths and the colons
// that end the application list are dropped. That is why it is not const.
std::string lens_detaildefn::lensencode() {
  if (inrefindex.find('.') != std::string::npos) inrefindex = indextothousandths(inrefindex);
  while (!inapplication.empty() && inapplication.back() == ':') inapplication.pop_back();

  std::string heights = inminfittht;
  if (inmulticorridor) heights += 'M';
  // The colon is written even when no fitting height precedes it, giving ":-14", which lensdecode
  // reads back the same way.
  if (!infitthtfromtop.empty()) heights += ":" + infitthtfromtop;
  if (!inminframeb.empty()) heights += ":B" + inminframeb;

  std::string frame = inframefamily;
  if (inremoteedge) {
    if (!inframefamily.empty())
      frame = "RE:" + inframefamily;
    else
      frame = inremoteedgeonly ? "2" : "1";
  }

  const char d = cataloguedelimiters.lens;
  return joinfields({trimstr(incode),
                     inmaterial,
                     incolour,
                     instyle,
                     indesign,
                     trimstr(indescrip),
                     inarcoat,
                     inhardcoat,
                     intint,
                     inuv,
                     inrefindex,
                     inlensform,
                     inorganicmineral,
                     incoatreqd,
                     inmanuf,
                     heights,
                     inabbe,
                     indensity,
                     frame,
                     inapplication,
                     indays,
                     incolourcode},
                    d);
}

std::string lens_detaildefn::maketitlestring(char delimiter) {
  return jointitles(kTitles, delimiter);
}

// Copies through the text form, so `other` is normalised by lensencode. This object's own
// `setdefaults` decides whether empty Abbe and density texts are filled in.
void lens_detaildefn::Copyfrom(lens_detaildefn& other) { lensdecode(other.lensencode()); }

// Only a capital G or M means glass; everything else, an empty text included, counts as plastic.
bool lens_detaildefn::glasslens() const {
  return !inorganicmineral.empty() && (inorganicmineral[0] == 'G' || inorganicmineral[0] == 'M');
}

bool lens_detaildefn::plasticlens() const { return !glasslens(); }

// Matches indexes 1585 to 1595. The subtraction is done in a wider type so that an extreme number
// cannot overflow.
bool lens_detaildefn::polylens() const {
  return plasticlens() && std::abs(static_cast<long long>(strtointsafe(inrefindex)) - 1590) <= 5;
}

bool lens_detaildefn::trivexlens() const {
  return plasticlens() && std::abs(static_cast<long long>(strtointsafe(inrefindex)) - 1530) <= 5;
}

bool lens_detaildefn::transitionlens() const { return holds(indescrip, "Trans"); }

bool lens_detaildefn::polarisedlens() const {
  return holds(indescrip, "Polar") || holds(indescrip, "Drivew") || holds(indescrip, "Xperio");
}

bool lens_detaildefn::flexiblematerial() const {
  return transitionlens() || polylens() || trivexlens();
}

bool lens_detaildefn::IsStock() const {
  if (holds(indescrip, "(ST)")) return true;
  // Only the first occurrence counts: at the start it must be followed by a
  // space, later preceded by one.
  const std::string d = asciiuppercase(indescrip);
  // "Non-Stock Stock" is therefore not stock: its first occurrence follows a hyphen and the second
  // is not looked at.
  const size_t at = d.find("STOCK");
  if (at == std::string::npos) return false;
  if (at == 0) return d.size() > 5 && d[5] == ' ';
  return d[at - 1] == ' ';
}

bool lens_detaildefn::UseinCorvadine() const {
  return inapplication.empty() || holds(inapplication, "C:");
}
bool lens_detaildefn::UseinQuenlor() const {
  return inapplication.empty() || holds(inapplication, "Q:");
}
bool lens_detaildefn::UseinTarvemond() const {
  return inapplication.empty() || holds(inapplication, "T:");
}
// An empty list means every application in the tests above, but here "Q:" must be named.
bool lens_detaildefn::UseinInventory() const {
  return !inapplication.empty() && holds(inapplication, "Q:");
}
bool lens_detaildefn::Discontinued() const {
  // The bare "D" covers a list without its closing colon, as lensencode leaves it.
  return !inapplication.empty() && (inapplication == "D" || holds(inapplication, "D:"));
}

// A text that gives 0 as a whole number is read as a decimal and scaled to thousandths.
int lens_detaildefn::refindexasint() const {
  const int i = strtointsafe(inrefindex);
  if (i != 0) return i;
  return roundtoint(strtofloatsafe(inrefindex) * 1000);
}

// 1523 becomes 152.3, rounds to 152 and reads "1.52"; basematerialrounded thus groups materials
// that basematerial keeps apart.
std::string lens_detaildefn::indexto2dp() const {
  return hundredthstostr(roundtoint(strtointsafe(inrefindex) / 10.0));
}

std::string lens_detaildefn::basematerial() const { return inorganicmineral + inrefindex; }

std::string lens_detaildefn::basematerialrounded() const { return inorganicmineral + indexto2dp(); }

std::string findextdiscount(std::string_view basediscountid, const lens_detaildefn& lens) {
  const int type = strtointsafe(lens.inlensform);
  int kind = 0;
  if (lens.IsStock())
    kind = 1;
  else if (type == LensSingleVision)
    kind = 2;
  // This second choice overrides the first: a stock bifocal gets 3, while a stock single vision
  // lens keeps 1.
  if (type == LensBifocal || type == LensExec)
    kind = 3;
  else if (type == LensVarifocal || type == LensDegressive)
    kind = 4;
  // The kind becomes the last digit: base 12 with a varifocal gives "124", and an unlisted form
  // that is not stock gives "120". The wide type keeps the multiplication from overflowing.
  const long long id = static_cast<long long>(strtointsafe(basediscountid)) * 10 + kind;
  return std::to_string(id);
}

}  // namespace brevanth
