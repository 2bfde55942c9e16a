// Trace checks, the mirror test and trace pictures of a VCA record (tomafileobj).
#include "foundation/conversions.h"
#include "lenscalc/shapes/radiilist.h"
#include "lenscalc/vca/omafile.h"

namespace brevanth {

// Reads the tag list twice, first for the radii and then for the Z values, and collects one set of
// flags per eye. The error list is emptied on each run, so it describes only the latest check.
int32_t tomafileobj::checkvalidtrace() {
  splitwhenempty();
  tradiilist work, rightr, leftr, rightz, leftz;
  work.extractradiilistfromomalist2(omalist, &rightr, &leftr, true);
  work.extractradiilistfromomalist2(omalist, &rightz, &leftz, false);
  errorslist.clear();

  int32_t flags = 0;
  if (rightr.invalidnumberofpoints || rightr.multipletrcfmt || rightz.multipletrcfmt)
    flags |= kRightPoints;
  if (rightr.invalidradiifound) flags |= kRightRadii;
  if (!rightz.goodtrace()) flags |= kRightZ;
  // Only right-eye flags can be set at this point, so any nonzero value means that the right eye
  // failed.
  if (flags != 0) adderror(rightr.errordetail);

  if (leftr.invalidnumberofpoints || leftr.multipletrcfmt || leftz.multipletrcfmt)
    flags |= kLeftPoints;
  if (leftr.invalidradiifound) flags |= kLeftRadii;
  if (!leftz.goodtrace()) flags |= kLeftZ;
  // The right-eye flags add up to 7 at most and the left ones start at 128, so this holds only
  // when a left flag is set, whatever the right eye gave.
  if (flags >= kLeftPoints) adderror(leftr.errordetail);

  lastvalidresult = flags;
  return flags;
}

std::string tomafileobj::lastvalidtracemess() const {
  // The two point flags keep their own texts: the left one was always shown
  // as several formats, the right one as a point count.
  static const struct {
    int32_t flag;
    const char* message;
  } kMessages[] = {
      {kRightPoints, "Invalid number of points"},
      {kRightRadii, "Invalid Radii"},
      {kRightZ, "Not a good trace"},
      {kLeftPoints, "There are multiple formats in the trace"},
      {kLeftRadii, "Invalid Radii"},
      {kLeftZ, "Not a good trace"},
  };
  std::string message;
  for (const auto& m : kMessages) {
    // Each match overwrites the one before, so the table has to stay in ascending flag order. A
    // result of 130 (2 + 128) gives the text of the left point flag.
    if (lastvalidresult & m.flag) message = m.message;
  }
  return message;
}

std::string tomafileobj::goodtrace(bool CheckZ) {
  std::string result;
  errorslist.clear();
  splitwhenempty();
  tradiilist work, right, left;
  work.checkinggoodtrace = true;
  const auto test = [&] {
    for (tradiilist* side : {&right, &left}) {
      // An eye with 10 points or fewer is passed over, not reported. The right eye is tested
      // first, and its failure ends the test before the left is looked at.
      if (side->count() > 10 && !side->goodtrace()) {
        result = side->traceerrormessage;
        adderror(side->errordetail);
        return;
      }
    }
  };
  work.extractradiilistfromomalist2(omalist, &right, &left, true);
  test();
  // The Z values are read into the same two objects, so the format test further down sees what the
  // last read left there.
  if (CheckZ && result.empty()) {
    work.extractradiilistfromomalist2(omalist, &right, &left, false);
    test();
  }
  if (result.empty()) {
    bool binary = false;
    for (const tradiilist* side : {&right, &left}) {
      // Any format text other than "1" on a traced eye counts as binary.
      if (side->count() > 10 && side->trcfmtstr != "1") binary = true;
    }
    if (binary) {
      for (const std::string& line : omalist) {
        if (line.find('\0') == std::string::npos) continue;
        // In a binary record only R and Z lines may hold a NUL. The loop runs on after a hit, so
        // with several such lines the last one is named.
        const std::string tag = getnamepart(line);
        if (tag != "R" && tag != "Z") result = "Corrupt binary data with tag " + tag;
      }
    }
  }
  return result;
}

bool tomafileobj::HasBeenMirrored() {
  // This test searches omastr while the traces below come from omalist, so a record held only as a
  // list answers false.
  if (singleeyetraced()) return false;
  splitwhenempty();
  tradiilist work, right, left;
  work.extractradiilistfromomalist2(omalist, &right, &left, true);
  tradiilist mirrored;
  mirrored.mirrorshape(&right);
  if (mirrored.count() != left.count()) return false;
  for (int32_t i = 0; i < left.count(); ++i) {
    // The radii are compared as texts, without tolerance: a difference of one unit in a single
    // point makes the answer false.
    if (!sametextignorecase(mirrored.radiilist[static_cast<size_t>(i)],
                            left.radiilist[static_cast<size_t>(i)]))
      return false;
  }
  return true;
}

bool tomafileobj::makejpeg(int imwidth, int imheight, const std::string& filename) {
  splitwhenempty();
  tradiilist shape;
  shape.extractradiilistfromomalist(omalist, true);
  return shape.saveasjpeg(imwidth, imheight, 0, filename, false);
}

bool tomafileobj::makepng(int imwidth, int imheight, const std::string& filename) {
  splitwhenempty();
  tradiilist shape;
  shape.extractradiilistfromomalist(omalist, true);
  return shape.saveaspng(imwidth, imheight, 0, filename, false);
}

}  // namespace brevanth
