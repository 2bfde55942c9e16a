// The record for one lens-processing device built from a VCA record and the
// device's settings (tomafileobj::createoutputfile), in the order a device
// reads it: the DO line, the traces, the wanted tags, the drill lines, then
// the rewrites of the device's dialect.
#include <string>

#include "foundation/conversions.h"
#include "lenscalc/output/omaoutput.h"
#include "lenscalc/output/omaoutputrewrites.h"
#include "lenscalc/shapes/drillline.h"
#include "lenscalc/shapes/vcavalues.h"
#include "lenscalc/vca/omafile.h"
#include "lenscalc/vca/omatraces.h"
#include "platform/asciicase.h"

namespace brevanth {

namespace {

constexpr const char* kTraceRecordTags[] = {"R",      "Z",    "A",    "ZA",     "ZFMT",
                                            "TRCFMT", "HBOX", "VBOX", "CIRC3D", "CIRC"};

bool istracerecordtag(std::string_view tag) {
  for (const char* t : kTraceRecordTags)
    if (tag == t) return true;
  return false;
}

bool isdrilltag(std::string_view tag) {
  return tag == "DRILL" || tag == "ENGMARK" || tag == "DRILLE";
}

// The points of a pair of traces: the right's, or the left's without a right one.
int32_t paircount(const tradiilist& right, const tradiilist& left) {
  return right.count() > 0 ? right.count() : left.count();
}

// The device format given to a trace of the record: its own format with the
// device's mode, or the device's format when it has none; the eye its own.
void givedeviceformat(tradiilist& trace, const ttrcfmtsetting& device, char32_t eye) {
  ttrcfmtsetting setting;
  if (trace.trcfmtstr.empty()) {
    setting.copyfrom(device);
  } else {
    setting.decodetrcfmtstr(trace.trcfmtstr);
    setting.trcfmtmode = device.trcfmtmode;
  }
  setting.eye = eye;
  trace.trcfmtstr = setting.encodetrcfmtstr();
}

// The wanted tags in order: every ";" field of every line, trimmed.
StringList wantedtags(const StringList& taglist, bool& ltypealone) {
  StringList wanted;
  for (const std::string& line : taglist) {
    if (asciiequalnocase(line, "LTYPE")) ltypealone = true;
    StringList fields;
    splitdelimited(line, fields, ';');
    for (const std::string& field : fields) {
      std::string tag = trimstr(field);
      if (!tag.empty()) wanted.push_back(std::move(tag));
    }
  }
  return wanted;
}

bool contains(const StringList& list, std::string_view item) {
  for (const std::string& s : list)
    if (s == item) return true;
  return false;
}

// The eyes of this job, from the prescription (or the lens names): on
// copies, so the settings serve the next job as the owner set them. `both`
// when the job is for both eyes.
deviceoutputjob jobeyes(const tomafileobj& record, const tomaoutputobj& o, bool& both) {
  bool right = o.righteyeonly, left = o.lefteyeonly;
  std::string eyesource = trimstr(record.findvalue("SPH"));
  if (eyesource.empty()) eyesource = record.findvalue("LNAM");
  const eyetexts eyes = vcaeyeparts(eyesource);
  if (eyes.right.empty() && !eyes.left.empty()) {
    right = false;
    left = true;
  } else if (!eyes.right.empty() && eyes.left.empty()) {
    right = true;
    left = false;
  }
  both = right == left;
  deviceoutputjob job;
  job.rightonly = !both && right;
  job.leftonly = !both && left;
  return job;
}

// The record's traces in the device's formats. `hadtrace` tells whether the
// record had radii; true when trace records were written.
bool writetraces(const tomafileobj& record, const tomaoutputobj& o, const deviceoutputjob& job,
                 StringList& outputlist, bool& hadtrace) {
  const ttrcfmtsetting tf = o.tf ? *o.tf : ttrcfmtsetting();
  const ttrcfmtsetting zf = o.zf ? *o.zf : ttrcfmtsetting();
  bool traceswritten = false;
  omatraces t;
  t.read(record.omalist);
  const int32_t rc = o.radiicompensation;
  if (rc != 0 && rc >= -100 && rc <= 100) {
    for (tradiilist* trace : {&t.right, &t.left})
      if (trace->count() > 10) trace->explode(rc);
  }
  if (o.MirrorGlazing) {
    if (t.right.count() > 10 && t.left.count() > 10) t.left.mirrorshape(&t.right);
    if (t.rightz.count() > 10 && t.leftz.count() > 10) t.leftz.mirrorshape(&t.rightz);
  } else {
    if (t.right.count() < 10 && t.left.count() > 10) t.right.mirrorshape(&t.left);
    if (t.left.count() < 10 && t.right.count() > 10) t.left.mirrorshape(&t.right);
  }
  hadtrace = t.hasr();
  if (tf.spacing == U'E') {
    for (tradiilist* trace : {&t.right, &t.left})
      if (trace->count() > 0 && trace->unevenfmt()) trace->converttoeven();
  }
  const std::string circ = record.findvalue("CIRC");
  const eyevalues circs = vcaeyehundredths(circ);
  const auto onlyjobeye = [&](tradiilist& r, tradiilist& l) {
    if (o.MirrorGlazing) return;
    if (job.rightonly) l.clear();
    if (job.leftonly) r.clear();
  };
  if (tf.points != 0 && tf.points != paircount(t.right, t.left)) {
    t.right.convertshape(tf.points);
    t.left.convertshape(tf.points);
    t.right.omacirc = t.right.fcirc = circs.right;
    t.left.omacirc = t.left.fcirc = circs.left;
    onlyjobeye(t.right, t.left);
  }
  if (hadtrace && t.hasr()) {
    outputlist.push_back("INSERTTRCFMT");
    if (t.right.count() > 0) givedeviceformat(t.right, tf, U'R');
    if (t.left.count() > 0) givedeviceformat(t.left, tf, U'L');
    t.right.passradiilisttoomalist2(outputlist, &t.right, &t.left, true);
    traceswritten = true;
  }
  if (zf.points != 0 && !o.IgnoreZ && zf.points != paircount(t.rightz, t.leftz)) {
    t.rightz.trcfmtstr.clear();
    t.leftz.trcfmtstr.clear();
    t.rightz.convertshape(zf.points);
    t.leftz.convertshape(zf.points);
    onlyjobeye(t.rightz, t.leftz);
  }
  if (t.hasz() && !o.IgnoreZ && zf.points != 0) {
    outputlist.push_back("INSERTZFMT");
    if (t.rightz.count() > 0) givedeviceformat(t.rightz, zf, U'R');
    if (t.leftz.count() > 0) givedeviceformat(t.leftz, zf, U'L');
    t.rightz.passradiilisttoomalist2(outputlist, &t.rightz, &t.leftz, false);
    traceswritten = true;
  }
  if (!circ.empty()) setvcavalue(outputlist, "CIRC", circ);
  return traceswritten;
}

// The wanted tags but DO, and but the trace records and DBL already written.
StringList devicetags(const tomaoutputobj& o, deviceoutputjob& job, const StringList& outputlist,
                      bool traceswritten) {
  StringList wanted = wantedtags(*o.taglist, job.ltypealone);
  for (auto it = wanted.begin(); it != wanted.end(); ++it) {
    if (asciiequalnocase(*it, "DO")) {
      wanted.erase(it);
      break;
    }
  }
  const bool outputhasdbl = !trimstr(vcavalue(outputlist, "DBL")).empty();
  std::erase_if(wanted, [&](const std::string& tag) {
    return (traceswritten && istracerecordtag(tag)) || (outputhasdbl && tag == "DBL");
  });
  return wanted;
}

// Values the device reads under other tags, set in the record.
void movevalues(tomafileobj& record, const tomaoutputobj& o, const StringList& wanted) {
  const auto hasvalue = [&](std::string_view tag) { return !trimstr(record.findvalue(tag)).empty(); };
  if (contains(wanted, "DIAM")) record.setomatag("DIAM", record.findvalue("DIA"));
  if (contains(wanted, "AXIS")) record.setomatag("AXIS", record.findvalue("GAX"));
  if (contains(wanted, "FLATA") && hasvalue("ELLH") && o.UseOvalling) {
    record.setomatag("FLATA", record.findvalue("CRIB"));
    record.setomatag("FLATB", record.findvalue("ELLH"));
  }
  if (!o.UseOvalling && hasvalue("_TREP")) {
    const std::string trep = record.findvalue("_TREP");
    record.setomatag("CRIB", trep);
    record.setomatag("ELLH", trep);
  }
}

// The wanted tags' values, each eye's part for a one-eye job; the drill
// tags are given back for the drill lines.
StringList copywanted(const tomafileobj& record, tomaoutputobj& o, const StringList& wanted,
                      bool both, const deviceoutputjob& job, StringList& outputlist) {
  StringList drilltags;
  for (const std::string& tag : wanted) {
    if (isdrilltag(tag)) {
      drilltags.push_back(tag);
      if (tag == "DRILLE") o.usedrillE = true;
      continue;
    }
    std::string value = record.findvalue(tag);
    if (trimstr(value).empty()) {
      if (o.sendquestionmark) outputlist.push_back(tag + "=?");
      continue;
    }
    const bool pereye = value.find(';') != std::string::npos;
    if (both) {
      if (pereye && o.IgnoreZ && value.find('?') != std::string::npos) {
        eyetexts parts = vcaeyeparts(value);
        if (parts.right == "?") parts.right = parts.left;
        if (parts.left == "?") parts.left = parts.right;
        value = vcaeyetext(parts.right, parts.left);
      }
      outputlist.push_back(tag + "=" + value);
    } else if (job.leftonly) {
      outputlist.push_back(pereye ? tag + "= ;" + vcaeyeparts(value).left : tag + "=" + value);
    } else {
      outputlist.push_back(pereye ? tag + "=" + vcaeyeparts(value).right + ";" : tag + "=" + value);
    }
  }
  return drilltags;
}

char32_t holeeye(const std::string& line) {
  drilllinedefn hole;
  hole.decodedrill(line);
  return hole.eyecode;
}

// The eye of the record's first one-eye drill line; 0 when none.
char32_t firstdrilleye(const StringList& omalist) {
  for (const std::string& line : omalist) {
    const std::string tag = getnamepart(line);
    if (tag != "DRILL" && tag != "DRILLE") continue;
    const char32_t e = holeeye(line);
    if (e == U'R' || e == U'L') return e;
  }
  return 0;
}

// The record's drill lines in the device's form (DRILL or DRILLE, both eyes
// in one line when the device wants that) and its engraving marks.
void copydrilllines(const StringList& omalist, const tomaoutputobj& o, const StringList& drilltags,
                    StringList& outputlist) {
  const char32_t firsteye = firstdrilleye(omalist);
  for (const std::string& recordline : omalist) {
    std::string line = recordline;
    const std::string tag = getnamepart(line);
    const bool drill = tag == "DRILL" || tag == "DRILLE";
    if (drill && o.drillbotheyesform && firsteye != 0) {
      const char32_t e = holeeye(line);
      if (e == U'R' || e == U'L') {
        if (e != firsteye) continue;
        if (e == U'R') {
          replaceallinplace(line, "=R", "=B");
        } else {
          drilllinedefn hole;
          hole.decodedrill(line);
          hole.eyecode = U'B';
          hole.startx = -hole.startx;
          hole.endx = -hole.endx;
          line = hole.encodedrill();
        }
      }
    }
    drilllinedefn hole;
    if (o.usedrillE && tag == "DRILL") {
      hole.decodedrill(line);
      if (hole.diameter > 0) outputlist.push_back(hole.toDrillE());
    } else if (!o.usedrillE && tag == "DRILLE") {
      hole.decodedrill(line);
      if (hole.diameter > 0) outputlist.push_back(hole.fromDrillE());
    } else if (indexoftextnocase(drilltags, tag) >= 0) {
      if (drill) {
        hole.decodedrill(line);
        if (hole.diameter > 0) outputlist.push_back(hole.encodedrill());
      } else if (asciiequalnocase(tag, "ENGMARK")) {
        outputlist.push_back(line);
      }
    }
  }
}

}  // namespace

void tomafileobj::createoutputfile(tomaoutputobj& omaoutputdata, StringList& outputlist) {
  tomaoutputobj& o = omaoutputdata;
  if (!o.dataloaded || !o.taglist) return;
  bool both = false;
  deviceoutputjob job = jobeyes(*this, o, both);
  outputlist.push_back(both ? "DO=B" : job.rightonly ? "DO=R" : "DO=L");

  bool hadtrace = false, traceswritten = false;
  if (o.SendTraceData) traceswritten = writetraces(*this, o, job, outputlist, hadtrace);
  const StringList wanted = devicetags(o, job, outputlist, traceswritten);
  // The record's own trace records when none were written for the device.
  if (hadtrace && !traceswritten && o.SendTraceData) {
    for (const std::string& line : omalist)
      if (istracerecordtag(getnamepart(line))) outputlist.push_back(line);
  }
  movevalues(*this, o, wanted);
  const StringList drilltags = copywanted(*this, o, wanted, both, job, outputlist);
  if (!drilltags.empty()) copydrilllines(omalist, o, drilltags, outputlist);

  rewritedeviceoutput(omalist, o, job, outputlist);
}

}  // namespace brevanth
