// Merging a second VCA record file into a record (tomafileobj): every tag,
// or the trace and tracer tags only.
#include <string>

#include "foundation/conversions.h"
#include "lenscalc/shapes/vcavalues.h"
#include "lenscalc/vca/omafile.h"
#include "platform/asciicase.h"

namespace brevanth {

namespace {

constexpr const char* kTraceMergeTags[] = {
    "VEN",    "MODEL", "SN", "DEV", "MNAME", "MID", "CIRC", "CIRC3D", "ZTILT", "FCRV",
    "TRCFMT", "ZFMT",  "R",  "Z",   "A",     "ZA",  "HBOX", "VBOX",   "FED",   "DBL"};

bool istracemergetag(const std::string& tag) {
  for (const char* t : kTraceMergeTags)
    if (tag == t) return true;
  return false;
}

// Trace data lines: their values are coded points (binary bytes or ";"
// lists of any length), never per-eye values.
bool istracedata(const std::string& tag) {
  return tag == "R" || tag == "Z" || tag == "A" || tag == "ZA";
}

bool ismerged(const StringList& merged, const std::string& tag) {
  for (const std::string& m : merged)
    if (asciiequalnocase(m, tag)) return true;
  return false;
}

struct sourceline {
  std::string tag, value;  // value trimmed; empty for a line without "="
};

sourceline parse(const std::string& line) {
  sourceline s;
  s.tag = getnamepart(line);
  if (line.find('=') != std::string::npos) s.value = trimstr(getvaluepartraw(line));
  return s;
}

}  // namespace

// Steps 4 b to d of a merge for one source line: the line is taken (maybe
// with "?" fields filled from this record) or refused.
void tomafileobj::mergeline(const std::string& line, StringList& merged) {
  const sourceline s = parse(line);
  std::string taken = line;
  if (!istracedata(s.tag)) {
    StringList fields;
    splitdelimited(s.value, fields, ';');
    const std::string mine = trimstr(findvalue(s.tag));
    if (fields.size() == 2) {
      StringList minefields;
      splitdelimited(mine, minefields, ';');
      if (minefields.size() == 2) {
        for (size_t i = 0; i < 2; ++i)
          if (fields[i] == "?") fields[i] = minefields[i];
        taken = s.tag + "=" + vcajoinfields(fields);
      } else if (!minefields.empty()) {
        return;
      }
    } else if (!s.value.empty() && s.value[0] == '?') {
      if (!mine.empty() && mine != "?") return;
    }
  }
  removeallvcatag(omalist, s.tag);
  merged.push_back(s.tag);
  omalist.push_back(std::move(taken));
}

bool tomafileobj::mergeomafile(std::string_view sourceomafilename) {
  mergefile(sourceomafilename, false);
  return false;
}

bool tomafileobj::mergeomatracefile(std::string_view sourcefilename) {
  mergefile(sourcefilename, true);
  return false;
}

void tomafileobj::mergefile(std::string_view filename, bool traceonly) {
  if (filename.empty()) return;
  tomafileobj source;
  // A missing or unreadable source, or one without a line, leaves the
  // record as it is.
  if (!source.readomafile(filename)) return;
  source.omastrtolist();
  if (source.omalist.empty()) return;
  splitwhenempty();
  StringList merged;
  for (const std::string& line : source.omalist) {
    const sourceline s = parse(line);
    if (traceonly ? !istracemergetag(s.tag) : s.tag == "REQ" || s.tag == "ANS" || s.tag == "CRC")
      continue;
    if (ismerged(merged, s.tag)) {
      omalist.push_back(line);
      continue;
    }
    if (!traceonly) {
      if (s.tag == "JOB" || s.tag == "DO") {
        const std::string mine = trimstr(findvalue(s.tag));
        if ((mine.empty() || mine.find('?') != std::string::npos) && mine != s.value)
          setomatag(s.tag, s.value);
        continue;
      }
      if ((s.tag == "FTYP" || s.tag == "ETYP") && !s.value.empty() && s.value[0] == '-') continue;
    }
    mergeline(line, merged);
  }
  finishmerge();
}

// A merged record is a file request.
void tomafileobj::finishmerge() {
  removefirst("CRC");
  removefirst("REQ");
  removefirst("ANS");
  omalist.insert(omalist.begin(), "REQ=FIL");
  listtoomastr();
}

}  // namespace brevanth
