/*
 * Turns drill lines into fields and back, with the edits to a hole made on the fields in between.
 * The tag kept from decoding decides which layout encoding writes, so converting a line means no
 * more than changing its tag. Every decode first resets the fields, which lets the list operation
 * at the end run all its lines through a single object.
 */
#include "lenscalc/shapes/drillline.h"

#include <algorithm>
#include <cstdint>

#include "foundation/conversions.h"
#include "foundation/delimited.h"
#include "lenscalc/optics/optics.h"
#include "lenscalc/shapes/drilllist.h"
#include "lenscalc/shapes/vcavalues.h"

namespace brevanth {

namespace {

// A line may stop early: fields past its end read as empty, not as an error.
std::string field(const StringList& fields, size_t index) {
  return index < fields.size() ? fields[index] : std::string();
}

// Cuts after a whole code point, so a character of several bytes is not split.
std::string firstcharacter(const std::string& text) {
  if (text.empty()) return {};
  char32_t cp = 0;
  return text.substr(0, nextcodepoint(text, 0, cp));
}

// Lengths read from outside stay within 32 bits when moved or mirrored.
int32_t saturate(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Leaves the field empty for zero. decodedrill fills an empty end from the start, so a plain round
// hole needs no end point in its line.
std::string optionalmillimetres(int32_t hundredths) {
  return hundredths == 0 ? std::string() : vcamillimetres(hundredths);
}

}  // namespace

void drilllinedefn::clear() {
  eyecode = U'B';
  reflocation = "C";
  feature = "0";
  anglemode = U'F';
  startx = starty = diameter = endx = endy = depth = latangle = vertangle = 0;
}

void drilllinedefn::decodedrill(std::string_view s) {
  clear();
  tagstr = getnamepart(s);
  const std::string value = getvaluepart(s);
  if (value.size() < 10) return;
  StringList fields;
  splitdelimited(value, fields, ';');
  if (tagstr == "DRILL") {
    eyecode = getfirstchar(field(fields, 0));
    startx = strtohundredths(field(fields, 1));
    starty = strtohundredths(field(fields, 2));
    diameter = strtohundredths(field(fields, 3));
    endx = strtohundredths(field(fields, 4));
    endy = strtohundredths(field(fields, 5));
    depth = strtohundredths(field(fields, 6));
    anglemode = getfirstchar(field(fields, 7));
    reflocation = "C";
    feature = "0";
    latangle = vertangle = 0;
  } else if (tagstr == "DRILLE") {
    eyecode = getfirstchar(field(fields, 0));
    reflocation = field(fields, 1);
    startx = strtohundredths(field(fields, 2));
    starty = strtohundredths(field(fields, 3));
    diameter = strtohundredths(field(fields, 4));
    endx = strtohundredths(field(fields, 5));
    endy = strtohundredths(field(fields, 6));
    depth = strtohundredths(field(fields, 7));
    feature = firstcharacter(field(fields, 8));
    anglemode = getfirstchar(field(fields, 9));
    latangle = strtointrounded(field(fields, 10));
    vertangle = strtointrounded(field(fields, 11));
  } else {
    return;
  }
  // The gaps are filled only when start x is not zero. "DRILL=;10.00;5.00;2.00" gets eye 'B',
  // angle mode 'F' and an end of 1000, 500, equal to its start.
  if (startx != 0) {
    if (eyecode == 0) eyecode = U'B';
    if (anglemode != U'A' && anglemode != U'B' && anglemode != U'F') anglemode = U'F';
    if (endx == 0) endx = startx;
    if (endy == 0) endy = starty;
  }
}

std::string drilllinedefn::encodedrill() {
  if (tagstr.empty()) tagstr = "DRILL";
  StringList fields;
  if (tagstr == "DRILL") {
    fields = {vcacharfield(eyecode),      vcamillimetres(startx),    vcamillimetres(starty),
              vcamillimetres(diameter),   optionalmillimetres(endx), optionalmillimetres(endy),
              optionalmillimetres(depth), vcacharfield(anglemode)};
  } else if (tagstr == "DRILLE") {
    fields = {vcacharfield(eyecode),     reflocation,
              vcamillimetres(startx),    vcamillimetres(starty),
              vcamillimetres(diameter),  optionalmillimetres(endx),
              optionalmillimetres(endy), optionalmillimetres(depth),
              firstcharacter(feature),   vcacharfield(anglemode)};
  } else {
    return {};
  }
  if (anglemode != 0) {
    fields.push_back(inttostrsafe(latangle));
    fields.push_back(inttostrsafe(vertangle));
  } else {
    fields.push_back({});
    fields.push_back({});
  }
  return tagstr + "=" + vcajoinfields(fields);
}

std::string drilllinedefn::toDrillE() {
  tagstr = "DRILLE";
  return encodedrill();
}

std::string drilllinedefn::fromDrillE() {
  // The DRILL layout has no place for the reference and the feature, so the text loses them,
  // though the fields here keep their values.
  tagstr = "DRILL";
  return encodedrill();
}

void drilllinedefn::mirror() {
  if (eyecode == U'R') {
    eyecode = U'L';
  } else if (eyecode == U'L') {
    eyecode = U'R';
  }
  // Negated in 64 bits because the lowest 32-bit value has no positive counterpart; it becomes the
  // highest one instead.
  startx = saturate(-int64_t{startx});
  endx = saturate(-int64_t{endx});
}

void drilllinedefn::movedrill(int32_t pnasal, int32_t ptemporal, int32_t pupper, int32_t plower) {
  if (reflocation != "C") return;
  // The offset from start to end is taken before the move and added back after it, so a slot keeps
  // its length and direction.
  const int64_t dx = int64_t{endx} - startx, dy = int64_t{endy} - starty;
  int64_t x = startx, y = starty;
  if (eyecode == U'L') {
    x += startx > 0 ? -int64_t{pnasal} : ptemporal;
  } else if (eyecode == U'B' || eyecode == U'R') {
    x += startx > 0 ? pnasal : -int64_t{ptemporal};
  }
  // One end above zero makes the whole hole count as upper: y from -100 to 200 with `pupper` 50
  // becomes -50 to 250.
  y += (starty > 0 || endy > 0) ? pupper : -int64_t{plower};
  startx = saturate(x);
  starty = saturate(y);
  endx = saturate(x + dx);
  endy = saturate(y + dy);
}

void tdrilllist::mirrordrilllines() {
  if (drilllines.empty()) return;
  drilllinedefn line;
  line.decodedrill(drilllines.front());
  // A line that is too short or has another tag decodes as eye 'B', so R or L here means a real
  // DRILL or DRILLE line.
  const char32_t reference = line.eyecode;
  if (reference != U'R' && reference != U'L') return;
  const char32_t other = reference == U'R' ? U'L' : U'R';
  StringList kept{drilllines.front()};
  for (size_t i = 1; i < drilllines.size(); ++i) {
    line.decodedrill(drilllines[i]);
    // Lines for both lenses stay, since they already cover the other eye; the loop below does not
    // mirror them.
    if (line.eyecode != other) kept.push_back(drilllines[i]);
  }
  StringList mirrored;
  // Mirrored lines are gathered apart and added after all the kept ones: R1, L1, B1, R2 becomes
  // R1, B1, R2 and then the left copies of R1 and R2.
  for (const std::string& text : kept) {
    line.decodedrill(text);
    if (line.eyecode != reference) continue;
    line.mirror();
    mirrored.push_back(line.encodedrill());
  }
  drilllines = std::move(kept);
  for (std::string& text : mirrored) drilllines.push_back(std::move(text));
}

}  // namespace brevanth
