/*
 * Moves one record between its text, bytes, hex, Base64 and tag-list forms, each conversion
 * reading one member and setting others. Loading a file fills the text and the bytes but not the
 * list, so a split has to follow before tags can be looked up. Tag edits change only the list, and
 * listtoomastr has to run before writeomafile for them to reach a file. Most format questions read
 * TRCFMT from the list, while singleeyetraced searches the text.
 */
#include "lenscalc/vca/omafile.h"

#include <filesystem>

#include "foundation/conversions.h"
#include "foundation/fileops.h"
#include "foundation/qvrlib.h"
#include "lenscalc/shapes/vcarecordfile.h"
#include "lenscalc/shapes/vcavalues.h"
#include "platform/asciicase.h"
#include "platform/base64.h"
#include "platform/paths.h"

namespace brevanth {

namespace {

bool ishexdigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

char32_t firstfieldchar(std::string_view value) {
  if (value.empty()) return 0;
  StringList fields;
  // A value of "1;400;E" gives the fields 1, 400 and E, and the answer is the character 1.
  splitdelimited(value, fields, ';');
  return fields.empty() ? 0 : getfirstchar(fields.front());
}

}  // namespace

tomafileobj::tomafileobj() { init(); }

void tomafileobj::init() { lastvalidresult = 0; }

void tomafileobj::clear() {
  omalist.clear();
  omastr.clear();
  omastrasansi.clear();
  omastrashex.clear();
  omastrasbase64.clear();
  omadatafilename.clear();
  omajpegfilename.clear();
}

// --- Record files, text and tag list ---

bool tomafileobj::readomafile(std::string_view filename) {
  try {
    std::string bytes;
    switch (readvcarecordfile(filename, bytes)) {
      case vcafileread::missing:
        // The cached format is dropped for a missing file and after a good read. On the other
        // failures numberofpoints goes on answering from the format it decoded before.
        loadedtrcfmt.clear();
        return false;
      case vcafileread::failed:
        return false;
      case vcafileread::unreadable:
        // The file was found, so its name is recorded although the forms keep their earlier
        // content.
        omadatafilename = std::string(filename);
        return false;
      case vcafileread::read:
        break;
    }
    omadatafilename = std::string(filename);
    // The conversion has to come before the next line, which moves the bytes away.
    omastr = ansistringtostr(bytes);
    omastrasansi = std::move(bytes);
    loadedtrcfmt.clear();
    return true;
  } catch (...) {
    return false;
  }
}

bool tomafileobj::writeomafile(std::string_view filename) {
  try {
    if (!savetextasansi(omastr, filename)) return false;
    // Reached only after a successful save, so it does not overwrite the error code of a failed
    // one.
    qvrlib().lasterrorcode = 0;
    return true;
  } catch (...) {
    return false;
  }
}

bool tomafileobj::omastrtolist() {
  splitvcarecord(omastr, omalist);
  return true;
}

bool tomafileobj::ansiomastrtolist() {
  splitvcarecordbytes(omastrasansi, omalist);
  return true;
}

std::string tomafileobj::omareadtoeol(std::string_view text, int& position) {
  return readvcarecordline(text, position);
}

std::string tomafileobj::ansiomareadtoeol(std::string_view bytes, int& position) {
  return readvcarecordline(bytes, position);
}

bool tomafileobj::listtoomastr() {
  size_t size = 0;
  // The extra 2 per line is for CR LF, so the text is allocated once.
  for (const std::string& line : omalist) size += line.size() + 2;
  omastr.clear();
  omastr.reserve(size);
  for (const std::string& line : omalist) {
    omastr += line;
    omastr += "\r\n";
  }
  return true;
}

void tomafileobj::removefirst(std::string_view tag) { removevcatag(omalist, tag); }

std::string tomafileobj::findvalue(std::string_view tag) const { return vcavalue(omalist, tag); }

void tomafileobj::setomatag(std::string_view tag, std::string_view value) {
  setvcavalue(omalist, tag, value);
}

// --- Hex and Base64 ---

void tomafileobj::encodehex() { omastrashex = strtohex(omastr); }

void tomafileobj::decodehex() {
  // Leading characters that are not hex digits are skipped: "--41" starts at index 2 and decodes
  // to "A". Without any digit the start reaches the end and both forms become empty.
  size_t start = 0;
  while (start < omastrashex.size() && !ishexdigit(omastrashex[start])) ++start;
  omastr = hextostr(std::string_view(omastrashex).substr(start));
  omastrasansi = strtoansistring(omastr);
}

// The text is turned into record-file bytes first; encoding the UTF-8 directly would give two or
// more bytes for a character of 128 or above.
void tomafileobj::encodebase64() { omastrasbase64 = base64encode(strtoansistring(omastr)); }

// The bytes still belong to the earlier record, so omastrtolist is the split to use after this,
// not ansiomastrtolist.
void tomafileobj::decodebase64() { omastr = ansistringtostr(base64decode(omastrasbase64)); }

// --- Display and XML ---

bool tomafileobj::makevisuallist(StringList* list) const {
  if (!list) return false;
  list->clear();
  std::string piece;
  for (size_t i = 0; i < omastr.size();) {
    char32_t cp = 0;
    const size_t length = nextcodepoint(omastr, i, cp);
    // "A", CR, LF, "B" gives the three entries "A<#13>", "<#10>" and "B". Codes 31 and 127 lie
    // outside both ranges and stay in the text as they are.
    if (cp <= 30 || cp >= 128) {
      list->push_back(piece + "<#" + std::to_string(static_cast<uint32_t>(cp)) + ">");
      piece.clear();
    } else {
      piece.append(omastr, i, length);
    }
    i += length;
  }
  if (!piece.empty()) list->push_back(piece);
  return true;
}

bool tomafileobj::readxmlfile(std::string_view xmlfilename, std::string& omafilename) {
  // Emptying everything first keeps lines of an earlier record out of the import when the read
  // fails.
  clear();
  readomafile(xmlfilename);
  if (!omastrasansi.empty()) {
    ansiomastrtolist();
  } else {
    omastrtolist();
  }
  StringList kept;
  // Skipping can end and begin again several times, so a file with more than one block of record
  // lines contributes the lines of each.
  bool skipping = true;
  for (const std::string& line : omalist) {
    const std::string_view head = std::string_view(line).substr(0, 4);
    if (sametextignorecase(head, "REQ=") || sametextignorecase(head, "ANS=") ||
        line.find("REQ=FIL") != std::string::npos || line.find("ANS=") != std::string::npos) {
      skipping = false;
    }
    if (!skipping) {
      // The line that ended the skipping is tested here too, so it is kept only if there is no
      // markup before its first "=".
      if (line.find('=') == std::string::npos) {
        skipping = true;
      } else {
        const std::string tag = getnamepart(line);
        if (tag.find_first_of("<>") != std::string::npos) skipping = true;
      }
    }
    if (!skipping) kept.push_back(line);
  }
  // The record file beside the XML file: its name with ".oma" for its extension.
  const std::filesystem::path xmlpath(NativePath(xmlfilename));
  omafilename = std::filesystem::path(xmlpath).replace_extension(".oma").string();
  bool hasreq = false;
  for (const std::string& line : kept) {
    if (line.find("REQ=") != std::string::npos) {
      hasreq = true;
      break;
    }
  }
  // A block that began with ANS= may have no REQ= line, and the written record gets one at its
  // head.
  if (!hasreq) kept.insert(kept.begin(), "REQ=FIL");
  omalist = std::move(kept);
  // writeomafile saves omastr, so the text has to be rebuilt from the kept lines before it runs.
  listtoomastr();
  writeomafile(omafilename);
  return true;
}

// --- Trace format questions ---

char32_t tomafileobj::traceformat() const { return firstfieldchar(findvalue("TRCFMT")); }

char32_t tomafileobj::zformat() const { return firstfieldchar(findvalue("ZFMT")); }

void tomafileobj::gettrcfmt(ttrcfmtsetting* setting) const {
  if (setting) setting->decodetrcfmtstr(findvalue("TRCFMT"));
}

int32_t tomafileobj::numberofpoints() {
  // Zero points stands for not decoded yet, so a record without a usable TRCFMT is decoded again
  // on each call. Once the count is nonzero, a change to the tag in the list is not seen until
  // readomafile clears the cache.
  if (loadedtrcfmt.points == 0) loadedtrcfmt.decodetrcfmtstr(findvalue("TRCFMT"));
  return loadedtrcfmt.points;
}

// 480 points is the smallest count that passes.
bool tomafileobj::sufficientpointsforglazing() { return numberofpoints() > 479; }

bool tomafileobj::omafileisascii() const {
  ttrcfmtsetting setting;
  gettrcfmt(&setting);
  return setting.trcfmtmode == U'1';
}

bool tomafileobj::omafileiseven() const {
  ttrcfmtsetting setting;
  gettrcfmt(&setting);
  return setting.spacing == U'E';
}

bool tomafileobj::IsPattern() const {
  const std::string value = findvalue("TRCFMT");
  // Without a TRCFMT the answer is false before any decoding.
  if (value.empty()) return false;
  ttrcfmtsetting setting;
  setting.decodetrcfmtstr(value);
  return setting.source == U'P';
}

bool tomafileobj::singleeyetraced() const {
  const size_t first = omastr.find("TRCFMT");
  // Adding 6 steps over the letters just found, so only a second occurrence counts. A text without
  // any TRCFMT also answers true.
  return first == std::string::npos || omastr.find("TRCFMT", first + 6) == std::string::npos;
}

// --- Helpers of the checks ---

void tomafileobj::adderror(const std::string& line) {
  if (line.empty()) return;
  // The whole list is searched for an equal line first, so a repeated detail keeps the spelling
  // that was added first.
  for (const std::string& held : errorslist) {
    if (sametextignorecase(held, line)) return;
  }
  auto at = errorslist.begin();
  while (at != errorslist.end()) {
    const int order = asciicomparenocase(*at, line);
    // Stops at the first entry that sorts after the new line; when the two are equal apart from
    // case, the exact text decides. Inserting in front of that entry keeps the list sorted.
    if (order > 0 || (order == 0 && *at > line)) break;
    ++at;
  }
  errorslist.insert(at, line);
}

void tomafileobj::splitwhenempty() {
  // Only an empty list is filled. After a change to omastr the checks go on using the old lines
  // until the list is emptied or split again.
  if (omalist.empty()) omastrtolist();
}

}  // namespace brevanth
