// The record for one lens-processing device built from a VCA record
// (tomafileobj::createoutputfile) and the device settings (tomaoutputobj).
#include "lenscalc/output/omaoutput.h"

#include <string>

#include "foundation/conversions.h"
#include "lenscalc/output/drillline.h"
#include "lenscalc/output/omaoutputrewrites.h"
#include "lenscalc/vca/omafile.h"
#include "lenscalc/vca/omatraces.h"
#include "lenscalc/vca/vcavalues.h"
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

}  // namespace

tomaoutputobj::tomaoutputobj() : UseMacroObj(std::make_unique<VCAMacroObj>()) {
  UseMacroObj->init();
}

void tomaoutputobj::setoutput(ttrcfmtsetting* atf, ttrcfmtsetting* azf, bool aright, bool aleft,
                              const StringList* ataglist) {
  tf = atf;
  if (atf && (atf->source == 0 || atf->source == U' ')) atf->source = U'F';
  zf = azf;
  righteyeonly = aright;
  lefteyeonly = aleft;
  taglist = ataglist;
  dataloaded = true;
}

void tomafileobj::createoutputfile(tomaoutputobj& omaoutputdata, StringList& outputlist) {
  tomaoutputobj& o = omaoutputdata;
  if (!o.dataloaded || !o.taglist) return;
  const ttrcfmtsetting tf = o.tf ? *o.tf : ttrcfmtsetting();
  const ttrcfmtsetting zf = o.zf ? *o.zf : ttrcfmtsetting();

  // 1. The eyes of this job, from the prescription (or the lens names): on
  // copies, so the settings serve the next job as the owner set them.
  bool right = o.righteyeonly, left = o.lefteyeonly;
  std::string eyesource = trimstr(findvalue("SPH"));
  if (eyesource.empty()) eyesource = findvalue("LNAM");
  const eyetexts eyes = vcaeyeparts(eyesource);
  if (eyes.right.empty() && !eyes.left.empty()) {
    right = false;
    left = true;
  } else if (!eyes.right.empty() && eyes.left.empty()) {
    right = true;
    left = false;
  }
  const bool both = right == left;
  deviceoutputjob job;
  job.rightonly = !both && right;
  job.leftonly = !both && left;

  // 2.
  outputlist.push_back(both ? "DO=B" : job.rightonly ? "DO=R" : "DO=L");

  // 3. Traces.
  bool hadtrace = false, traceswritten = false;
  if (o.SendTraceData) {
    omatraces t;
    t.read(omalist);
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
    const std::string circ = findvalue("CIRC");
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
  }

  // 4. The wanted tags.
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

  // 5. The record's own trace records when none were written for the device.
  if (hadtrace && !traceswritten && o.SendTraceData) {
    for (const std::string& line : omalist)
      if (istracerecordtag(getnamepart(line))) outputlist.push_back(line);
  }

  // 6. Values the device reads under other tags.
  const auto hasvalue = [&](std::string_view tag) { return !trimstr(findvalue(tag)).empty(); };
  if (contains(wanted, "DIAM")) setomatag("DIAM", findvalue("DIA"));
  if (contains(wanted, "AXIS")) setomatag("AXIS", findvalue("GAX"));
  if (contains(wanted, "FLATA") && hasvalue("ELLH") && o.UseOvalling) {
    setomatag("FLATA", findvalue("CRIB"));
    setomatag("FLATB", findvalue("ELLH"));
  }
  if (!o.UseOvalling && hasvalue("_TREP")) {
    const std::string trep = findvalue("_TREP");
    setomatag("CRIB", trep);
    setomatag("ELLH", trep);
  }

  // 7. Copying.
  StringList drilltags;
  for (const std::string& tag : wanted) {
    if (isdrilltag(tag)) {
      drilltags.push_back(tag);
      if (tag == "DRILLE") o.usedrillE = true;
      continue;
    }
    std::string value = findvalue(tag);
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

  // 8. Drill lines.
  if (!drilltags.empty()) {
    const auto holeeye = [](const std::string& line) {
      drilllinedefn hole;
      hole.decodedrill(line);
      return hole.eyecode;
    };
    char32_t firsteye = 0;
    for (const std::string& line : omalist) {
      const std::string tag = getnamepart(line);
      if (tag != "DRILL" && tag != "DRILLE") continue;
      const char32_t e = holeeye(line);
      if (e == U'R' || e == U'L') {
        firsteye = e;
        break;
      }
    }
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

  rewritedeviceoutput(*this, o, job, outputlist);
}

}  // namespace brevanth
