/*
 * Converts a frame line to a record and back, and makes the short texts that describe a frame.
 * Both decoders share readbasic for the first six fields; framedecode goes on to the rest and
 * derives the type name, the remote edging default and the brand. The type is kept twice, as read
 * and as a name, so that frameencode can write back something that reads as the same type. Reading
 * and writing use the same shared frame delimiter.
 */
#include "catalogue/framedetail.h"

#include "catalogue/catalogueline.h"
#include "foundation/conversions.h"
#include "foundation/delimited.h"
#include "orderdb/vocabularies.h"
#include "platform/asciicase.h"
#include "platform/codepage.h"

namespace brevanth {
namespace {

// The headings stand in field order, 0 to 35; field 36, the catalogues, has none.
constexpr const char* kTitles[] = {
    "Code",         "Descrip", "Eye",       "Dbl",     "Col.",     "Colour",  "Type",
    "Shape",        "Depth",   "Supply",    "R/E",     "Family",   "Side",    "Supplier",
    "Status",       "Brand",   "Group",     "Packqty", "OPC",      "Case",    "Commercial",
    "Material",     "Retail",  "Marketing", "Gender",  "Sunglass", "Retrace", "Glazeable",
    "PMS",          "Target",  "Cloth",     "Clean",   "Panto",    "Wrap",    "Lens Price List",
    "Supply Glazed"};

// The nine built-in frame types, whose two-letter codes the file holds.
constexpr int kBuiltinTypes = FrameThickRimless + 1;

// Tries the text as a type code, then as a type number, and otherwise keeps it in capitals as an
// extra type. A blank counts as a number here.
std::string typename_(const std::string& typetext) {
  const std::string upper = asciiuppercase(typetext);
  const int bycode = codetoframetype(upper);
  if (bycode >= 0) return frametypetostr(bycode);
  if (isnumericorblank(upper)) return frametypetostr(strtointsafe(upper));
  return upper;
}

// The type field of a record: the code of a built-in name, else the name as
// held. A name that would not read back as itself (the empty name of a type
// number outside the table, which would read as Plastic, or an extra type's
// description) is written as the field was read, when that reads back to it.
std::string typecode(const std::string& name, const std::string& asread) {
  for (int t = 0; t < kBuiltinTypes; ++t)
    if (name == frametypetostr(t)) return frametypetocode(t);
  // If 99 is outside the table, its name is empty. The empty name reads back as something else,
  // but "99" reads back to it, so "99" is written.
  if (typename_(name) != name && typename_(asread) == name) return asread;
  return name;
}

// "1" or a text beginning with "T" (True, T) is true.
bool yesflag(const std::string& v) { return v == "1" || (!v.empty() && v[0] == 'T'); }

}  // namespace

void framedetaildefn::framedecode(std::string_view line) {
  StringList f;
  splitdelimited(line, f, cataloguedelimiters.frame);
  // Guarantees fields 0 to 9, which makes the direct f[6] to f[9] below valid on a short line;
  // later fields go through getlistitem.
  padfields(f, 10);
  auto field = [&f](int i) { return getlistitem(f, i); };
  readbasic(f);
  inorigframetype = f[6];
  inframetype = typename_(f[6]);
  instdshape = f[7];
  indepth = f[8];
  insupplied = catalogueflagunlesszero(f[9]);
  const std::string remoteedge = field(10);
  // Left blank, remote edging follows the type: off for "RL" in either case, on for the others.
  // When filled, only "0" turns it off.
  inremoteedged = remoteedge.empty() ? asciiuppercase(f[6]) != "RL" : remoteedge != "0";
  infamily = field(11);
  inside = field(12);
  insupplier = field(13);
  instatus = field(14);
  insetbrand = field(15);
  // Needs the description from readbasic and the brand field just read, so it has to come after
  // both.
  inbrand = findbrand();
  ingroup = field(16);
  inpackqty = strtointsafe(field(17));
  inOPC = unquotetext(field(18));
  infcase = field(19);
  incommercialtype = field(20);
  inmaterial = field(21);
  inretail = field(22);
  inmarketing = field(23);
  ingender = field(24);
  insunglasses = yesflag(field(25));
  intobetraced = catalogueflag(field(26));
  inglazeable = catalogueflagunlesszero(field(27));
  inPMSCode = field(28);
  intarget = field(29);
  incloth = field(30);
  inclean = field(31);
  inpanto = field(32);
  inwrap = field(33);
  inlenspl = field(34);
  insupplyglazed = yesflag(field(35));
  incatalogues = field(36);
}

// Sets the six basic fields and leaves the others as they were, so a reused record may still hold
// those of an earlier line.
void framedetaildefn::basicframedecode(std::string_view line) {
  StringList f;
  splitdelimited(line, f, cataloguedelimiters.frame);
  readbasic(f);
}

void framedetaildefn::readbasic(const StringList& f) {
  incode = getlistitem(f, 0);
  indescrip = getlistitem(f, 1);
  ineye = getlistitem(f, 2);
  indbl = getlistitem(f, 3);
  incolourcode = getlistitem(f, 4);
  incolourdescrip = getlistitem(f, 5);
}

// The order must mirror the indexes in framedecode. The brand written is the one that was set, not
// the derived inbrand, so a guess from the description does not end up in the file.
std::string framedetaildefn::frameencode() const {
  return joinfields({trimstr(incode),
                     indescrip,
                     ineye,
                     indbl,
                     incolourcode,
                     incolourdescrip,
                     typecode(inframetype, inorigframetype),
                     instdshape,
                     indepth,
                     flagtext(insupplied),
                     flagtext(inremoteedged),
                     infamily,
                     inside,
                     insupplier,
                     instatus,
                     insetbrand,
                     ingroup,
                     inttostrsafe(inpackqty),
                     quotetext(inOPC),
                     infcase,
                     incommercialtype,
                     inmaterial,
                     inretail,
                     inmarketing,
                     ingender,
                     flagtext(insunglasses),
                     flagtext(intobetraced),
                     flagtext(inglazeable),
                     inPMSCode,
                     intarget,
                     incloth,
                     inclean,
                     inpanto,
                     inwrap,
                     inlenspl,
                     flagtext(insupplyglazed),
                     incatalogues},
                    cataloguedelimiters.frame);
}

std::string framedetaildefn::maketitlestring(char delimiter) {
  return jointitles(kTitles, delimiter);
}

std::string framedetaildefn::findbrand() const {
  if (!trimstr(insetbrand).empty()) return insetbrand;
  // "Luna Classic 52" gives "Luna". A description of one word has the same first and last word and
  // gives "N/A".
  const std::string first = getfirstword(indescrip);
  return first == getlastword(indescrip) ? std::string("N/A") : first;
}

std::string framedetaildefn::makedetaildescrip() const {
  return ineye + " " + indbl + " [" + incolourcode + "] " + incolourdescrip;
}

std::string framedetaildefn::makesubdescrip() const {
  return ineye + "x" + indbl + " " + incolourdescrip;
}

void framedetaildefn::readsubdescrip(std::string_view psub, std::string& eye, std::string& dbl,
                                     std::string& pcolour) {
  // Takes apart what makesubdescrip builds: "52x18 Black" gives "52", "18" and "Black", skipping
  // the "x" at 2 and the space at 5. It relies on eye and bridge having two characters each.
  eye = Utf8Mid(psub, 0, 2);
  dbl = Utf8Mid(psub, 3, 2);
  pcolour = Utf8Mid(psub, 6, std::string::npos);
}

std::string framedetaildefn::statuscodetomess(std::string_view code) {
  if (code.empty()) return "Live";
  // Only the first character counts, so "D1" also reads as Discontinued; an unknown code is shown
  // as it is.
  switch (code[0]) {
    case 'D':
      return "Discontinued";
    case 'E':
      return "As Entered";
    case 'O':
      return "Out of Stock";
    case 'X':
      return "Deleted";
    default:
      return std::string(code);
  }
}

// The texts must match exactly, case included. Any other text is returned unchanged, so an unknown
// code survives the way there and back.
std::string framedetaildefn::statusmesstocode(std::string_view mess) {
  if (mess == "Out of Stock") return "O";
  if (mess == "Discontinued") return "D";
  if (mess == "Deleted") return "X";
  if (mess == "Live") return "";
  if (mess == "As Entered") return "E";
  return std::string(mess);
}

}  // namespace brevanth
