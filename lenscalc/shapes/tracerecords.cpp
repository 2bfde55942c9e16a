// Reading and writing the trace records of a VCA tag list (tradiilist).
#include <memory>
#include <utility>
#include <vector>

#include "foundation/conversions.h"
#include "foundation/namevaluelist.h"
#include "foundation/rounding.h"
#include "lenscalc/optics/optics.h"
#include "lenscalc/shapes/radiilist.h"
#include "lenscalc/shapes/tracecoding.h"
#include "lenscalc/shapes/traceformat.h"
#include "lenscalc/shapes/vcacodes.h"
#include "lenscalc/shapes/vcarecordfile.h"
#include "lenscalc/shapes/vcavalues.h"
#include "platform/asciicase.h"

namespace brevanth {

namespace {

// The value after the first ";", at most 30 characters; the whole value without one.
std::string afterfirstsemicolon(const std::string& value) {
  const size_t semi = value.find(';');
  return semi == std::string::npos ? value : value.substr(semi + 1, 30);
}

std::string field(const StringList& fields, size_t index) {
  return index < fields.size() ? fields[index] : std::string();
}

// Point i of an angle trace (hundredths of a degree) becomes the angle of
// point i of the trace, when both hold the same number of points.
void applyangles(const tradiilist& angles, tradiilist& trace) {
  // Differing counts leave the trace with the even angles it got while being decoded.
  if (angles.count() != trace.count() || trace.count() == 0) return;
  for (int32_t i = 0; i < trace.count(); ++i)
    trace.setpointangle(i, angles.extractradiuselement(i) / 100.0);
  // A trace that does not begin at angle 0 is put in order, which moves points to other indexes.
  // From then on the angle list no longer matches it by position.
  if (trace.extractangleelement(0) != 0) trace.sortpoints();
}

// Values joined by ";", at most 10 to a line, each line starting with the tag.
void appendvaluelines(StringList& lines, const std::string& tag,
                      const std::vector<std::string>& values) {
  // 25 values make lines of 10, 10 and 5; no values make no line.
  for (size_t i = 0; i < values.size(); i += 10) {
    std::string line = tag + "=";
    for (size_t j = i; j < values.size() && j < i + 10; ++j) {
      if (j > i) line += ';';
      line += values[j];
    }
    lines.push_back(std::move(line));
  }
}

// One reading of the R (or Z) trace records of a tag list into a shape and
// its two eyes' traces, with the record values that go with them.
class TraceRecordReader {
 public:
  // The trcfmt flag selects the tag names once, and the reading code compares against these names.
  // Either list may be null here, as start() supplies the ones that are missing.
  TraceRecordReader(tradiilist& shape, tradiilist* rightlist, tradiilist* leftlist, bool trcfmt)
      : s(shape),
        fmtname(trcfmt ? "TRCFMT" : "ZFMT"),
        dataname(trcfmt ? "R" : "Z"),
        anglename(trcfmt ? "A" : "ZA"),
        rightlist(rightlist),
        leftlist(leftlist) {}

  bool run(const StringList& omalist);

 private:
  tradiilist& s;
  const std::string fmtname, dataname, anglename;
  tradiilist* rightlist;
  tradiilist* leftlist;
  // Hold the eye lists the caller did not ask for; rightlist and leftlist then point into them, so
  // they must live as long as the reader.
  std::unique_ptr<tradiilist> ownright, ownleft;
  // Angles are gathered apart from the trace and applied after the last line, when the numbers of
  // points of both are known.
  tradiilist rightangles, leftangles;

  // The format record in force and whether its data lines are being read.
  struct Group {
    std::string format;
    int32_t points = 0;
    bool z = false;
    char32_t eye = 0;
    // Stays false from the format record to its first data line, which lets readdata recognise the
    // start of a new trace.
    bool open = false;
  } group;
  bool anydata = false;
  // Tells whether the last right group that was closed reached its declared points. It decides
  // whether the shape is loaded from the right list or mirrored.
  bool rightcomplete = false;
  // The list that took the latest data line. It is set together with anydata, so settle() can use
  // it without a null check.
  tradiilist* lasttrace = nullptr;
  // The points each eye's own last format record declares.
  int32_t rightdeclared = 0, leftdeclared = 0;
  int32_t rightcirc = 0, leftcirc = 0;
  bool dbltaken = false;
  // The angle traces applied so far: an angle trace is applied to a shape
  // once, since a second time would pair the angles with points that the
  // first one sorted into another order.
  std::vector<std::pair<const tradiilist*, const tradiilist*>> applied;

