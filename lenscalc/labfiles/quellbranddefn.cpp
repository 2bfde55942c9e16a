/*
 * Decodes one comma-separated results row into named fields, driven by tables that tie each field
 * to its place in two column layouts. The decoders split the row into cells, walk the tables and
 * assign through pointers to members, so moving a plain column means editing a table entry and not
 * the code. Repeating groups, flags, drill holes and two rounded thicknesses have their own steps
 * beside the main table. Only keydecode clears the record first, so a record reused with the other
 * two keeps the fields their layout does not fill.
 */
#include "lenscalc/labfiles/quellbranddefn.h"

#include "foundation/conversions.h"
#include "foundation/delimited.h"
#include "foundation/rounding.h"
#include "lenscalc/shapes/vcavalues.h"
#include "platform/codepage.h"

namespace brevanth {

namespace {

using textfield = std::string QuellbrandDefn::*;

// A text field and its column in each layout: a spreadsheet letter, a
// number counted from 1; empty or 0 where the layout does not fill it.
struct column {
  // A pointer to member names the field without an object; the decoders bind it to the current
  // record with this->*.
  textfield field;
  const char* letters;
  int number;
};

// Takes the bare field name, so a misspelt field fails to compile.
#define QB(f, l, n) \
  column { &QuellbrandDefn::f, l, n }

// An empty letter or a 0 is skipped by the matching decoder. Letters may repeat: HA fills both the
// right and the left value. Numbers 24 and 53 are absent because decode2 reads and rounds them
// itself, and the flag and drill columns have tables of their own.
constexpr column kColumns[] = {
    QB(EyeshapeName, "A", 1),
    QB(DBL, "B", 2),
    QB(Asize, "C", 0),
    QB(Bsize, "D", 0),
    QB(Sph, "E", 3),
    QB(Cyl, "F", 4),
    QB(Axis, "G", 5),
    QB(OverallAdd, "H", 6),
    QB(OrdPD, "I", 7),
    QB(OrdHt, "J", 8),
    QB(Testmode, "K", 0),
    QB(FinSemi, "L", 0),
    QB(Matname, "M", 9),
    QB(MatIndex, "N", 10),
    QB(PuckFront, "O", 11),
    QB(PuckLeft, "P", 12),
    QB(PuckRight, "Q", 13),
    QB(RingFrontLeft, "R", 14),
    QB(RingFrontRight, "S", 15),
    QB(PALAdd, "T", 16),
    QB(Unknown1, "U", 0),
    QB(LeftDesign, "V", 0),
    QB(RightDesign, "W", 0),
    QB(RearPuck, "AS", 42),
    QB(RearPuckLeft, "AT", 43),
    QB(RearPuckRight, "AU", 44),
    QB(RearRingLeft, "AV", 45),
    QB(RearRingRight, "AW", 46),
    QB(RearBasex16, "AX", 0),
    QB(RearCombxin16, "AY", 0),
    QB(RearSurfAxis, "AZ", 0),
    QB(RearDecentx, "BA", 0),
    QB(RearDecenty, "BB", 0),
    QB(BLERIN, "FJ", 0),
    QB(BLERUP, "FK", 0),
    QB(InsFrontSph, "FL", 98),
    QB(InsFrontCyl, "FM", 99),
    QB(InsFrontAxis, "", 100),
    QB(InsFrontNRsph, "", 101),
    QB(InsFrontAdd, "FN", 0),
    QB(InsFrontPrismIn, "FO", 102),
    QB(InsFrontPrismUp, "FP", 103),
    QB(InsRearSph, "FQ", 104),
    QB(InsRearCyl, "FR", 105),
    QB(InsRearAxis, "FS", 106),
    QB(InsRearPrismIn, "FT", 107),
    QB(InsRearPrismUp, "FU", 108),
    QB(ExpPrismValFrontRight, "HA", 0),
    QB(ExpPrismValFrontLeft, "HA", 0),
    QB(ExpPrismAngFrontRight, "HC", 0),
    QB(ExpPrismAngFrontLeft, "HB", 0),
    QB(ExpPrismValRearRight, "HD", 0),
    QB(ExpPrismValRearLeft, "HD", 0),
    QB(ExpPrismAngRearRight, "HF", 0),
    QB(ExpPrismAngRearLeft, "HE", 0),
    QB(CmpDSph, "GI", 229),
    QB(CmpDCyl, "GJ", 230),
    QB(CmpDAxis, "", 231),
    QB(CmpNSph, "GK", 232),
    QB(CmpPsmIn, "GL", 233),
    QB(CmpPsmUp, "GM", 234),
    QB(CmpP3Dist, "", 235),
    QB(CmpP3Near, "", 236),
    QB(VisDSph, "GO", 237),
    QB(VisDCyl, "GP", 238),
    QB(VisDAxis, "", 239),
    QB(VisNSph, "GQ", 240),
    QB(VisPsmIn, "GR", 241),
    QB(VisPsmUp, "GS", 242),
    QB(VisP3Dist, "", 243),
    QB(VisP3Near, "", 244),
    QB(AllMass, "GA", 0),
    QB(FrontThick, "GB", 0),
    QB(RearThick, "GC", 0),
    QB(OverallThick, "GD", 0),
    QB(InsideEdgethick, "GE", 0),
    QB(PALName, "", 17),
    QB(FS_OffsetIn, "", 18),
    QB(FS_OffsetUp, "", 19),
    QB(FS_VerticalRotX, "", 20),
    QB(FS_HorizontalRotY, "", 21),
    QB(FS_BlockedVP, "", 22),
    QB(FS_BlockedHP, "", 23),
    QB(FS_InspectThickness, "", 25),
    QB(FS_BoxCentreThick, "", 26),
    QB(FS_CribHeight, "", 27),
    QB(FS_CribWidth, "", 28),
    QB(FS_THKP, "", 30),
    QB(FS_THKA, "", 31),
    QB(FS_THNP, "", 32),
    QB(FS_THNA, "", 33),
    QB(FB_BlockPrismVal, "", 34),
    QB(FB_BlockPrismUp, "", 35),
    QB(FB_BlockPrismIn, "", 36),
    QB(FB_LeftBlockPrismAng, "", 37),
    QB(FB_RightBlockPrismAng, "", 38),
    QB(BCERIN, "", 39),
    QB(BCERUP, "", 40),
    QB(RS_OffsetIn, "", 47),
    QB(RS_OffsetUp, "", 48),
    QB(RS_VertiRot, "", 49),
    QB(RS_HorizRot, "", 50),
    QB(RS_BlockVP, "", 51),
    QB(RS_BlockHP, "", 52),
    QB(RS_InspectThickness, "", 54),
    QB(RS_BoxCentreThick, "", 55),
    QB(RS_CribHeight, "", 56),
    QB(RS_CribWidth, "", 57),
    QB(RS_THKP, "", 59),
    QB(RS_THKA, "", 60),
    QB(RS_THNP, "", 61),
    QB(RS_THNA, "", 62),
    QB(RS_BlockPrismVal, "", 63),
    QB(RS_BlockVertPrism, "", 64),
    QB(RS_BlockHorizPrism, "", 65),
    QB(RS_BlockLeftPrismAngle, "", 66),
    QB(RS_BlockRightPrismAngle, "", 67),
    QB(TS_CentreX, "", 68),
    QB(TS_Centrey, "", 69),
    QB(NS_CentreX, "", 70),
    QB(NS_Centrey, "", 71),
    QB(TP_CentreX, "", 72),
    QB(TP_Centrey, "", 73),
    QB(QB_CentreX, "", 74),
    QB(QB_Centrey, "", 75),
    QB(NP_CentreX, "", 76),
    QB(NP_Centrey, "", 77),
    QB(NM_CentreX, "", 78),
    QB(NM_Centrey, "", 79),
    QB(GL_DesignCentration, "", 82),
    QB(GL_NasalLHBlockSKU, "", 83),
    QB(GL_TempleLHBlockSKU, "", 84),
    QB(GL_NasalRHBlockSKU, "", 85),
    QB(GL_TempleRHBlockSKU, "", 86),
    QB(FrontFCOCIn, "", 109),
    QB(FrontFCOCUp, "", 110),
    QB(FrontMEIThick, "", 111),
    QB(FrontMEIRadius, "", 112),
    QB(RearFCOCIn, "", 209),
    QB(RearFCOCUp, "", 210),
    QB(RearMEIThick, "", 211),
    QB(RearMEIRadius, "", 212),
    QB(Surfver, "", 245),
    QB(IssueDate, "", 246),
    QB(repository, "", 247),
    QB(codepath, "", 248),
};

#undef QB

// A yes/no column and the flag text column beside it, with its default.
struct flagcolumn {
  // In the letter layout one cell supplies both the yes/no and the text; in the numbered layout
  // they sit in two separate columns.
  bool QuellbrandDefn::*flag;
  textfield data;
  const char* dflt;
  const char* letters;  // both in the letter layout
  int flagnumber, datanumber;
};

// The text field's name is made by pasting Data onto the flag's name, so the two members must keep
// matching names.
#define QBF(f, d, l, fn, dn) \
  flagcolumn { &QuellbrandDefn::f, &QuellbrandDefn::f##Data, d, l, fn, dn }

// Three flags have no numbered columns and the last has no letter, so each decoder leaves those
// members untouched.
const flagcolumn kFlags[] = {
    QBF(FlagMass1, "19", "FV", 89, 94),     QBF(FlagEdgeThick, "6", "FW", 0, 0),
    QBF(FlagRearThick, "4", "FX", 0, 0),    QBF(FlagOverallThick, "8", "FY", 0, 0),
    QBF(FlagInsideEdge, "4", "FZ", 91, 96), QBF(FlagTempleEdge, "6", "", 90, 95),
};

#undef QBF

struct drillcolumn {
  // Where the hole's numbers go; the column number below is the first of its run of cells.
  QBDrilldefn QuellbrandDefn::*hole;
  int number;
  int width;  // 6: start, end, angle, diameter; 4: start, angle, diameter
};

#define QBD(h, n, w) \
  drillcolumn { &QuellbrandDefn::h, n, w }

// The first sixteen holes take 113 to 208 without a gap and the last four take 213 to 228. The
// numbers between, 209 to 212, belong to the main table.
constexpr drillcolumn kDrills[] = {
    QBD(Dr_FNV1, 113, 6),  QBD(Dr_FNV2, 119, 6),  QBD(Dr_FNH1, 125, 6),  QBD(DR_FNH2, 131, 6),
    QBD(Dr_FNH3, 137, 6),  QBD(DR_FNH4, 143, 6),  QBD(Dr_FNH5, 149, 6),  QBD(DR_FNH6, 155, 6),
    QBD(Dr_FTV1, 161, 6),  QBD(Dr_FTV2, 167, 6),  QBD(Dr_FTH1, 173, 6),  QBD(DR_FTH2, 179, 6),
    QBD(Dr_FTH3, 185, 6),  QBD(DR_FTH4, 191, 6),  QBD(Dr_FTH5, 197, 6),  QBD(DR_FTH6, 203, 6),
    QBD(Dr_RNPin, 213, 4), QBD(Dr_RNMag, 217, 4), QBD(Dr_RTPin, 221, 4), QBD(Dr_RTMag, 225, 4),
};

#undef QBD

// One split row with three ways to address a cell: number counts from 1, index from 0, and letters
// goes by spreadsheet name. Number 1, index 0 and letter A are the same cell.
class row {
 public:
  explicit row(std::string_view s) { splitdelimited(s, cells_, ','); }
  std::string number(int n) const { return getlistitem(cells_, n - 1); }
  std::string letters(std::string_view l) const { return getlistitembyletters(cells_, l); }
  std::string index(int i) const { return getlistitem(cells_, i); }

 private:
  StringList cells_;
};

bool yes(const std::string& cell) { return strtoboolsafe(cell); }

// Both "1" and "0" give the default, so the text alone does not tell whether the flag is set. With
// default "19", "1" and "0" give "19", while "23" stays "23" and an empty cell stays empty.
std::string flagtext(const std::string& cell, const char* dflt) {
  return cell == "1" || cell == "0" ? std::string(dflt) : cell;
}

// A thickness rounded to tenths (through hundredths, halves to even) and
// written with two decimals.
std::string tenths(const std::string& cell) {
  // "2.26" is 226, then 22.6, then 23, and comes out as 2.30; the tie "2.25" goes to the even 22
  // and comes out as 2.20.
  const int32_t h = strtohundredths(cell);
  return vcamillimetres(roundtoint(h / 10.0) * 10);
}

}  // namespace

// Assigning a fresh record resets every member to its initialiser, so a new field needs no line
// here.
void QuellbrandDefn::clear() { *this = QuellbrandDefn(); }

std::string QuellbrandDefn::decode(std::string_view s) {
  delim = ',';
  const row r(s);
  for (const column& c : kColumns)
    if (*c.letters) this->*c.field = r.letters(c.letters);
  // Both blocks hold repeating groups of three cells, too regular for the table. The first covers
  // X to AO and the second BC to FI, ending just before FJ in the table; a changed loop count or
  // start would run into neighbouring columns.
  const int x = columnletterstoindex("X"), bc = columnletterstoindex("BC");
  for (int i = 0; i < 6; ++i) {
    FrontVertPrismThin[i] = r.index(x + 3 * i);
    FrontHorizPrismThin[i] = r.index(x + 3 * i + 1);
    FrontCentThick[i] = r.index(x + 3 * i + 2);
  }
  for (int i = 0; i < 37; ++i) {
    RearVertThin[i] = r.index(bc + 3 * i);
    RearHorizThin[i] = r.index(bc + 3 * i + 1);
    RearSubs[i] = r.index(bc + 3 * i + 2);
  }
  for (const flagcolumn& f : kFlags) {
    if (!*f.letters) continue;
    const std::string cell = r.letters(f.letters);
    // The flag and its text read the same cell: "1" sets the flag and gives the default text,
    // while a value such as "23" leaves the flag false and is kept as the text.
    this->*f.flag = yes(cell);
    this->*f.data = flagtext(cell, f.dflt);
  }
  return {};
}

std::string QuellbrandDefn::decode2(std::string_view s) {
  delim = ',';
  const row r(s);
  for (const column& c : kColumns)
    if (c.number > 0) this->*c.field = r.number(c.number);
  FS_GTHK = tenths(r.number(24));
  RS_GTHK = tenths(r.number(53));
  // This layout has a single design name, copied to both eyes. The copy must follow the table
  // loop, which is what fills PALName from column 17.
  LeftDesign = PALName;
  RightDesign = PALName;
  for (const flagcolumn& f : kFlags) {
    // A 0 means no such column here, so the member keeps its earlier value; the flag and its text
    // are tested separately because they have separate columns.
    if (f.flagnumber > 0) this->*f.flag = yes(r.number(f.flagnumber));
    if (f.datanumber > 0) this->*f.data = flagtext(r.number(f.datanumber), f.dflt);
  }
  for (const drillcolumn& d : kDrills) {
    QBDrilldefn& hole = this->*d.hole;
    // Offsets count from the hole's first column: for a hole at 113, at(0) reads column 113 and
    // at(5) reads 118.
    const auto at = [&](int offset) { return strtohundredths(r.number(d.number + offset)); };
    hole.StX = at(0);
    hole.StY = at(1);
    if (d.width == 6) {
      hole.EnX = at(2);
      hole.EnY = at(3);
      hole.Angl = at(4);
      hole.DrillDia = at(5);
    } else {
      // The short form has no end point, so the end is set equal to the start; angle and diameter
      // then follow directly at offsets 2 and 3.
      hole.EnX = hole.StX;
      hole.EnY = hole.StY;
      hole.Angl = at(2);
      hole.DrillDia = at(3);
    }
  }
  return {};
}

// Letters C to H here are columns 3 to 8, the places decode2 uses for the same fields; in the
// layout of decode the sphere is in E instead. Reading just these seven cells spares the loader a
// full decode of each row.
std::string QuellbrandDefn::keydecode(std::string_view s) {
  clear();
  const row r(s);
  EyeshapeName = r.letters("A");
  Sph = r.letters("C");
  Cyl = r.letters("D");
  Axis = r.letters("E");
  OverallAdd = r.letters("F");
  OrdPD = r.letters("G");
  OrdHt = r.letters("H");
  return {};
}

// An empty name gives an empty code, which the loader takes as a row to skip. Upper case here
// means that look-ups must pass the code in upper case too.
std::string QuellbrandDefn::framechange() const { return uppercasestr(Utf8Left(EyeshapeName, 2)); }

}  // namespace brevanth
