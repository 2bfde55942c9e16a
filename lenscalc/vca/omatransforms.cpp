// Trace transformations of a VCA record (tomafileobj): ASCII and even
// copies, re-encoding, enlarging, circles, a minimal record, mirroring a
// missing eye and box values recomputed from the traces.
#include <string>

#include "foundation/conversions.h"
#include "lenscalc/shapes/drilllist.h"
#include "lenscalc/shapes/traceformat.h"
#include "lenscalc/shapes/vcavalues.h"
#include "lenscalc/vca/omafile.h"
#include "lenscalc/vca/omatraces.h"
#include "platform/datetime.h"
#include "platform/formatsettings.h"

namespace brevanth {

namespace {

// The stamp of a copy: "QVR;" and the date and time of making it.
std::string stampnow() { return "QVR;" + DateTimeToStr(Now()); }

// Format lines count as trace data too, since the copies write a new format line ahead of each
// section.
bool istracedataline(const std::string& tag) {
  return tag == "TRCFMT" || tag == "ZFMT" || tag == "R" || tag == "Z" || tag == "A" || tag == "ZA";
}

// The format value with its first field (the mode) made "1"; empty stays empty.
std::string asasciiformat(const std::string& value) {
  // Only the mode field changes: "4;400;E;R" becomes "1;400;E;R".
  if (value.empty()) return value;
  StringList fields;
  splitdelimited(value, fields, ';');
  if (fields.empty()) fields.emplace_back();
  fields[0] = "1";
  return vcajoinfields(fields);
}

// One trace section of a copy: its format line, its ASCII data lines and
// the record's angle lines of the eye when the data carries no angles of
// its own.
void appendsection(StringList& newlist, tradiilist& trace, bool radii, const StringList& angles,
                   bool madeeven) {
  // An eye without points adds no lines at all, not even a format line.
  if (trace.count() == 0) return;
  newlist.push_back((radii ? "TRCFMT=" : "ZFMT=") + asasciiformat(trace.trcfmtstr));
  StringList data;
  trace.makeasciiradiilist(&data, radii);
  const std::string angletag = radii ? "A" : "ZA";
  // Angles written by the trace itself are recognised by their tag, A for radii and ZA for
  // heights, and then keep the record's angle lines out.
  bool ownangles = false;
  for (std::string& line : data) {
    if (getnamepart(line) == angletag) ownangles = true;
    newlist.push_back(std::move(line));
  }
  // An uneven trace writes its own angles; the record's would repeat them,
  // and after an even conversion they would belong to other points.
  if (ownangles || madeeven) return;
  newlist.insert(newlist.end(), angles.begin(), angles.end());
}

// The lines of the record that are not trace data, into newlist; true when
// the record holds trace lines although `hasr` says no R trace was read.
bool copynontrace(const StringList& omalist, StringList& newlist, bool hasr,
                  StringList* questiontags) {
  // Armed only when no R trace was read. The first trace line met then reports the fallback and
  // disarms it.
  bool mark = !hasr;
  bool fallback = false;
  for (const std::string& line : omalist) {
    // Skips empty lines and those starting with a blank or control character.
    if (line.empty() || static_cast<unsigned char>(line[0]) <= 32) continue;
    const std::string tag = getnamepart(line);
    if (!istracedataline(tag)) {
      newlist.push_back(line);
      // Tags with an open "?" are noted here so that completequestionmarks can fill them once the
      // whole list is copied.
      if (questiontags && getvaluepartraw(line).find('?') != std::string::npos)
        questiontags->push_back(tag);
    } else if (mark) {
      mark = false;
      fallback = true;
    }
  }
  return fallback;
}

// "?" of one eye takes the other eye's value, for each tag named.
void completequestionmarks(StringList& newlist, const StringList& tags) {
  for (const std::string& tag : tags) {
    StringList fields;
    splitdelimited(vcavalue(newlist, tag), fields, ';');
    // A single value has no other eye to borrow from. "?;52.00" becomes "52.00;52.00", while "?;?"
    // stays as it is.
    if (fields.size() < 2) continue;
    if (fields[0] == "?" && fields[1] != "?") fields[0] = fields[1];
    if (fields[1] == "?" && fields[0] != "?") fields[1] = fields[0];
    setvcavalue(newlist, tag, vcajoinfields(fields));
  }
}

// The other eye's shape mirrored into an empty one (the right first).
void mirrorintoempty(tradiilist& right, tradiilist& left, int32_t delta) {
  // The source eye is enlarged before it is mirrored, so both eyes end up at the new size. The
  // return keeps the shape just filled from being treated as a source in the second test.
  if (right.count() == 0 && left.count() > 0) {
    if (delta != 0) left.explode(delta);
    right.mirrorshape(&left);
  }
  if (left.count() == 0 && right.count() > 0) {
    if (delta != 0) right.explode(delta);
    left.mirrorshape(&right);
  }
}

// A right;left value written from one eye's part for both.
void copyeyepart(StringList& list, std::string_view tag, bool fromright) {
  const std::string value = vcavalue(list, tag);
  const eyetexts parts = vcaeyeparts(value);
  // With no value for either eye the tag is left as it is, so no empty line is added to the list.
  if (parts.right.empty() && parts.left.empty()) return;
  const std::string& part = fromright ? parts.right : parts.left;
  setvcavalue(list, tag, vcaeyetext(part, part));
}

}  // namespace

// Writes the copy in a fixed order: the other tags, then the R sections, the Z sections, the size
// lines and the stamps. The record's own tags are not edited, though omalist may be filled from
// omastr first.
bool tomafileobj::omafileasascii(StringList* newlist, bool mirroring, int32_t deltachange,
                                 bool forceeven) {
  // The target is cleared and filled while omalist is still being read, so the record's own list
  // is refused.
  if (!newlist || newlist == &omalist) return false;
  // Uneven spacing blocks the plain copy below only when the caller insists on even traces.
  const bool even = forceeven ? omafileiseven() : true;
  // A record is resized once.
  if (!findvalue("_RESIZED").empty()) deltachange = 0;
  // A record that needs no conversion is copied line by line, without any stamp and without
  // mirroring.
  if (omafileisascii() && deltachange == 0 && even) {
    *newlist = omalist;
    return true;
  }
  if (!omastr.empty() && omalist.empty()) omastrtolist();
  newlist->clear();

  omatraces traces;
  traces.readrecord(omadatafilename, omalist);
  // Runs parallel to the array of traces below: right and left R, then right and left Z. It later
  // tells appendsection which eyes must not get the record's angle lines.
  bool madeeven[4] = {false, false, false, false};
  tradiilist* all[4] = {&traces.right, &traces.left, &traces.rightz, &traces.leftz};
  if (forceeven) {
    for (int i = 0; i < 4; ++i) {
      if (all[i]->count() > 0 && all[i]->unevenfmt()) {
        all[i]->converttoeven();
        madeeven[i] = true;
      }
    }
  }
  // Only the radii are enlarged; the heights keep their values.
  if (deltachange != 0) {
    traces.right.explode(deltachange);
    traces.left.explode(deltachange);
  }

  StringList questions;
  const bool fallback =
      copynontrace(omalist, *newlist, traces.hasr(), mirroring ? &questions : nullptr);
  // The record has trace lines but the first reading gave no R trace, so the radii are read again
  // from the tag list, whatever source was used before.
  if (fallback) {
    traces.readr(omalist);
    // The shapes just read hold the record's own points again, so its angle lines fit them.
    madeeven[0] = madeeven[1] = false;
    // The traces read again are enlarged as the stamps below will say.
    if (deltachange != 0) {
      traces.right.explode(deltachange);
      traces.left.explode(deltachange);
    }
    if (mirroring) {
      // The delta is zero because the radii were already enlarged above; passing deltachange would
      // enlarge them a second time.
      mirrorintoempty(traces.right, traces.left, 0);
      mirrorintoempty(traces.rightz, traces.leftz, 0);
      completequestionmarks(*newlist, questions);
    }
  }

  StringList rightangles, leftangles, rightzangles, leftzangles;
  tradiilist scratch;
  // The angle lines come from the tag list even when the traces came from the record file.
  if (traces.hasr()) scratch.extractanglelistfromomalist2(omalist, rightangles, leftangles, true);
  if (traces.hasz())
    scratch.extractanglelistfromomalist2(omalist, rightzangles, leftzangles, false);
  appendsection(*newlist, traces.right, true, rightangles, madeeven[0]);
  appendsection(*newlist, traces.left, true, leftangles, madeeven[1]);
  appendsection(*newlist, traces.rightz, false, rightzangles, madeeven[2]);
  appendsection(*newlist, traces.leftz, false, leftzangles, madeeven[3]);

  // The box sizes must be computed after the enlarging and mirroring, as the lines below write
  // them out.
  traces.right.findabed();
  traces.left.findabed();
  if (deltachange != 0 || mirroring) {
    removevcatag(*newlist, "HBOX");
    removevcatag(*newlist, "VBOX");
    removevcatag(*newlist, "CIRC");
    // Enlarging makes the old CIRC3D stale and no new one is computed here, so it is dropped.
    // Mirroring alone keeps it.
    if (deltachange != 0) removevcatag(*newlist, "CIRC3D");
    newlist->push_back("CIRC=" + vcaeyemillimetres(traces.right.circ(), traces.left.circ()));
    newlist->push_back("HBOX=" + vcaeyemillimetres(traces.right.a, traces.left.a));
    newlist->push_back("VBOX=" + vcaeyemillimetres(traces.right.b, traces.left.b));
    if (mirroring) setvcavalue(*newlist, "_MIRRORED", stampnow());
    if (deltachange != 0) {
      // This stamp is what the test at the top looks for: a later call on a record holding it sets
      // its delta to zero.
      setvcavalue(*newlist, "_RESIZED", stampnow());
      setvcavalue(*newlist, "_RESIZE", "QVR;" + vcamillimetres(deltachange));
    }
  } else if (vcatagline(*newlist, "HBOX") < 0) {
    newlist->push_back("HBOX=" + vcaeyemillimetres(traces.right.a, traces.left.a));
    newlist->push_back("VBOX=" + vcaeyemillimetres(traces.right.b, traces.left.b));
  }
  setvcavalue(*newlist, "_ASASCII", stampnow());
  return true;
}

// Unlike omafileasascii this has no shortcut for a record already in the wanted form: each trace
// found is written anew. The record's own list is refused because the target is cleared before
// omalist is read.
bool tomafileobj::evenformat(StringList* newlist) {
  if (!newlist || newlist == &omalist) return false;
  if (omalist.empty() && !omastr.empty()) omastrtolist();
  newlist->clear();

  omatraces traces;
  traces.readrecord(omadatafilename, omalist);
  if (copynontrace(omalist, *newlist, traces.hasr(), nullptr)) traces.readr(omalist);

  const auto section = [&](tradiilist& trace, bool radii) {
    if (trace.count() == 0) return;
    ttrcfmtsetting setting;
    // The remaining format fields are kept; only the mode becomes 1 and the spacing E. The new
    // text is stored in the trace before its data lines are made, so both describe the same
    // format.
    setting.decodetrcfmtstr(trace.trcfmtstr);
    setting.trcfmtmode = U'1';
    setting.spacing = U'E';
    trace.trcfmtstr = setting.encodetrcfmtstr();
    newlist->push_back((radii ? "TRCFMT=" : "ZFMT=") + trace.trcfmtstr);
    StringList data;
    trace.makeevenradiilist(&data, radii);
    newlist->insert(newlist->end(), data.begin(), data.end());
  };
  section(traces.right, true);
  section(traces.left, true);
  section(traces.rightz, false);
  section(traces.leftz, false);

  traces.right.findabed();
  traces.left.findabed();
  newlist->push_back("HBOX=" + vcaeyemillimetres(traces.right.a, traces.left.a));
  newlist->push_back("VBOX=" + vcaeyemillimetres(traces.right.b, traces.left.b));
  setvcavalue(*newlist, "_EVENFORMAT", stampnow());
  return true;
}

// Gives the traces a new point count and encoding and writes them back into the record. Radii and
// heights are handled apart, so a record with only one kind gets only that kind rewritten.
void tomafileobj::altertrcfmt(int32_t npoints, bool abinary) {
  splitwhenempty();
  omatraces traces;
  traces.read(omalist);
  for (tradiilist* trace : {&traces.right, &traces.left, &traces.rightz, &traces.leftz}) {
    trace->changetrcfmt(npoints, abinary);
    trace->convertshape(npoints);
  }
  // A record without a trace keeps its box lines: writing no trace back
  // would only have replaced them by empty ones.
  if (traces.hasr())
    traces.right.passradiilisttoomalist2(omalist, &traces.right, &traces.left, true);
  if (traces.hasz())
    traces.rightz.passradiilisttoomalist2(omalist, &traces.rightz, &traces.leftz, false);
  // The string form is rebuilt last so that it matches the changed list.
  listtoomastr();
}

// Delta is the total enlargement wanted, not a step, and upsizetag remembers the total already
// applied. Asking for 150 when the tag holds 100 enlarges by 50 and then stores 150; asking for
// 150 again does nothing. A delta of zero returns at once and so does not undo an earlier
// enlargement.
void tomafileobj::upsize(int32_t delta, std::string_view upsizetag) {
  if (delta == 0) return;
  if (!omastr.empty()) omastrtolist();
  const int32_t applied = strtohundredths(findvalue(upsizetag));
  const int32_t diff = delta - applied;
  if (diff == 0) return;
  omatraces traces;
  // Without an R trace neither the size tags nor upsizetag are touched, so the enlargement is not
  // recorded as applied.
  if (traces.readr(omalist)) {
    traces.right.explode(diff);
    traces.left.explode(diff);
    traces.right.passradiilisttoomalist2(omalist, &traces.right, &traces.left, true);
    // Describes the old size and is not recomputed here, unlike CIRC and the box.
    removefirst("CIRC3D");
    setomatag(upsizetag, vcamillimetres(delta));
    setomatag("CIRC", vcaeyemillimetres(traces.right.circ(), traces.left.circ()));
    setomatag("HBOX", vcaeyemillimetres(traces.right.a, traces.left.a));
    setomatag("VBOX", vcaeyemillimetres(traces.right.b, traces.left.b));
  }
  listtoomastr();
}

// Replaces the whole tag list by two circles, so all other tags are lost. The point count comes
// from xformat; a count of zero gives shapes without points. The string form is not rebuilt here.
void tomafileobj::addcircle(std::string_view rdia, std::string_view ldia,
                            std::string_view xformat) {
  omalist.clear();
  ttrcfmtsetting setting;
  setting.decodetrcfmtstr(xformat);
  const int32_t points = setting.points;
  const auto radius = [](std::string_view dia) {
    int32_t d = strtointsafe(dia);
    // "60" is read as 6000 hundredths and gives a radius of 3000, while "6500" is taken as
    // hundredths already and gives 3250.
    if (d < 100) d *= 100;  // whole millimetres
    return d / 2;
  };
  tradiilist right, left;
  const int32_t r = radius(rdia), l = radius(ldia);
  for (int32_t i = 0; i < points; ++i) {
    // The points are evenly spread from angle zero: with 400 of them the step is 0.9 degrees and
    // the last lies at 359.1. The 360.0 keeps the division from being cut to whole degrees.
    right.addradiilist(i * 360.0 / points, r);
    left.addradiilist(i * 360.0 / points, l);
  }
  right.passradiilisttoomalist2(omalist, &right, &left, true);
}

// Discards the old tags and builds a record from the two shapes, the job number, the DBL and the
// DO character.
bool tomafileobj::MakesimpleOMA(tradiilist& rightlist, tradiilist& leftlist, std::string_view jobno,
                                std::string_view dblstr, char32_t dochar) {
  omalist.clear();
  rightlist.passradiilisttoomalist2(omalist, &rightlist, &leftlist, true);
  setomatag("DBL", dblstr);
  // Each insert goes to the front, so the order here is the reverse of the result, which starts
  // with REQ, JOB and DO.
  omalist.insert(omalist.begin(), "DO=" + vcacharfield(dochar));
  omalist.insert(omalist.begin(), "JOB=" + std::string(jobno));
  omalist.insert(omalist.begin(), "REQ=FIL");
  listtoomastr();
  return true;
}

// Fills a missing eye from the other one, for radii and heights separately, and then mirrors the
// drill lines. Only the tag list is changed; omastr is left as it was.
void tomafileobj::MakeMirror() {
  omatraces traces;
  traces.read(omalist);
  static const char* const kSizeTags[] = {"HBOX", "VBOX", "CIRC", "FED"};
  bool acted = false;
  // A trace of exactly 10 points is neither present nor missing.
  if (traces.right.count() > 10 && traces.left.count() < 10) {
    traces.left.mirrorshape(&traces.right);
    // The size tags must follow the shape, so the filled eye takes the values of the eye it was
    // mirrored from.
    for (const char* tag : kSizeTags) copyeyepart(omalist, tag, true);
    acted = true;
  }
  if (traces.rightz.count() > 10 && traces.leftz.count() < 10) {
    traces.leftz.mirrorshape(&traces.rightz);
    acted = true;
  }
  // Cannot follow the first case, since that one requires more than 10 points on the right.
  if (traces.right.count() < 10 && traces.left.count() > 10) {
    traces.right.mirrorshape(&traces.left);
    for (const char* tag : kSizeTags) copyeyepart(omalist, tag, false);
    acted = true;
  }
  if (traces.rightz.count() < 10 && traces.leftz.count() > 10) {
    traces.rightz.mirrorshape(&traces.leftz);
    acted = true;
  }
  // Traces are written back only when an eye was filled, so a record with both eyes keeps its
  // trace lines unchanged.
  if (acted) {
    traces.right.passradiilisttoomalist2(omalist, &traces.right, &traces.left, true);
    if (traces.hasz())
      traces.rightz.passradiilisttoomalist2(omalist, &traces.rightz, &traces.leftz, false);
  }
  tdrilllist drills;
  // This runs whether or not a trace was mirrored; mirrordrilllines gets all the drill lines, and
  // the result goes back where the first one stood.
  if (extractdrilllines(&drills.drilllines)) {
    drills.mirrordrilllines();
    loaddrilllines(&drills.drilllines);
  }
}

// The result of readr is not tested, so HBOX and VBOX are written even when no trace was found.
void tomafileobj::docalchboxvbox() {
  omatraces traces;
  traces.readr(omalist);
  traces.right.findabed();
  traces.left.findabed();
  setomatag("HBOX", vcaeyemillimetres(traces.right.a, traces.left.a));
  setomatag("VBOX", vcaeyemillimetres(traces.right.b, traces.left.b));
}

// Works on the list passed in, not on the record's own, and leaves it untouched when it has no R
// trace.
void tomafileobj::RecalcBoxAndCirc(StringList& OmaList) {
  omatraces traces;
  if (!traces.readr(OmaList)) return;
  const auto part = [](int32_t value) {
    // An eye whose size is zero gets an empty field instead of a written zero.
    return value == 0 ? std::string() : vcamillimetres(value);
  };
  // Box and circumference have to be computed before they are read below, as the shapes come fresh
  // from the list.
  for (tradiilist* trace : {&traces.right, &traces.left}) {
    trace->findabed();
    trace->findcirc();
  }
  setvcavalue(OmaList, "CIRC", vcaeyetext(part(traces.right.circ()), part(traces.left.circ())));
  setvcavalue(OmaList, "HBOX", vcaeyetext(part(traces.right.a), part(traces.left.a)));
  setvcavalue(OmaList, "VBOX", vcaeyetext(part(traces.right.b), part(traces.left.b)));
}

}  // namespace brevanth