  void start();
  // The length test rejects a bare "R=", which carries no values.
  bool isdataline(const std::string& tag, const std::string& line) const {
    return (tag == dataname || tag == anglename) && line.size() > 2;
  }
  void endgroup();
  void decodeline(tradiilist& into, const std::string& value);
  void readline(const std::string& line);
  void readformat(const std::string& tag, const std::string& value);
  void readdata(const std::string& tag, const std::string& value);
  void angle(const tradiilist& angles, tradiilist* trace);
  // The shape taken from the complete right trace, else mirrored from the last.
  void settle();
  void finish(tradiilist* side, int32_t circumference, int32_t declared);
  void givedrilllines();
};

void TraceRecordReader::start() {
  s.Zdata = fmtname == "ZFMT";
  s.pdoffset = 0;
  if (!rightlist) {
    ownright = std::make_unique<tradiilist>();
    rightlist = ownright.get();
  }
  if (!leftlist) {
    ownleft = std::make_unique<tradiilist>();
    leftlist = ownleft.get();
  }
  // The points of the two lists are not cleared here. readdata does that at the first data line of
  // a group, so a list for which no data arrives keeps its points.
  for (tradiilist* side : {rightlist, leftlist}) {
    // decodeline looks at this flag on the list it fills, so each side needs the shape's setting.
    side->checkinggoodtrace = s.checkinggoodtrace;
    side->trcfmtstr.clear();
    side->clearerrors();
  }
  s.drawdrilllist.clear();
  s.retracesetting.clear();
  s.loadedjobnum.clear();
}

void TraceRecordReader::endgroup() {
  // Does nothing without an open group, so run() can call it after the last line whether or not
  // that line was data.
  if (!group.open) return;
  if (group.eye == U'R') rightcomplete = rightlist->count() >= group.points;
  group.open = false;
  group.eye = 0;
}

void TraceRecordReader::decodeline(tradiilist& into, const std::string& value) {
  StringList fields;
  splitdelimited(group.format, fields, ';');
  const int32_t declared = group.points;
  // No point can be placed on a trace of no declared points.
  if (declared <= 0) return;
  // Once the declared points are there, further lines are ignored in normal reading. When checking
  // a trace they are still decoded, so that a surplus shows up in the count that finish()
  // compares.
  if (into.count() >= declared && !into.checkinggoodtrace) return;
  const char32_t mode = getfirstchar(field(fields, 0));
  std::vector<int32_t> values;
  // The number of points still missing, used as the limit for modes '3' and 'B'. Modes '1' and '4'
  // take no limit, so their last line can carry the list past the declared number.
  const size_t room = into.count() >= declared ? 0 : static_cast<size_t>(declared - into.count());
  switch (mode) {
    case U'1':
      decodeasciitrace(value, values);
      break;
    case U'3':
      // Escapes are undone first, because the decoder works on byte positions and an extra 27
      // would be taken for a step.
      decodebinarytrace(unescapetracebytes(strtoansistring(value)), room, values);
      break;
    case U'4':
      decodepackedtrace(unescapetracebytes(strtoansistring(value)), values);
      break;
    case U'B':
      decodejtstrace(unescapetracebytes(strtoansistring(value)), room, values);
      break;
    default:
      return;
  }
  // Places each value by its index over the whole trace, not within the line, so a trace split
  // over many lines goes on where it stopped. With 400 points declared, point 100 lands at 90
  // degrees.
  for (int32_t v : values) into.addradiilist(into.count() * 360.0 / declared, v);
}

void TraceRecordReader::readline(const std::string& line) {
  const std::string tag = getnamepart(line);
  const std::string value = getvaluepartraw(line);
  // Must come before the tag is handled: a new format record overwrites group.points and
  // group.eye, which endgroup() needs to judge the trace just read. An empty line does not end a
  // group.
  if (group.open && !line.empty() && !isdataline(tag, line)) endgroup();

  if (tag == "DRILL" || tag == "DRILLE") {
    s.drawdrilllist.push_back(line);
  } else if (tag == "DBL") {
    // The first record with a nonzero value wins. A zero leaves dbltaken false, so a later DBL
    // record still gets its chance.
    if (!dbltaken) {
      s.dbl = strtohundredths(afterfirstsemicolon(value));
      dbltaken = s.dbl != 0;
    }
  } else if (asciiequalnocase(tag, "_RETRACE")) {
    s.retracesetting = value;
  } else if (tag == "_JOBNUM") {
    s.loadedjobnum = value;
  } else if (tag == "_PDOFFSET") {
    s.pdoffset = strtohundredths(value);
  } else if (tag == "CIRC") {
    const size_t semi = value.find(';');
    // With two fields the right eye comes first. A single value is the right eye's, and the left
    // one goes back to 0.
    if (semi != std::string::npos) {
      rightcirc = strtohundredths(value.substr(0, semi));
      leftcirc = strtohundredths(value.substr(semi + 1, 30));
    } else {
      rightcirc = strtohundredths(value);
      leftcirc = 0;
    }
  } else if (tag == fmtname) {
    readformat(tag, value);
  } else if (isdataline(tag, line)) {
    readdata(tag, value);
  }
}

void TraceRecordReader::readformat(const std::string& tag, const std::string& value) {
  StringList fields;
  splitdelimited(value, fields, ';');
  group.format = value;
  group.points = strtointsafe(field(fields, 1));
  group.z = tag == "ZFMT";
  group.eye = getfirstchar(field(fields, 3));
  // An eye other than 'R' or 'L' names no list, so its format text is not stored on a side. Its
  // declared points and its data still go to the left.
  tradiilist* named = group.eye == U'R' ? rightlist : group.eye == U'L' ? leftlist : nullptr;
  if (named) {
    // trcfmtstr was emptied in start(), so text found here comes from an earlier format record for
    // the same eye in this reading.
    if (!named->trcfmtstr.empty()) named->multipletrcfmt = true;
    named->trcfmtstr = value;
  }
  (group.eye == U'R' ? rightdeclared : leftdeclared) = group.points;
}

void TraceRecordReader::readdata(const std::string& tag, const std::string& value) {
  tradiilist* target = group.eye == U'R' ? rightlist : leftlist;
  // The first data line of a group discards the list's old points, so a later trace for the same
  // eye replaces the earlier one instead of being appended to it.
  if (!group.open) target->clear();
  target->Zdata = group.z;
  if (tag == dataname) {
    decodeline(*target, value);
  } else {
    decodeline(group.eye == U'R' ? rightangles : leftangles, value);
  }
  group.open = true;
  anydata = true;
  lasttrace = target;
}

void TraceRecordReader::angle(const tradiilist& angles, tradiilist* trace) {
  // Compares addresses, not contents. The pair is recorded even if applyangles then rejects it for
  // differing counts, so it is not tried again.
  for (const auto& [a, t] : applied)
    if (a == &angles && t == trace) return;
  applied.emplace_back(&angles, trace);
  applyangles(angles, *trace);
}

void TraceRecordReader::settle() {
  // Set before the shape is made from a trace, as the mirrored case works from lasttrace itself.
  if (dbltaken) lasttrace->dbl = s.dbl;
  // Angles go on before the shape is loaded or mirrored, so that the shape gets points in their
  // final places.
  if (rightcomplete) {
    angle(rightangles, rightlist);
  } else {
    angle(leftangles, lasttrace);
  }
  if (rightcomplete) {
    s.loadpoints(*rightlist);
  } else {
    // The trace receives the drill lines ahead of the mirroring, unless it already has some, so
    // the image is made from a trace that holds them.
    if (lasttrace->drawdrilllist.empty() && !s.drawdrilllist.empty()) {
      lasttrace->drawdrilllist = s.drawdrilllist;
    }
    s.mirrorshape(lasttrace);
  }
}

void TraceRecordReader::finish(tradiilist* side, int32_t circumference, int32_t declared) {
  // Lists of 10 points or fewer are not treated as a trace; givedrilllines() and
  // passradiilisttoomalist2 draw the same line.
  if (side->count() <= 10) return;
  side->fcirc = side->omacirc = circumference;
  // A side's own value is kept, and the one from the DBL record fills a gap.
  if (side->dbl == 0) side->dbl = s.dbl;
  // A declared number of 0 means there is nothing to compare with. Otherwise 398 points against a
  // declared 400 mark the side invalid, with the format text and the count as detail.
  if (declared != 0 && side->count() != declared) {
    side->invalidnumberofpoints = true;
    side->errordetail = side->trcfmtstr + " Points=" + inttostrpadded(side->count(), 6);
  }
}

void TraceRecordReader::givedrilllines() {
  if (s.drawdrilllist.empty()) return;
  if (rightlist->count() > 10) {
    rightlist->drilleye = U'R';
    rightlist->drawdrilllist = s.drawdrilllist;
  }
  if (leftlist->count() > 10) {
    leftlist->drilleye = U'L';
    leftlist->drawdrilllist = s.drawdrilllist;
  }
}

bool TraceRecordReader::run(const StringList& omalist) {
  start();
  for (const std::string& line : omalist) readline(line);
  // A trace may run to the end of the list with no other record after it to close its group.
  // Without this call rightcomplete would not be set for it.
  endgroup();
  if (anydata) settle();
  const bool result = s.count() > 0;

  finish(rightlist, rightcirc, rightdeclared);
  // Brings the angles onto lists the caller will see; a list owned by the reader is about to be
  // discarded and is skipped. The record in `applied` keeps this from repeating what settle() did.
  if (!ownright && rightangles.count() > 0 && rightlist != lasttrace) angle(rightangles, rightlist);
  finish(leftlist, leftcirc, leftdeclared);
  if (!ownleft && leftangles.count() > 0) angle(leftangles, leftlist);

  // Read after finish(), which is what puts the circumference on the sides.
  const tradiilist* from = rightcomplete ? rightlist : leftlist;
  s.fcirc = from->fcirc;
  s.omacirc = from->omacirc;
  // A mirror image keeps the format text the mirroring gave it, which names
  // its own eye: the other eye's text would turn it back on reading.
  const bool mirrored = anydata && !rightcomplete;
  if (!mirrored) s.trcfmtstr = from->trcfmtstr;
  givedrilllines();
  return result;
}

}  // namespace

// --- Reading ---

bool tradiilist::extractradiilistfromomalist2(const StringList& omalist, tradiilist* rightlist,
                                              tradiilist* leftlist, bool trcfmt) {
  try {
    // Nothing is rolled back on an exception: the shape and the lists keep what was stored up to
    // that point.
    return TraceRecordReader(*this, rightlist, leftlist, trcfmt).run(omalist);
  } catch (...) {
    return false;
  }
}

bool tradiilist::extractradiilistfromomalist(const StringList& omalist, bool trcfmt) {
  return extractradiilistfromomalist2(omalist, nullptr, nullptr, trcfmt);
}

bool tradiilist::extractradiilistfromomafile(std::string_view datafilename, bool trcfmt) {
  // Reading a list changes dbl just when it meets a DBL record, so a value from an earlier file
  // would otherwise remain.
  dbl = 0;
  StringList list;
  if (!readvcarecordlist(datafilename, list)) return false;
  return extractradiilistfromomalist(list, trcfmt);
}

bool tradiilist::extractradiilistfromomafile2(std::string_view datafilename, tradiilist* r,
                                              tradiilist* l, bool trcfmt) {
  dbl = 0;
  StringList list;
  bool result = false;
  if (readvcarecordlist(datafilename, list)) result = extractradiilistfromomalist2(list, r, l, trcfmt);
  // Runs even if no trace could be read, so the result speaks for the trace and not for the frame
  // fields.
  extractframedata(list);
  return result;
}

bool tradiilist::extractanglelistfromomalist2(const StringList& omalist, StringList& rightlist,
                                              StringList& leftlist, bool trcfmt) {
  const std::string fmtname = trcfmt ? "TRCFMT" : "ZFMT";
  const std::string anglename = trcfmt ? "A" : "ZA";
  StringList* chosen = nullptr;
  bool added = false;
  for (const std::string& line : omalist) {
    const std::string tag = getnamepart(line);
    if (tag == fmtname) {
      StringList fields;
      splitdelimited(getvaluepartraw(line), fields, ';');
      // Eyes other than 'R' go to the left list. Clearing at each format record means the last one
      // for an eye decides which lines are kept.
      chosen = getfirstchar(field(fields, 3)) == U'R' ? &rightlist : &leftlist;
      chosen->clear();
    } else if (tag == anglename && line.size() > 2) {
      // An angle line ahead of the first format record belongs to no eye, and the whole extraction
      // is given up.
      if (!chosen) return false;
      chosen->push_back(line);
      added = true;
    }
  }
  return added;
}

void tradiilist::extractframedata(const StringList& omalist) {
  std::string value;
  findnamevalue(omalist, "FRAM", framename);
  findnamevalue(omalist, "BRGSIZ", value);
  framebridge = strtointsafe(value);
  findnamevalue(omalist, "EYESIZ", value);
  frameeye = strtointsafe(value);
  findnamevalue(omalist, "FTYP", value);
  frameftyp = strtointsafe(value);
  findnamevalue(omalist, "ETYP", value);
  frameetyp = strtointsafe(value);
  findnamevalue(omalist, "_FTYPECODE", frametypecode);
  // Has to stay last, as it combines the three type fields read above.
  frameqvrtype = ftyptoframetype(frameftyp, frameetyp, frametypecode);
}

// --- Writing ---

bool tradiilist::passradiilisttoomalist2(StringList& omalist, tradiilist* rightlist,
                                         tradiilist* leftlist, bool trcfmt) {
  // The same test decides about the trace lines and the box measures; a side that fails it is left
  // out of both.
  const bool writeright = rightlist && rightlist->count() > 10;
  const bool writeleft = leftlist && leftlist->count() > 10;

  static const char* const kRadiiTags[] = {"TRCFMT", "R",    "A",      "HBOX",
                                           "VBOX",   "CIRC", "CIRC3D", "INSERTTRCFMT"};
  static const char* const kZTags[] = {"ZFMT", "Z", "ZA", "INSERTZFMT"};
  // Old records are removed in whatever case their tag is written, and also when neither side is
  // written afterwards.
  const auto isold = [&](const std::string& tag) {
    const std::string upper = asciiuppercase(tag);
    if (trcfmt) {
      for (const char* t : kRadiiTags)
        if (upper == t) return true;
    } else {
      for (const char* t : kZTags)
        if (upper == t) return true;
    }
    return false;
  };
  bool haddbl = false;
  size_t insertat = std::string::npos;
  StringList kept;
  kept.reserve(omalist.size() + 64);
  for (std::string& line : omalist) {
    const std::string tag = getnamepart(line);
    if (asciiequalnocase(tag, "DBL")) haddbl = true;
    if (isold(tag)) {
      // An index into the kept lines, not into the original list, so it stays right once the old
      // records are gone. The new records take the place of the first one removed.
      if (insertat == std::string::npos) insertat = kept.size();
    } else {
      kept.push_back(std::move(line));
    }
  }
  omalist = std::move(kept);
  if (insertat == std::string::npos) insertat = 3;
  // Moves insertat on after each line, so successive calls come out in call order. The clamp
  // covers lists shorter than the default position 3.
  const auto insert = [&](std::string line) {
    if (insertat > omalist.size()) insertat = omalist.size();
    omalist.insert(omalist.begin() + static_cast<std::ptrdiff_t>(insertat), std::move(line));
    ++insertat;
  };

  const auto writeside = [&](tradiilist& side, char32_t eye) {
    if (side.trcfmtstr.empty()) {
      // For a right trace of 400 points this gives "1;400;E;R;F".
      side.trcfmtstr = "1;" + inttostrsafe(side.count()) + (eye == U'R' ? ";E;R;F" : ";E;L;F");
    } else {
      ttrcfmtsetting setting;
      setting.decodetrcfmtstr(side.trcfmtstr);
      // The number of points and the eye come from the list being written and not from the old
      // text, which may describe another state. The side's own trcfmtstr is updated along with the
      // record.
      setting.points = side.count();
      setting.eye = eye;
      // The binary form carries no angles: an uneven trace goes as ASCII with its A lines.
      if (setting.trcfmtmode != U'3' || setting.spacing == U'U') setting.trcfmtmode = U'1';
      if (setting.source == 0 || setting.source == U' ') setting.source = U'F';
      side.trcfmtstr = setting.encodetrcfmtstr();
    }
    insert((trcfmt ? "TRCFMT=" : "ZFMT=") + side.trcfmtstr);
    // Decided from the finished text, so the data lines agree with the format record just
    // inserted.
    if (getfirstchar(side.trcfmtstr) == U'3') {
      std::string bytes;
      side.makebinaryradiilist(bytes, trcfmt);
      insert(ansistringtostr(bytes));
    } else {
      StringList lines;
      side.makeasciiradiilist(&lines, trcfmt);
      for (std::string& line : lines) insert(std::move(line));
    }
  };
  if (writeright) writeside(*rightlist, U'R');
  if (writeleft) writeside(*leftlist, U'L');

  if (trcfmt) {
    // Index 0 is right and 1 is left. A side that is not written leaves its strings empty, but the
    // ";" still marks which eye the other value belongs to.
    std::string a[2], b[2], c[2];
    tradiilist* sides[2] = {writeright ? rightlist : nullptr, writeleft ? leftlist : nullptr};
    for (int i = 0; i < 2; ++i) {
      if (!sides[i]) continue;
      // An a of 0 means the box has not been worked out yet, so findabed() must run before a and b
      // are read.
      if (sides[i]->a == 0) sides[i]->findabed();
      a[i] = vcamillimetres(sides[i]->a);
      b[i] = vcamillimetres(sides[i]->b);
      c[i] = vcamillimetres(sides[i]->circ());
    }
    std::string held;
    if (!findnamevalue(omalist, "HBOX", held) || held.empty()) {
      insert("HBOX=" + a[0] + ";" + a[1]);
      insert("VBOX=" + b[0] + ";" + b[1]);
      insert("CIRC=" + c[0] + ";" + c[1]);
    }
    int32_t bridge = 0;
    // Takes the right side's value unless it is 0, then the left side's. This does not depend on
    // the number of points, so a side too short to be written can still supply it.
    if (rightlist && rightlist->dbl != 0) {
      bridge = rightlist->dbl;
    } else if (leftlist) {
      bridge = leftlist->dbl;
    }
    if (bridge != 0) {
      if (!haddbl) {
        insert("DBL=" + vcamillimetres(bridge));
      } else {
        // An existing record is rewritten where it stands, with its tag spelled as before; later
        // DBL records are left alone.
        for (std::string& line : omalist) {
          if (asciiequalnocase(getnamepart(line), "DBL")) {
            line = getnamepart(line) + "=" + vcamillimetres(bridge);
            break;
          }
        }
      }
    }
  }
  return true;
}

bool tradiilist::makeasciiradiilist(StringList* datalist, bool trcfmt) {
  if (!datalist) return false;
  datalist->clear();
  std::vector<std::string> values;
  values.reserve(points().size());
  for (size_t i = 0; i < points().size(); ++i) values.push_back(valueword(i));
  appendvaluelines(*datalist, trcfmt ? "R" : "Z", values);
  // Angles follow as hundredths of a degree, the unit applyangles divides by 100 on reading: 90.5
  // is written as 9050.
  if (unevenfmt()) {
    values.clear();
    for (int32_t i = 0; i < count(); ++i)
      values.push_back(inttostrsafe(roundtoint(extractangleelement(i) * 100)));
    appendvaluelines(*datalist, trcfmt ? "A" : "ZA", values);
  }
  return true;
}

bool tradiilist::makebinaryradiilist(std::string& datastr, bool trcfmt) {
  std::vector<int32_t> values;
  values.reserve(points().size());
  for (const radiipoint& p : points()) values.push_back(p.value);
  // Encoding comes before escaping, since a plain step of 10 yields a control byte and has to
  // leave as 27, 138. The tag is put in front afterwards and is not coded.
  datastr = (trcfmt ? "R=" : "Z=") + escapetracebytes(encodebinarytrace(values));
  return true;
}

bool tradiilist::makeevenradiilist(StringList* datalist, bool trcfmt) {
  // Changes this list itself, not a copy, so its points stay converted after the call.
  converttoeven();
  makeasciiradiilist(datalist, trcfmt);
  return true;
}

void tradiilist::changetrcfmt(int32_t npoints, bool binary) {
  if (trcfmtstr.empty()) return;
  ttrcfmtsetting setting;
  setting.decodetrcfmtstr(trcfmtstr);
  setting.points = npoints;
  // Spacing, eye and source are carried over from the old text. "0" with 400 points in binary
  // becomes "3;400;E;B;F", as decoding fills in the fields of mode '0'.
  setting.trcfmtmode = binary ? U'3' : U'1';
  trcfmtstr = setting.encodetrcfmtstr();
}

}  // namespace brevanth
