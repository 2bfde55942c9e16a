/*
 * Splits a trace format record into its fields and joins them again. Decoding fills in what a
 * short record leaves out, and encoding drops an unset source, so "1;400;E;R" survives a round
 * trip without gaining a field.
 */
#include "lenscalc/shapes/traceformat.h"

#include "foundation/conversions.h"
#include "foundation/delimited.h"
#include "lenscalc/shapes/vcavalues.h"

namespace brevanth {

namespace {

char32_t firstcharof(const StringList& fields, size_t i) {
  return i < fields.size() ? getfirstchar(trimstr(fields[i])) : 0;
}

}  // namespace

void ttrcfmtsetting::clear() {
  trcfmtmode = spacing = eye = source = U' ';
  points = 0;
}

void ttrcfmtsetting::copyfrom(const ttrcfmtsetting& from) { *this = from; }

void ttrcfmtsetting::decodetrcfmtstr(std::string_view value) {
  StringList fields;
  splitdelimited(value, fields, ';');
  while (fields.size() < 4) fields.emplace_back();
  trcfmtmode = firstcharof(fields, 0);
  if (trcfmtmode == U'0') {
    points = 0;
    spacing = U'E';
    eye = U'B';
    source = U'F';
    return;
  }
  // Indexing is in range because the list was padded to four fields; the fifth may be absent, so
  // source relies on the bounds check in firstcharof.
  points = strtointsafe(fields[1]);
  spacing = firstcharof(fields, 2);
  eye = firstcharof(fields, 3);
  source = firstcharof(fields, 4);
}

void ttrcfmtsetting::encodetrcfmtstr(std::string& text) const {
  text.clear();
  appenddelimitedfield(text, vcacharfield(trcfmtmode), ';');
  // Any other mode is written as the mode field alone.
  if (trcfmtmode >= U'1' && trcfmtmode <= U'4') {
    appenddelimitedfield(text, inttostrsafe(points), ';');
    appenddelimitedfield(text, vcacharfield(spacing), ';');
    appenddelimitedfield(text, vcacharfield(eye), ';');
    if (source != 0) appenddelimitedfield(text, vcacharfield(source), ';');
  }
}

std::string ttrcfmtsetting::encodetrcfmtstr() const {
  std::string text;
  encodetrcfmtstr(text);
  return text;
}

}  // namespace brevanth
