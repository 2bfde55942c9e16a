// Tag-set edits of a VCA record's tag list (tomafileobj).
#include <algorithm>
#include <iterator>

#include "foundation/conversions.h"
#include "lenscalc/shapes/drillline.h"
#include "lenscalc/shapes/vcavalues.h"
#include "lenscalc/vca/omafile.h"
#include "platform/asciicase.h"

namespace brevanth {

namespace {

// Prescription and measure tags whose values devices send with a decimal comma.
constexpr const char* kDecimalTags[] = {
    "DBL",    "SPH",    "CYL",    "ADD",    "AX",     "PRVM",   "PRVA",   "PINB",   "CIRC",
    "FCRV",   "FED",    "HBOX",   "VBOX",   "ZTILT",  "BACK",   "BCTHK",  "BETHK",  "CRIB",
    "CTHICK", "DIA",    "FRNT",   "GAX",    "GBASE",  "GBASEX", "GCROS",  "GCROSX", "GPRVM",
    "GPRVA",  "GTHK",   "IFRNT",  "KPRVM",  "KPRVA",  "LAPBAS", "LAPCRS", "LIND",   "MBASE",
    "SVAL",   "AVAL",   "TIND",   "FINCMP", "SAGCD",  "SAGBD",  "BCOCIN", "BCOCUP", "BCSGIN",
    "BCSGUP", "EYESIZ", "FBFCUP", "FBFCIN", "FBOCUP", "FBOCIN", "FBSGUP", "FBSGIN", "FCOCUP",
    "FCOCIN", "FCSGUP", "FCSGIN", "IPD",    "NPD",    "OCHT",   "SEGHT",  "SBBCUP", "SBBCIN",
    "SBFCIN", "SBFCUP", "SBOCUP", "SBOCIN", "SBSGIN", "SBSGUP", "SGOCIN", "SGOCUP", "SWIDTH",
    "SDEPTH"};

// Tags that survive keeptracedata. The set is wider than what removetracedata deletes: it also
// holds the job's DO, the drill lines, the groove and bevel tags and the frame types.
constexpr const char* kTraceTags[] = {
    "DO",    "VEN",  "MODEL",  "SN",    "DEV",    "MNAME",  "MID",    "CIRC",     "CIRC3D",
    "ZTILT", "FCRV", "TRCFMT", "ZFMT",  "R",      "Z",      "A",      "ZA",       "HBOX",
    "VBOX",  "FED",  "DBL",    "DRILL", "DRILLE", "GDEPTH", "GWIDTH", "_RETRACE", "MESG",
    "FTYP",  "ETYP", "_ETYP2", "BEVP",  "BEVM",   "BEVC"};

// Shared by extractdrilllines and loaddrilllines, so the lines one of them hands out are the same
// kind the other replaces.
bool isdrillline(const std::string& line) {
  const std::string tag = getnamepart(line);
  return tag == "DRILL" || tag == "DRILLE";
}

}  // namespace

// Each comma in a listed tag's value becomes a point, so "70,5;68,5" turns into "70.5;68.5".
// Values without a comma are not written back.
void tomafileobj::ValidateSeparators() {
  for (const char* tag : kDecimalTags) {
    std::string value = findvalue(tag);
    if (value.find(',') == std::string::npos) continue;
    std::replace(value.begin(), value.end(), ',', '.');
    setomatag(tag, value);
  }
}

void tomafileobj::removecrc() { removefirst("CRC"); }

// Drops the trace with its box, circumference and DBL lines; fullremove also drops the tags naming
// the tracer. Drill lines and FED stay. The result is true even when nothing was there to remove.
bool tomafileobj::removetracedata(bool fullremove) {
  if (fullremove) {
    for (const char* tag : {"VEN", "MODEL", "SN", "DEV", "MNAME", "MID"})
      removeallvcatag(omalist, tag);
  }
  for (const char* tag : {"CIRC", "CIRC3D", "ZTILT", "FCRV", "TRCFMT", "ZFMT", "R", "Z", "A", "ZA",
                          "HBOX", "VBOX", "DBL"})
    removeallvcatag(omalist, tag);
  return true;
}

bool tomafileobj::removezdata() {
  removeallvcatag(omalist, "ZFMT");
  removeallvcatag(omalist, "Z");
  return true;
}

bool tomafileobj::removedrilldata() {
  removeallvcatag(omalist, "DRILL");
  removeallvcatag(omalist, "DRILLE");
  return true;
}

// Compares without regard to case. REQ and JOB are not in the table and count only when keepjob is
// set.
bool tomafileobj::tracetag(std::string_view tag, bool keepjob) {
  if (keepjob && (asciiequalnocase(tag, "REQ") || asciiequalnocase(tag, "JOB"))) return true;
  for (const char* t : kTraceTags) {
    if (asciiequalnocase(tag, t)) return true;
  }
  return false;
}

// Rebuilds the list from the lines tracetag accepts, in their old order. Lines are moved, not
// copied, so the old list must not be read again before it is replaced.
void tomafileobj::keeptracedata(bool keepjob) {
  bool framefound = false, extratype = false;
  StringList kept;
  kept.reserve(omalist.size());
  for (std::string& line : omalist) {
    const std::string tag = getnamepart(line);
    if (!tracetag(tag, keepjob)) continue;
    if (tag == "FTYP" || tag == "ETYP") {
      framefound = true;
      // One frame type above 10 in either tag is enough to keep both FTYP and ETYP.
      if (strtointsafe(trimstr(getvaluepartraw(line))) > 10) extratype = true;
    }
    kept.push_back(std::move(line));
  }
  omalist = std::move(kept);
  // Plain frame types travel with the job; only the extra types belong to the trace.
  if (framefound && !extratype) {
    removefirst("FTYP");
    removefirst("ETYP");
  }
}

// The target is emptied first, so a false result leaves an empty list, except for a null pointer,
// which is refused.
bool tomafileobj::extractdrilllines(StringList* list) const {
  if (!list) return false;
  list->clear();
  std::copy_if(omalist.begin(), omalist.end(), std::back_inserter(*list), isdrillline);
  return !list->empty();
}

// Swaps the record's drill lines for those given; an empty list therefore deletes them all. The
// list must not be omalist itself, since that is erased from and inserted into while the argument
// is being read.
bool tomafileobj::loaddrilllines(const StringList* list) {
  if (!list) return false;
  const auto first = std::find_if(omalist.begin(), omalist.end(), isdrillline);
  // The place is kept as an index because erasing invalidates the iterator. It still fits
  // afterwards, as no drill line stands before the first one. The new lines go there, or to the
  // end when there were none.
  const auto at = std::distance(omalist.begin(), first);
  const bool had = first != omalist.end();
  std::erase_if(omalist, isdrillline);
  const auto where = had ? omalist.begin() + at : omalist.end();
  omalist.insert(where, list->begin(), list->end());
  return true;
}

bool tomafileobj::HasDrillData() const {
  StringList scratch;
  return extractdrilllines(&scratch);
}

// Rewrites DRILL lines in place and leaves existing DRILLE lines alone. The one hole object is
// cleared before each line so that no field of the previous hole carries over. True means at least
// one line changed.
bool tomafileobj::todrille() {
  bool rewritten = false;
  drilllinedefn hole;
  for (std::string& line : omalist) {
    if (getnamepart(line) != "DRILL") continue;
    hole.clear();
    hole.decodedrill(line);
    line = hole.toDrillE();
    rewritten = true;
  }
  return rewritten;
}

std::string tomafileobj::deduceframetype() const {
  // Takes the right eye's field, or the left one when the right is empty.
  const auto part = [&](const char* tag) {
    std::string right, left;
    splitrlvalue(std::string(tag) + "=" + findvalue(tag), right, left);
    return right.empty() ? left : right;
  };
  const int32_t ftyp = strtointsafe(part("FTYP"));
  // ETYP decides the result; FTYP matters only for ETYP 1, where 1 gives PL and any other value
  // MT. An ETYP outside 1 to 3 gives an empty string.
  switch (strtointsafe(part("ETYP"))) {
    case 1:
      return ftyp == 1 ? "PL" : "MT";
    case 2:
      return "RL";
    case 3:
      return "NS";
    default:
      return {};
  }
}

}  // namespace brevanth
