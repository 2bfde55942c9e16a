/*
 * Cuts a fixed-column order file into text lines and turns them into NAME=value entries in the
 * caller's list. The bytes are first split into records, then the field table is walked from top
 * to bottom. A row either copies columns from a record or works a value out of entries already in
 * the list. The list is thus both the result and the working memory, so the order of the rows is
 * an order of calculation. The trace step comes last because it may overrule an order type the
 * table has stored.
 */
#include "exchange/xfr/xfrreader.h"

#include <string>
#include <vector>

#include "foundation/conversions.h"
#include "lenscalc/optics/optics.h"
#include "lenscalc/shapes/radiilist.h"
#include "platform/asciicase.h"
#include "platform/atomicfile.h"
#include "platform/base64.h"
#include "platform/datetime.h"
#include "platform/formatsettings.h"

namespace brevanth {

namespace {

// One row per output name. Columns count from the start of the line, so the record letter itself
// stands in column 7 and data begins at column 8. A signed field is a whole number of hundredths.
struct xfrfield {
  const char* name;
  char letter;  // 'X' computed, '<' the additional-data line
  int column;   // 1-based
  int width;
  bool issigned;
};

// clang-format off
#define EYE_FIELDS(E, Q, R) \
  {E "DESC1", Q, 8, 30, false}, {E "FORM", Q, 38, 1, false}, {E "INDEX", Q, 40, 4, false}, \
  {E "INPHT", Q, 44, 6, true}, {E "QTY", R, 8, 3, false}, {E "LENSCODE", R, 11, 5, false}, \
  {E "LENSDESC", R, 16, 20, false}, {E "DIA", R, 36, 2, false}, \
  {E "TREATCODE1", R, 38, 6, false}, {E "TREATDESC1", R, 44, 29, false}, \
  {E "TREATCODE2", R, 73, 6, false}, {E "TREATDESC2", R, 79, 29, false}, \
  {E "PD", R, 108, 6, true}, {E "CENTRES", R, 114, 1, false}, {E "SPH", R, 115, 6, true}, \
  {E "CYL", R, 121, 6, true}, {E "AXIS", R, 127, 3, false}, {E "HPRISM", R, 130, 6, true}, \
  {E "HPRISMDIR", R, 136, 1, false}, {E "VPRISM", R, 137, 6, true}, \
  {E "VPRISMDIR", R, 143, 1, false}, {E "ADD", R, 144, 6, true}, \
  {E "SEGTOP", R, 150, 6, true}, {E "SEGINS", R, 156, 6, true}, {E "VDEC", R, 162, 6, true}, \
  {E "HTDIR", R, 186, 1, false}, {E "UV", R, 187, 6, false}

// Keep a row below the rows it reads from: ORDTYPE and WANT look into SPECINS, CASE compares
// itself with LUV, and RPRISM and LPRISM rewrite the prism entries of their eye. Moved above its
// source, such a row would find an empty value and raise no error.
const xfrfield kxfrfieldtable[] = {
  {"ORDNO", 'S', 1, 6, false}, {"ORDDATE", 'S', 8, 6, false}, {"CUSNO", 'S', 14, 6, false},
  {"XFRVERSION", 'S', 24, 3, false}, {"SPECINS", 'S', 50, 60, false},
  {"SPECINS2", 'I', 8, 60, false}, {"ORDTYPE", 'S', 29, 1, false},
  {"REFER1", 'S', 30, 20, false}, {"REFER2", 'S', 110, 20, false}, {"REFER", 'X', 0, 0, false},
  {"CUSNAME", 'C', 8, 30, false}, {"CUSADD1", 'C', 38, 30, false},
  {"CUSADD2", 'C', 68, 30, false}, {"CUSADD3", 'C', 98, 30, false},
  {"CUSADD4", 'C', 128, 20, false}, {"FRAMEQTY", 'F', 8, 3, false},
  {"FRAMEDESC", 'F', 23, 30, false}, {"FRAMENAME", 'F', 11, 12, false},
  {"EYE", 'F', 53, 2, false}, {"DBL", 'F', 55, 2, false}, {"COLOURCODE", 'F', 57, 1, false},
  {"COLOURDESC", 'F', 58, 20, false}, {"DEPTH", 'F', 78, 3, false},
  {"FRAMESUP", 'F', 81, 1, false}, {"FRAMETYPE", 'F', 82, 2, false},
  {"FRAMEPD", 'F', 84, 4, false},
  EYE_FIELDS("R", 'Q', 'R'),
  EYE_FIELDS("L", 'K', 'L'),
  {"CASE", 'L', 187, 6, false},
  {"RPRISM", 'X', 0, 0, false}, {"LPRISM", 'X', 0, 0, false}, {"PRINTED", 'X', 0, 0, false},
  {"WANT", 'X', 0, 0, false}, {"SHAPE", 'X', 0, 0, false}, {"REFER", 'X', 0, 0, false},
  {"RCENT", 'X', 0, 0, false}, {"LCENT", 'X', 0, 0, false}, {"REDGE", 'X', 0, 0, false},
  {"LEDGE", 'X', 0, 0, false}, {"RBASE", 'X', 0, 0, false}, {"LBASE", 'X', 0, 0, false},
  {"FIN", 'X', 0, 0, false}, {"OADD", '<', 8, 255, false},
};
// clang-format on
#undef EYE_FIELDS

// The first match wins, so an entry appended later under a name already present is not seen by
// these lookups. The result is -1 when the name is absent.
int findname(const StringList& list, std::string_view name) {
  for (size_t i = 0; i < list.size(); ++i)
    if (asciiequalnocase(getnamepart(list[i]), name)) return static_cast<int>(i);
  return -1;
}

// An absent name and an empty value look the same to the caller. Callers that need to tell them
// apart must use findname.
std::string valueof(const StringList& list, std::string_view name) {
  int i = findname(list, name);
  return i < 0 ? std::string() : getvaluepartraw(list[static_cast<size_t>(i)]);
}

// Replaces the entry where it stands instead of appending, since lookups stop at the first match
// and would go on returning the old value.
void setvalue(StringList& list, std::string_view name, std::string_view value) {
  std::string line = std::string(name) + "=" + std::string(value);
  int i = findname(list, name);
  if (i < 0) list.push_back(line);
  else list[static_cast<size_t>(i)] = line;
}

// The first six characters are the order number. A shorter line gives 0, which equals no record
// letter.
char letterof(const std::string& line) { return line.size() >= 7 ? line[6] : 0; }

// The file's lines longer than 7 characters; a Z line joined with the lines
// its length field says its record spans.
StringList loadxfrlines(const std::string& bytes) {
  StringList raw;
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = bytes.find('\n', pos);
    std::string line = bytes.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    // Line ends are stripped here whether they are CR LF or LF alone; the Z record below puts CR
    // LF back, because its length counts both characters.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    raw.push_back(line);
    if (end == std::string::npos) break;
    pos = end + 1;
  }
  StringList kept;
  for (size_t i = 0; i < raw.size(); ++i) {
    const std::string& line = raw[i];
    // Seven characters are just the order number and the letter, so there is nothing to read.
    if (line.size() <= 7) continue;
    if (letterof(line) != 'Z') {
      kept.push_back(line);
      continue;
    }
    // After the letter come four characters, then six for the length, then the data at index 17.
    // With length 10 and the lines "A=1", "B=2" and an empty one, the data grows from 3 to 8 to 10
    // characters and stops. Moving i along inside the loop keeps the spanned lines from being
    // taken for records of their own.
    int length = strtointsafe(line.size() > 11 ? line.substr(11, 6) : std::string());
    std::string data = line.size() > 17 ? line.substr(17) : std::string();
    while (static_cast<int>(data.size()) < length && i + 1 < raw.size()) data += "\r\n" + raw[++i];
    // When the file ends before the length is reached, one closing line break is put back, as the
    // splitting above leaves no empty line after a final one.
    if (static_cast<int>(data.size()) < length) data += "\r\n";
    kept.push_back(line.substr(0, 17) + data);
  }
  return kept;
}

// The pointer leads into the caller's list and holds only while that list is unchanged. Null means
// that the record is absent.
const std::string* firstline(const StringList& lines, char letter) {
  for (const std::string& line : lines)
    if (letterof(line) == letter) return &line;
  return nullptr;
}

std::string signedhundredths(int value, bool withsign) {
  return dotdecimal(withsign ? hundredthstosignedstr(value, true) : hundredthstostr(value));
}

// Appends one entry for a table row. The column test stops substr from starting beyond a short
// line, and a field cut off by the line end gives the characters that are there.
void readxfrfield(const xfrfield& f, const StringList& lines, StringList& list) {
  char letter = f.letter == '<' ? 'A' : f.letter;
  const std::string* line = firstline(lines, letter);
  std::string field;
  if (line && static_cast<int>(line->size()) >= f.column)
    field = ansistringtostr(line->substr(static_cast<size_t>(f.column - 1), static_cast<size_t>(f.width)));
  std::string name = f.name;
  if (!line) {
    list.push_back(name + "=");
    return;
  }
  std::string value = field;
  if (f.issigned) {
    // The file has no decimal point: "  -250" stands for -2.50. Sphere and cylinder go through the
    // formatter that takes a sign option, the other signed fields through the plain one.
    int v = strtointsafe(field);
    bool sign = name == "RSPH" || name == "RCYL" || name == "LSPH" || name == "LCYL";
    value = signedhundredths(v, sign);
  } else if (name == "ORDTYPE") {
    // A 'U' order becomes "R" when the remarks mention BEVEL, so SPECINS must already be in the
    // list. Letters other than G and U pass through.
    if (!value.empty() && value[0] == 'G') value = "G";
    else if (!value.empty() && value[0] == 'U')
      value = valueof(list, "SPECINS").find("BEVEL") != std::string::npos ? "R" : "U";
  } else if (name == "RHPRISMDIR" || name == "LHPRISMDIR") {
    if (!value.empty() && value[0] == 'I') value = "IN";
    else if (!value.empty() && value[0] == 'O') value = "OUT";
  } else if (name == "RVPRISMDIR" || name == "LVPRISMDIR") {
    if (!value.empty() && value[0] == 'U') value = "UP";
    else if (!value.empty() && value[0] == 'D') value = "DOWN";
  } else if (name == "CASE") {
    // A full six-character field there is a case code, not a UV code.
    int luv = findname(list, "LUV");
    // LUV was stored trimmed while this field is still raw. "ABCDEF" is equal to its stored form
    // and moves from LUV to CASE; "UV1   " differs from "UV1", so LUV stays.
    if (luv >= 0 && getvaluepartraw(list[static_cast<size_t>(luv)]) == field) {
      list.erase(list.begin() + luv);
      list.push_back(name + "=" + field);
      return;
    }
  } else if (name == "FRAMETYPE") {
    std::string t = trimstr(value);
    if (t == "PU" || t == "WP") value = "ND";
    else if (t == "RI") value = "RL";
  }
  list.push_back(name + "=" + trimstr(value));
}

// The text after `key` in the remarks while it is digits, ".", "," or "/".
std::string remarkvalue(const std::string& specins, std::string_view key) {
  // Takes the first place where the key occurs and stops at the first other character: "CENT=2.5/3
  // BASE=4" gives "2.5/3" for the key "CENT=".
  size_t p = specins.find(key);
  if (p == std::string::npos) return {};
  std::string out;
  for (size_t i = p + key.size(); i < specins.size(); ++i) {
    char c = specins[i];
    if ((c >= '0' && c <= '9') || c == '.' || c == ',' || c == '/') out += c;
    else break;
  }
  return out;
}

// Splits a right/left pair: "EDGE=1.5/2" gives 1.5 to the right and 2 to the left. Without a slash
// both eyes get the same value, and a side left blank next to the slash comes out empty.
void remarkpair(StringList& list, std::string_view key, const std::string& name, bool right) {
  std::string v = remarkvalue(trimstr(valueof(list, "SPECINS")), key);
  size_t slash = v.find('/');
  if (slash != std::string::npos) v = right ? v.substr(0, slash) : v.substr(slash + 1);
  list.push_back(name + "=" + v);
}

void computewant(StringList& list) {
  std::string specins = valueof(list, "SPECINS");
  size_t p = specins.find("WANT");
  std::string digits;
  if (p != std::string::npos)
    for (size_t i = p + 4; i < specins.size() && specins[i] >= '0' && specins[i] <= '9'; ++i)
      digits += specins[i];
  // Accepts exactly six digits; with five or seven the remarks stay as they are and no WANT entry
  // is made.
  if (digits.size() != 6) return;
  // Ten characters are the word and its six digits. The pairs are then put in reverse order, so
  // "WANT150324" leaves the remarks and becomes WANT=240315.
  specins.erase(p, 10);
  setvalue(list, "SPECINS", specins);
  list.push_back("WANT=" + digits.substr(4, 2) + digits.substr(2, 2) + digits.substr(0, 2));
}

// A prism given as amount and base angle becomes its two components.
void computeprism(StringList& list, const std::string& e, int eye) {
  // Works on entries the table has already stored. If either direction is filled in, the prism is
  // already in components and is left alone, as it is when the vertical value is not a number. A
  // component that comes out as zero has its value and direction overwritten with a blank, so the
  // original amount and angle do not linger.
  std::string hname = e + "HPRISM", vname = e + "VPRISM";
  std::string v = trimstr(valueof(list, vname));
  if (!isnumericorblank(v) || !trimstr(valueof(list, hname + "DIR")).empty() ||
      !trimstr(valueof(list, vname + "DIR")).empty())
    return;
  int h = 0, vv = 0;
  std::string hword, vword;
  // The V column is read as hundredths like every signed column ("  9000"
  // is 90.00), but it holds the base angle in degrees.
  splitprismhv(eye, strtohundredths(dotdecimal(valueof(list, hname))), strtointrounded(v),
               h, vv, hword, vword, 5);
  setvalue(list, hname, h != 0 ? dotdecimal(hundredthstostr(h)) : " ");
  setvalue(list, hname + "DIR", h != 0 ? hword : " ");
  setvalue(list, vname, vv != 0 ? dotdecimal(hundredthstostr(vv)) : " ");
  setvalue(list, vname + "DIR", vv != 0 ? vword : " ");
}

// Each of the four letters holds a quarter turn of 32 radii, four characters each, in steps of
// 2.8125 degrees. The third cell of a V line starts at index 15 and belongs to 180 + 5.625 =
// 185.625 degrees. Looping over the letters first adds the angles in rising order even if the
// lines are shuffled. A short line still adds 32 radii.
std::string computeshape(const StringList& lines) {
  tradiilist shape;
  shape.init();
  const char letters[] = {'T', 'U', 'V', 'W'};
  for (int l = 0; l < 4; ++l)
    for (const std::string& line : lines) {
      if (letterof(line) != letters[l]) continue;
      for (int i = 0; i < 32; ++i) {
        size_t col = 7 + static_cast<size_t>(i) * 4;
        std::string cell = line.size() > col ? line.substr(col, 4) : std::string();
        shape.addradiilist(i * 360.0 / 128.0 + l * 90.0, strtointsafe(cell));
      }
    }
  return shape.count() > 0 ? shape.makeradiistr(false) : std::string();
}

// Handles the rows without columns. RPRISM and LPRISM add no entry under their own names but start
// the rewriting of the prism entries.
void computexfrkey(const std::string& name, const StringList& lines, StringList& list) {
  if (name == "PRINTED") list.push_back("PRINTED=" + FormatDateTime("dd/mm/yyyy hh:nn:ss", Now()));
  else if (name == "REFER") list.push_back("REFER=" + valueof(list, "REFER1") + valueof(list, "REFER2"));
  else if (name == "WANT") computewant(list);
  else if (name == "RCENT" || name == "LCENT") remarkpair(list, "CENT=", name, name[0] == 'R');
  else if (name == "REDGE" || name == "LEDGE") remarkpair(list, "EDGE=", name, name[0] == 'R');
  else if (name == "RBASE" || name == "LBASE") remarkpair(list, "BASE=", name, name[0] == 'R');
  else if (name == "FIN") remarkpair(list, "FIN=", name, false);
  else if (name == "RPRISM") computeprism(list, "R", 0);
  else if (name == "LPRISM") computeprism(list, "L", 1);
  else if (name == "SHAPE") list.push_back("SHAPE=" + computeshape(lines));
}

// A Y or Z line alone makes the order type "R", whatever the S line said. The data of several Z
// lines is joined in file order before it is encoded.
void buildxfrtrace(const StringList& lines, StringList& list) {
  std::string record;
  bool remote = false;
  for (const std::string& line : lines) {
    char letter = letterof(line);
    if (letter == 'Y' || letter == 'Z') remote = true;
    if (letter == 'Z' && line.size() > 17) record += line.substr(17);
  }
  if (remote) setvalue(list, "ORDTYPE", "R");
  if (!record.empty()) list.push_back("TRACE=" + base64encode(record));
}

}  // namespace

bool xfrtonamevalues(std::string_view filename, StringList& list) {
  std::string bytes;
  bool read = ReadFileBytes(std::string(filename), bytes);
  // An unreadable file goes on with no lines, so the field rows still append their names with
  // empty values.
  StringList lines = read ? loadxfrlines(bytes) : StringList();
  for (const xfrfield& f : kxfrfieldtable) {
    if (f.letter == 'X') computexfrkey(f.name, lines, list);
    else readxfrfield(f, lines, list);
  }
  buildxfrtrace(lines, list);
  return read;
}

}  // namespace brevanth
