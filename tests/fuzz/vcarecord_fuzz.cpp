// Fuzz target of the VCA record reader: the input is the bytes of a record
// file. It is split as text and as bytes, its traces are read in every form
// (radii and heights, both eyes, checking on and off), checked, written back
// and read again, its drill lines decoded, edited and drawn, and its tag set
// edited; the input also goes through the hex and Base64 decoders and the
// trace codecs directly. The only check is that nothing crashes, hangs or
// trips a sanitizer.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/conversions.h"
#include "lenscalc/drillline.h"
#include "lenscalc/drilllist.h"
#include "lenscalc/omafile.h"
#include "lenscalc/radiilist.h"
#include "lenscalc/tracecoding.h"
#include "platform/canvas.h"

const std::vector<std::string>* fuzztokens() {
  static const std::vector<std::string> tokens = {
      "\r\n", "\r\n", "\r\n", ";", ";", ";", "=", "|", "\x1c", "\x1d", "\x1e", "\x1b", "\x80",
      "0", "1", "2", "3", "4", "5", "9", "-", ".", ",", "TRCFMT=", "TRCFMT=1;", "TRCFMT=3;",
      "TRCFMT=4;", "TRCFMT=B;", "ZFMT=1;", "ZFMT=3;", ";E;R;F", ";U;L;F", ";E;L", ";U;R;P",
      "R=", "A=", "Z=", "ZA=", "2500;", "12;", "400;", "DBL=", "CIRC=", "HBOX=", "FTYP=",
      "ETYP=", "_PDOFFSET=", "DRILL=", "DRILLE=", "R;", "L;", "B;", "C;", "EN;", "ET;",
      "-23.40;", "5,10;", "1.40;", "REQ=FIL", "JOB=", "SPH=-1,25;", "CRC=", "\0"};
  return &tokens;
}

namespace brevanth {
namespace {

void readtraces(const StringList& list, bool checking) {
  for (bool trcfmt : {true, false}) {
    tradiilist shape, right, left;
    shape.checkinggoodtrace = checking;
    shape.extractradiilistfromomalist2(list, &right, &left, trcfmt);
    right.goodtrace();
    left.goodtrace();
    shape.extractframedata(list);
    StringList rightangles, leftangles;
    shape.extractanglelistfromomalist2(list, rightangles, leftangles, trcfmt);

    // Written back and read again, as the exchange files do.
    StringList copy = list;
    shape.passradiilisttoomalist2(copy, &right, &left, trcfmt);
    tradiilist again;
    again.extractradiilistfromomalist(copy, trcfmt);

    // Drawn small, holes and all.
    static TBitmapImage image(48, 40);
    shape.polygondraw = checking;
    shape.drawcross = true;
    shape.drawcentring = true;
    shape.adddrawedgedata(45, 2500, 255);
    shape.drawshape(image.Canvas(), 48, 40, checking ? 1 : 0, true);
  }
}

void drilllines(const StringList& list) {
  tdrilllist holes;
  for (const std::string& line : list) {
    drilllinedefn d;
    d.decodedrill(line);
    d.encodedrill();
    d.mirror();
    d.movedrill(100, 200, 300, 400);
    d.toDrillE();
    d.fromDrillE();
    holes.drilllines.push_back(line);
  }
  holes.mirrordrilllines();
}

void tagedits(tomafileobj& record) {
  record.checkvalidtrace();
  record.lastvalidtracemess();
  record.goodtrace(true);
  record.HasBeenMirrored();
  record.deduceframetype();
  record.numberofpoints();
  record.traceformat();
  record.zformat();
  record.IsPattern();
  StringList visual;
  record.makevisuallist(&visual);
  StringList drills;
  record.extractdrilllines(&drills);
  record.ValidateSeparators();
  record.todrille();
  record.loaddrilllines(&drills);
  record.keeptracedata(true);
  record.removezdata();
  record.removecrc();
  record.removetracedata(true);
  record.listtoomastr();
}

void codecs(std::string_view bytes) {
  std::vector<int32_t> values;
  const std::string raw = unescapetracebytes(bytes);
  decodebinarytrace(raw, 100000, values);
  decodepackedtrace(raw, values);
  decodejtstrace(raw, 100000, values);
  decodeasciitrace(bytes, values);
  const std::string back = escapetracebytes(encodebinarytrace(values));
  values.clear();
  decodebinarytrace(unescapetracebytes(back), 100000, values);
}

}  // namespace
}  // namespace brevanth

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace brevanth;
  if (size > 16384) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  tomafileobj text;
  text.omastr = ansistringtostr(bytes);
  text.omastrtolist();
  tomafileobj raw;
  raw.omastrasansi = bytes;
  raw.ansiomastrtolist();

  readtraces(text.omalist, false);
  readtraces(text.omalist, true);
  drilllines(text.omalist);
  tagedits(text);

  raw.omastrashex = bytes;
  raw.decodehex();
  raw.encodehex();
  raw.omastrasbase64 = bytes;
  raw.decodebase64();
  raw.encodebase64();
  codecs(bytes);
  return 0;
}
