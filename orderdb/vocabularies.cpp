/*
 * Translates the numeric codes of an order to display texts and back by searching small constant
 * tables, and converts fitting heights between reference points. The only state is a pair of
 * pointers to the extra frame lists; until setextraframelists has set them, frame types from 100
 * upwards have no text. Built-in frame types are searched before the extra ones.
 */
#include "orderdb/vocabularies.h"

#include <array>
#include <utility>

#include "foundation/conversions.h"

namespace brevanth {

namespace {

// Code and text pairs of one vocabulary.
using CodeText = std::pair<int, const char*>;

// HtAboveSeg is left out on purpose of this table's search: heightreftostr gives an empty text for
// it, and strtoheightref matches its text separately.
constexpr std::array<CodeText, 5> kHeightRefs{{
    {HtOnHCL, "On HCL"}, {HtAboveHCL, "Above HCL"}, {HtBelowHCL, "Below HCL"},
    {HtAboveRim, "Above RIM"}, {HtBelowTop, "Below TOP"}}};

constexpr std::array<CodeText, 7> kOrderTypes{{
    {OrdUncut, "Uncut - Lenses only"}, {OrdSendInFrame, "Glazed - Send in frame"},
    {OrdRemoteEdged, "Remote Edged Lenses"}, {OrdSupplyFrame, "Supply lenses and frame"},
    {OrdWholesale, "Wholesale"}, {OrdHQV, "HQV"}, {OrdContactLens, "Contact Lens"}}};

constexpr std::array<CodeText, 5> kLensTypes{{
    {LensSingleVision, "Single Vision"}, {LensBifocal, "Bifocal"}, {LensExec, "Exec"},
    {LensVarifocal, "Varifocal"}, {LensDegressive, "Degressive"}}};

constexpr std::array<CodeText, 6> kShapeSources{{
    {0, "Diameter"}, {1, "Standard Shape"}, {2, "Trace file"}, {3, "Library frame"},
    {4, "Drawing"}, {5, "A/B/ED"}}};

constexpr std::array<CodeText, 6> kBevelTypes{{
    {0, "Automatic/Best Bevel"}, {1, "Front mm"}, {2, "Front %"}, {3, "Back mm"},
    {4, "Centre"}, {5, "Follow curve"}}};

constexpr std::array<CodeText, 3> kProcessTypes{{
    {0, "Lab decides"}, {1, "Use finished lens if possible"},
    {2, "Surface the lens for best form"}}};

struct FrameType {
  int type;
  const char* name;
  const char* code;
};

constexpr std::array<FrameType, 9> kFrameTypes{{
    {FramePlastic, "Plastic", "PL"}, {FrameMetal, "Metal", "MT"}, {FrameSupra, "Supra", "NS"},
    {FrameRimless, "Rimless", "RL"}, {FrameThickSupra, "Thick Supra", "ND"},
    {FramePlasticCold, "Plastic Cold", "PC"}, {FramePlasticSafety, "Plastic Safety", "PS"},
    {FrameMetalSafety, "Metal Safety", "MS"}, {FrameThickRimless, "Thick Rimless", "AT"}}};

template <size_t N>
std::string texttofor(const std::array<CodeText, N>& table, int code) {
  // No match gives an empty text, which lenstypetostr relies on to put "N/K" in its place.
  for (const auto& [c, text] : table) {
    if (c == code) return passtext(text);
  }
  return std::string();
}

// Only the addresses are kept, so the lists must outlive their use here or be replaced through
// setextraframelists.
const StringList* g_extracodes = nullptr;
const StringList* g_extradescrips = nullptr;

// Entry (type - 100) of an extra list; empty when the type is outside it.
std::string extraentry(const StringList* list, int frametype) {
  // Type 102 is entry 2. Callers must have checked that the list is set and the type is at least
  // 100; a smaller type would wrap round to a huge index and come back empty.
  size_t i = static_cast<size_t>(frametype - FrameExtraBase);
  return i < list->size() ? (*list)[i] : std::string();
}

}  // namespace

bool lenstypeneedsnoadd(int lenstype) {
  return lenstype == LensSingleVision || lenstype == LensDegressive;
}

bool lenstypecharneedsnoadd(char lenstype) {
  return lenstype == LensSingleVisionChar || lenstype == LensDegressiveChar;
}

std::string passtext(std::string_view text) { return std::string(text); }

void ignoretextreplacement(std::string_view, std::string_view) {}

std::string heightreftostr(int code) { return texttofor(kHeightRefs, code); }

int strtoheightref(std::string_view text) {
  for (const auto& [code, name] : kHeightRefs) {
    if (text == passtext(name)) return code;
  }
  if (text == passtext("Above SEG")) return HtAboveSeg;
  return -1;
}

int calcheightaboverim(int reference, int height, int depth) {
  // A height of zero above the rim is taken as on the centre line: with depth 40 the result is 20,
  // not 0.
  if (height == 0 && reference == HtAboveRim) reference = HtOnHCL;
  switch (reference) {
    case HtOnHCL: return depth / 2;
    // With depth 41 and height 3 the half is 20, so the result is 23 here and 17 for a height
    // below the line.
    case HtAboveHCL: return depth / 2 + height;
    case HtBelowHCL: return depth / 2 - height;
    case HtBelowTop: return depth - height;
    default: return height;
  }
}

int calcheightabovehcl(int reference, int height, int depth) {
  // With depth 40, 25 above the rim and 15 below the top both give 5. HtOnHCL has no case of its
  // own, so its height comes back unchanged.
  switch (reference) {
    case HtAboveRim: return height - depth / 2;
    case HtBelowTop: return depth / 2 - height;
    case HtBelowHCL: return -height;
    default: return height;
  }
}

std::string ordertypetostr(int ordertype) { return texttofor(kOrderTypes, ordertype); }

std::string lenstypetostr(int lenstype) {
  std::string s = texttofor(kLensTypes, lenstype);
  return s.empty() ? passtext("N/K") : s;
}

std::string shapesourcetostr(int code) { return texttofor(kShapeSources, code); }
std::string beveltypetostr(int code) { return texttofor(kBevelTypes, code); }
std::string processtypetostr(int code) { return texttofor(kProcessTypes, code); }

void setextraframelists(const StringList* codes, const StringList* descrips) {
  g_extracodes = codes;
  g_extradescrips = descrips;
}

const StringList* extraframecodes() { return g_extracodes; }
const StringList* extraframedescrips() { return g_extradescrips; }

std::string frametypetostr(int frametype) {
  for (const FrameType& f : kFrameTypes) {
    if (f.type == frametype) return passtext(f.name);
  }
  if (frametype >= FrameExtraBase && g_extradescrips != nullptr) {
    return extraentry(g_extradescrips, frametype);
  }
  return std::string();
}

int strtoframetype(std::string_view name) {
  for (const FrameType& f : kFrameTypes) {
    if (sametextignorecase(name, passtext(f.name))) return f.type;
  }
  // Reached only when no built-in name matches, so an extra description equal to a built-in name
  // never gets its own number.
  if (g_extradescrips != nullptr) {
    int i = indexoftextnocase(*g_extradescrips, name);
    if (i >= 0) return FrameExtraBase + i;
  }
  return -1;
}

std::string frametypetocode(int frametype) {
  for (const FrameType& f : kFrameTypes) {
    if (f.type == frametype) return f.code;
  }
  if (frametype >= FrameExtraBase && g_extracodes != nullptr) {
    return extraentry(g_extracodes, frametype);
  }
  // Type 42 gives "42", and so does a type from 100 upwards give its number while no extra codes
  // are set. Once they are set, a type beyond the list gives an empty text instead.
  return inttostrsafe(frametype);
}

int codetoframetype(std::string_view code) {
  // Only the built-in codes are searched, so an extra code that frametypetocode returned does not
  // convert back.
  for (const FrameType& f : kFrameTypes) {
    if (code == f.code) return f.type;
  }
  return -1;
}

bool decodeownframecode(std::string_view code, int& frametype) {
  static constexpr std::array<std::pair<const char*, int>, 14> kOwn{{
      {"METAL", FrameMetal}, {"MT", FrameMetal}, {"PLASTIC", FramePlastic}, {"PL", FramePlastic},
      {"SUPRA", FrameSupra}, {"NS", FrameSupra}, {"RIMLESS", FrameRimless}, {"RL", FrameRimless},
      {"TSUPRA", FrameThickSupra}, {"ND", FrameThickSupra}, {"PC", FramePlasticCold},
      {"AT", FrameThickRimless}, {"PS", FramePlasticSafety}, {"MS", FrameMetalSafety}}};
  frametype = -1;
  std::string s = uppercasestr(trimstr(code));
  // A text shorter than three characters compares unequal, so the substr below stays within range.
  // " ownmt " becomes "OWNMT" and gives FrameMetal; "OWN" alone leaves an empty rest and gives
  // false.
  if (s.compare(0, 3, "OWN") == 0) {
    std::string rest = s.substr(3);
    for (const auto& [word, type] : kOwn) {
      if (rest == word) {
        frametype = type;
        break;
      }
    }
  }
  return frametype >= 0;
}

std::string convertqvrbevelcode(std::string_view bevel) {
  if (bevel.empty()) return std::string();
  // The numbers are not carried over one to one: 0 becomes "7", while 3 and 5 change places. A
  // number outside 0 to 5 becomes "0".
  switch (strtointsafe(bevel)) {
    case 0: return "7";
    case 1: return "1";
    case 2: return "2";
    case 3: return "5";
    case 4: return "4";
    case 5: return "3";
    default: return "0";
  }
}

}  // namespace brevanth
