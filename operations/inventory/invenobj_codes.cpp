// tInvenObj: the item codes of the four forms (finished lens "L-",
// semi-finished blank "S-", contact lens "C-", frame "F-"), their
// sub-descriptions and decoders, and the manufacturer suffix of
// semi-finished codes.
#include <cstdlib>
#include <exception>

#include "foundation/conversions.h"
#include "foundation/delimited.h"
#include "operations/inventory/invenobj.h"
#include "platform/codepage.h"
#include "recordtables/tables/settings.h"
#include "recordtables/zydataapp.h"

namespace brevanth {

namespace {

// Characters from the 1-based position `from`; empty outside the text.
std::string mid(const std::string& s, long from, long count) {
  // Decoders count their positions back from the end of the code, so a code that is too short
  // gives a position below 1. That test must come before the cast, which would turn a negative
  // position into a huge one. A count that runs past the end is cut short by substr.
  if (from < 1 || count <= 0 || static_cast<size_t>(from) > s.size()) return {};
  return s.substr(static_cast<size_t>(from - 1), static_cast<size_t>(count));
}

// Six characters per power is the width the decoders step back by, so a power of another width
// would shift the fields in front of it.
std::string powerfield(int32_t hundredths) { return padzerossigned(hundredthstosignedstr(hundredths, true), 6); }

bool hasprefix(const std::string& code, const char* prefix) { return sameprefixignorecase(mid(code, 1, 2), prefix); }

// An integer field of a contact-lens code; a minus sign behind padding
// zeros ("0-75") still makes it negative.
int32_t clfield(const std::string& text) {
  const size_t minus = text.find('-');
  // The minus counts as hidden only if nothing but zeros stands before it: "0-75" has it at index
  // 1, which is also the first non-zero character, and gives -75. A leading minus, at index 0, is
  // left to the plain conversion below.
  if (minus != std::string::npos && minus > 0 && text.find_first_not_of('0') == minus)
    return -strtointsafe(text.substr(minus + 1));
  return strtointsafe(text);
}

// Splits at blanks only. A run of blanks counts as one separator, so no empty words come out and
// the callers can rely on word positions.
StringList words(const std::string& text) {
  StringList out;
  std::string w;
  for (char c : text) {
    if (c == ' ') {
      if (!w.empty()) out.push_back(w);
      w.clear();
    } else {
      w += c;
    }
  }
  if (!w.empty()) out.push_back(w);
  return out;
}

}  // namespace

std::string tInvenObj::MakeInvencode(const std::string& code, const std::string& dia, const std::string& sph,
                                     const std::string& cyl, std::string& subdescrip) const {
  int32_t s = strtohundredths(sph);
  int32_t c = strtohundredths(cyl);
  // The code is written with a plus cylinder whichever notation came in, so both notations of one
  // lens share an item. Sphere 200 with cylinder -50 becomes sphere 150 with cylinder 50.
  if (c < 0) {
    s += c;
    c = -c;
  }
  std::string st = hundredthstosignedstr(s, true);
  std::string ct = hundredthstosignedstr(c, true);
  // Codes carry a point as decimal sign whatever the local setting is, otherwise the same lens
  // would get different codes on differently set machines.
  if (diffdecimalpoint) {
    st = replaceallcopy(st, std::string(1, localdecimalpoint), ".");
    ct = replaceallcopy(ct, std::string(1, localdecimalpoint), ".");
  }
  st = padzerossigned(st, 6);
  ct = padzerossigned(ct, 6);
  const std::string d = Utf8Left(dia, 2);
  const std::string result = "L-" + trimstr(code) + padzeros(d, 2) + st + ct;
  // Only the sub-description is turned back to minus cylinder; the code is already built and stays
  // in plus form. Sphere 150 and cylinder 50 are shown as 200 and -50.
  if (Minuscylformat) {
    st = powerfield(s + c);
    ct = powerfield(-c);
  }
  subdescrip = d + " " + st + " " + ct;
  return result;
}

std::string tInvenObj::MakeInvenSFcode(const std::string& code, const std::string& dia, const std::string& base,
                                       const std::string& add, const std::string& eye,
                                       std::string& subdescrip) const {
  const std::string bt = powerfield(strtohundredths(base));
  const std::string at = powerfield(strtohundredths(add));
  const std::string d = Utf8Left(dia, 2);
  // A blank without a stated eye is coded "B", so the eye always fills the single last place that
  // DecodeInvenSFcode reads.
  const std::string e = eye.empty() ? std::string("B") : Utf8Left(eye, 1);
  subdescrip = d + " " + bt + " " + at + " " + e;
  return "S-" + trimstr(code) + padzeros(d, 2) + bt + at + e;
}

std::string tInvenObj::MakeinvenCLcode(const std::string& lenscode, int32_t base, int32_t power, int32_t add,
                                       int32_t cyl, int32_t axis, std::string& subdescrip) const {
  // Contact lenses are kept with a minus cylinder, the reverse of MakeInvencode: power 100 with
  // cylinder 75 becomes power 175 with cylinder -75.
  if (cyl > 0) {
    power += cyl;
    cyl = -cyl;
  }
  const std::string bt = padzeros(inttostrsafe(base), 3);
  // The sign is set before the padding, so -125 gives "-0125". The cylinder below is padded with
  // its sign included, so -75 gives "0-75", which clfield reads back.
  const std::string pt = std::string(power < 0 ? "-" : "+") + padzeros(inttostrsafe(std::abs(power)), 4);
  const std::string result = "C-" + trimstr(lenscode) + bt + pt + padzeros(inttostrsafe(add), 3) +
                             padzeros(inttostrsafe(cyl), 4) + padzeros(inttostrsafe(axis), 3);
  // A base of 0 leaves the sub-description empty, but the code is still returned. Cylinder, axis
  // and add are listed only if the add or the cylinder is not 0.
  if (base == 0)
    subdescrip.clear();
  else if (add != 0 || cyl != 0)
    subdescrip = hundredthstostr(base) + " " + hundredthstostr(power) + " " + hundredthstostr(cyl) + " " +
                 inttostrsafe(axis) + " " + hundredthstostr(add);
  else
    subdescrip = hundredthstostr(base) + " " + hundredthstostr(power);
  return result;
}

std::string tInvenObj::MakeInvenFramecode(const std::string& code, int32_t eye, int32_t bridge,
                                          const std::string& colour, std::string& subdescrip) const {
  std::string frame = code;
  if (Substcodesused) {
    // Substitutes are looked up under "F" plus the uppercased code; a code without an entry is
    // used as it was given.
    const std::string sub = Substcodes.getvalue("F" + uppercasestr(code));
    if (!sub.empty()) frame = sub;
  }
  const std::string c = uppercasestr(colour);
  subdescrip = inttostrsafe(eye) + " " + inttostrsafe(bridge) + " " + c;
  return "F-" + frame + inttostr2digits(eye) + inttostr2digits(bridge) + "-" + c;
}

invencodeparts tInvenObj::DecodeInvencode(const std::string& invencode) {
  // The error text belongs to the latest call only, so it is emptied here and must be read before
  // the next decode.
  lastdecodeerror.clear();
  invencodeparts p;
  const long n = static_cast<long>(invencode.size());
  if (hasprefix(invencode, "L-")) {
    // The last 14 characters are diameter and two powers, and the code is what lies between them
    // and the prefix. In "L-AB70+01.50+00.50", 18 characters long, the cylinder starts at 13, the
    // sphere at 7 and the diameter at 5, which leaves 18 - 16 = 2 characters for "AB".
    p.cyl = mid(invencode, n - 5, 6);
    p.sph = mid(invencode, n - 11, 6);
    p.dia = mid(invencode, n - 13, 2);
    p.code = mid(invencode, 3, n - 16);
  } else if (hasprefix(invencode, "F-")) {
    int32_t eye = 0, bridge = 0;
    // The other forms share the lens fields: a frame puts eye, bridge and colour into dia, sph and
    // cyl.
    DecodeInvFramecode(invencode, p.code, eye, bridge, p.cyl);
    p.dia = inttostrsafe(eye);
    p.sph = inttostrsafe(bridge);
  } else if (hasprefix(invencode, "S-")) {
    std::string eye;
    try {
      // Base and add go into sph and cyl. The eye has no field in the result and is dropped, so a
      // caller that needs it must call DecodeInvenSFcode itself.
      DecodeInvenSFcode(invencode, p.code, p.dia, p.sph, p.cyl, eye);
    } catch (const std::exception& e) {
      lastdecodeerror = invencode + " " + e.what();
    }
  } else if (hasprefix(invencode, "C-")) {
    int32_t base = 0, power = 0, add = 0, cyl = 0, axis = 0;
    // Base, power and add go into dia, sph and cyl; the cylinder and axis of a contact lens are
    // not passed on.
    DecodeInvenCLcode(invencode, p.code, base, power, add, cyl, axis);
    p.dia = hundredthstostr(base);
    p.sph = hundredthstostr(power);
    p.cyl = hundredthstostr(add);
  }
  return p;
}

bool tInvenObj::DecodeInvenSFcode(const std::string& invencode, std::string& code, std::string& dia,
                                  std::string& base, std::string& add, std::string& eye) {
  // With another prefix only the code is cleared; the other outputs keep what the caller had in
  // them.
  if (!hasprefix(invencode, "S-")) {
    code.clear();
    return false;
  }
  const long n = static_cast<long>(invencode.size());
  correctsfformat = true;
  eye = mid(invencode, n, 1);
  add = mid(invencode, n - 6, 6);
  // The add has to start with a sign, which shows that the fields lie where they are expected. The
  // method returns true even if the sign is missing, so a caller that cares must look at
  // correctsfformat.
  correctsfformat = !add.empty() && (add[0] == '+' || add[0] == '-');
  base = mid(invencode, n - 12, 6);
  dia = mid(invencode, n - 14, 2);
  // The tail is 15 characters: diameter 2, base 6, add 6 and eye 1. "S-AB70+04.00+02.00R" has 19
  // characters, so 19 - 17 = 2 remain for the code "AB".
  code = mid(invencode, 3, n - 17);
  return true;
}

bool tInvenObj::DecodeInvenCLcode(const std::string& invencode, std::string& code, int32_t& base, int32_t& power,
                                  int32_t& add, int32_t& cyl, int32_t& axis) const {
  if (!hasprefix(invencode, "C-")) {
    code.clear();
    return false;
  }
  const long n = static_cast<long>(invencode.size());
  // The tail is 18 characters: base 3, power 5 with its sign, add 3, cylinder 4 and axis 3. These
  // offsets must change together with the widths in MakeinvenCLcode.
  base = clfield(mid(invencode, n - 17, 3));
  power = clfield(mid(invencode, n - 14, 5));
  add = clfield(mid(invencode, n - 9, 3));
  cyl = clfield(mid(invencode, n - 6, 4));
  axis = strtointrounded(mid(invencode, n - 2, 3));
  code = mid(invencode, 3, n - 20);
  return true;
}

bool tInvenObj::DecodeInvFramecode(const std::string& invencode, std::string& code, int32_t& eye, int32_t& bridge,
                                   std::string& colour) const {
  if (!hasprefix(invencode, "F-")) {
    code.clear();
    return false;
  }
  const std::string t = trimstr(invencode.substr(2));
  // The last dash separates the colour, so the frame code may contain dashes itself.
  // "ABC5218-BLACK" has it at index 7: bridge 18 from index 5, eye 52 from index 3, code "ABC".
  const size_t p = t.rfind('-');
  if (p != std::string::npos && p > 0) {
    colour = t.substr(p + 1);
    bridge = strtointsafe(p >= 2 ? t.substr(p - 2, 2) : t.substr(0, p));
    // With fewer than four characters before the dash there is no room for both measures: the eye
    // becomes 0 and the code empty.
    eye = p >= 4 ? strtointsafe(t.substr(p - 4, 2)) : 0;
    code = p >= 4 ? t.substr(0, p - 4) : std::string();
  } else {
    colour.clear();
    eye = 0;
    bridge = 0;
    code = t;
  }
  return true;
}

std::string tInvenObj::MakeDescrip(const std::string& invencode) {
  const invencodeparts p = DecodeInvencode(invencode);
  if (hasprefix(invencode, "L-")) {
    const std::string d = p.dia + " " + p.sph + " " + p.cyl;
    return Minuscylformat ? MakeMinusCyldescrip(d, invencode) : d;
  }
  if (hasprefix(invencode, "S-")) {
    std::string code, dia, base, add, eye;
    // Decoded a second time because the parts read above do not hold the eye.
    DecodeInvenSFcode(invencode, code, dia, base, add, eye);
    return dia + " " + base + " " + add + " " + eye;
  }
  // Contact lenses and unknown prefixes fall through to an empty description.
  if (hasprefix(invencode, "F-")) return p.dia + " " + p.sph + " " + p.cyl;
  return {};
}

std::string tInvenObj::MakeMinusCyldescrip(const std::string& descrip, const std::string& invencode) const {
  const long n = static_cast<long>(invencode.size());
  if (!hasprefix(invencode, "L-") || n < 16) return descrip;
  const std::string cyl = mid(invencode, n - 5, 6);
  const std::string sph = mid(invencode, n - 11, 6);
  // A position of 0 means not found. Both powers must appear in the text exactly as the code
  // spells them, or it is returned unchanged.
  if (posignorecase(sph, descrip) == 0 || posignorecase(cyl, descrip) == 0) return descrip;
  const int32_t s = strtohundredths(sph);
  const int32_t c = strtohundredths(cyl);
  return replaceallcopy(descrip, sph + " " + cyl,
                        hundredthstosignedstr(s + c, true) + " " + hundredthstosignedstr(-c, true));
}

std::string tInvenObj::ExtractProductcode(const std::string& invencode) {
  // A contact-lens code gives an empty product code here, although DecodeInvencode could split it.
  if (hasprefix(invencode, "L-") || hasprefix(invencode, "S-") || hasprefix(invencode, "F-"))
    return DecodeInvencode(invencode).code;
  return {};
}

// Sub-descriptions are read field by field (split at blanks), so both the
// padded powers the makers write and hand-typed ones are read alike.
std::string tInvenObj::MakeInvencodefromSubdescrip(const std::string& code, const std::string& subdescrip) const {
  const StringList w = words(subdescrip);
  std::string sub;
  return MakeInvencode(code, w.size() > 0 ? w[0] : "", w.size() > 1 ? w[1] : "", w.size() > 2 ? w[2] : "", sub);
}

std::string tInvenObj::MakeInvenSFcodefromSubdescrip(const std::string& category, const std::string& code,
                                                     const std::string& subdescrip) const {
  // Categories B, L and R name the eye themselves. For S it is the last character of the
  // sub-description, so "70 +04.00 +02.00 R" gives "R"; an empty eye becomes "B" in
  // MakeInvenSFcode.
  const std::string c = Utf8Left(uppercasestr(category), 1);
  std::string eye;
  if (c == "B" || c == "L" || c == "R")
    eye = c;
  else if (c == "S")
    eye = trimstr(subdescrip).empty() ? "" : trimstr(subdescrip).substr(trimstr(subdescrip).size() - 1);
  else
    eye = c;
  const StringList w = words(subdescrip);
  std::string sub;
  return MakeInvenSFcode(code, w.size() > 0 ? w[0] : "", w.size() > 1 ? w[1] : "", w.size() > 2 ? w[2] : "", eye,
                         sub);
}

std::string tInvenObj::MakeInvenFramecodefromSubdescrip(const std::string& code,
                                                        const std::string& subdescrip) const {
  // Cut at the first two blanks instead of using words(), because a colour may contain blanks: "52
  // 18 DARK BLUE [X]" gives 52, 18 and "DARK BLUE".
  const size_t first = subdescrip.find(' ');
  const std::string eye = first == std::string::npos ? subdescrip : subdescrip.substr(0, first);
  std::string rest = first == std::string::npos ? "" : subdescrip.substr(first + 1);
  const size_t second = rest.find(' ');
  const std::string bridge = second == std::string::npos ? rest : rest.substr(0, second);
  std::string colour = second == std::string::npos ? "" : rest.substr(second + 1);
  const size_t bracket = colour.find('[');
  if (bracket != std::string::npos) colour = trimstr(colour.substr(0, bracket));
  std::string sub;
  return MakeInvenFramecode(code, strtointsafe(eye), strtointsafe(bridge), colour, sub);
}

std::string tInvenObj::InvencodefromSubdescrip(const std::string& category, const std::string& code,
                                               const std::string& subdescrip) {
  const std::string c = Utf8Left(uppercasestr(category), 1);
  // L means a finished lens here, so it is not among the semi-finished categories, although
  // MakeInvenSFcodefromSubdescrip also accepts it as an eye.
  if (c == "B" || c == "R" || c == "S") {
    // The manufacturer is joined to the lens code without a separator; SplitSFintoLensManuf takes
    // it off again.
    const std::string manuf = GetSFManuf(code);
    return MakeInvenSFcodefromSubdescrip(category, manuf.empty() ? code : code + manuf, subdescrip);
  }
  if (c == "F") return MakeInvenFramecodefromSubdescrip(code, subdescrip);
  if (c == "L") return MakeInvencodefromSubdescrip(code, subdescrip);
  return {};
}

std::string tInvenObj::buildsfmanuf() {
  SFManuflist = std::make_unique<tnamevaluelist>();
  SFWorklist = std::make_unique<tnamevaluelist>();
  SFManufread = false;
  try {
    // Its lines are "lens code=manufacturer".
    std::vector<std::string> lines, reversed;
    SFManufread = readcame(findmatchingnamevalue(zysettingsobj(), "S-FManuf", &lines, &reversed));
    SFManuflist->upcasevalues = true;
    SFManuflist->importlist(&lines);
    // Keyed by lens code and manufacturer joined, so that a combined code can be split by lookup.
    for (const auto& [lens, manuf] : SFManuflist->dict) SFWorklist->setnamevalue(uppercasestr(lens + manuf), manuf);
  } catch (const std::exception&) {
    // Both lists stay allocated but empty and the flag stays false, so the next GetSFManuf reads
    // the setting again.
    SFManuflist->clear();
    SFWorklist->clear();
    SFManufread = false;
  }
  return {};
}

std::string tInvenObj::GetSFManuf(const std::string& lenscode) {
  if (!SFManuflist || !SFManufread) buildsfmanuf();
  return uppercasestr(SFManuflist->getvalue(lenscode));
}

std::string tInvenObj::SplitSFintoLensManuf(const std::string& code, std::string& lenscode) {
  // Called only to get the lists built; the answer for "xxx" is not used.
  if (!SFWorklist || !SFManufread) GetSFManuf("xxx");
  const std::string manuf = SFWorklist->getvalue(uppercasestr(code));
  // The manufacturer is cut off by its length: "AB12XY" with "XY" leaves "AB12". An unknown code
  // has an empty manufacturer and comes back whole. The size test keeps the unsigned subtraction
  // from wrapping.
  lenscode = manuf.size() <= code.size() ? code.substr(0, code.size() - manuf.size()) : code;
  return manuf;
}

}  // namespace brevanth
