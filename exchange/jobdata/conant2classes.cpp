/*
 * Turns free-text lens, coat and tint descriptions into the classes a Conant2 line needs. Each
 * public function first looks its text up in the mapping, and a hit settles the whole answer.
 * Otherwise words in the text decide, mostly through a run of tests in which a later match
 * overwrites an earlier one. The order of those tests is therefore their precedence, and moving
 * one can change the result.
 */
#include "exchange/jobdata/conant2classes.h"

#include "exchange/jobdata/csvconventions.h"
#include "foundation/conversions.h"
#include "foundation/delimited.h"
#include "orderrules/input/inputrecord.h"
#include "platform/asciicase.h"

namespace brevanth {

namespace {

bool has(std::string_view text, std::string_view part) { return asciicontainsnocase(text, part); }

// Field k of a comma-separated mapping value; empty when there is none.
std::string field(const std::string& value, size_t k) {
  StringList fields;
  splitdelimited(value, fields, ',');
  // A mapping value with too few fields yields empty texts for the rest, which the line builder
  // uses to recognise a missing material.
  return k < fields.size() ? trimstr(fields[k]) : std::string();
}

std::string lensmaterial(std::string_view d) {
  // The last match wins. "1.67" also contains "1.6", so its test must follow that one; a text with
  // both "Poly" and "1.59" ends as "1.59".
  std::string m = "CR39";
  if (has(d, "1.56")) m = "1.56";
  if (has(d, "1.6")) m = "1.60";
  if (has(d, "1.67")) m = "1.67";
  if (has(d, "Poly")) m = "Polycarbonate";
  if (has(d, "1.59")) m = "1.59";
  if (has(d, "1.74")) m = "1.74";
  return m;
}

std::string lenscolour(std::string_view d) {
  // Brown must be named to be chosen for the light-sensitive kinds, which otherwise fall back to
  // grey. A polarised lens naming neither colour becomes G-15.
  const bool brown = has(d, "Brown");
  std::string c = "Clear lens";
  if (has(d, "Polar")) c = has(d, "Grey") ? "Polarized(Grey)" : brown ? "Polarized(Brown)" : "Polarized(G-15)";
  if (has(d, "Photo")) c = brown ? "Photochromic(Brown)" : "Photochromic(Grey)";
  if (has(d, "optiChromic")) c = brown ? "Sunsensor(Brown)" : "Sunsensor(Gray)";
  if (has(d, "Trans")) {
    const std::string kind = has(d, "Vantage") ? "Transition Vantage" : "Transition";
    c = kind + (brown ? " (Brown)" : " (Grey)");
  }
  if (has(d, "XtraActive")) c = "Transitions Xtractive";
  return c;
}

// Characters [from, to) of a text, counted in characters.
std::string characters(std::string_view text, size_t from, size_t to) {
  // `k` counts characters while `at` counts bytes. A range running past the end is cut short.
  std::string out;
  size_t k = 0;
  for (size_t at = 0; at < text.size() && k < to; ++k) {
    char32_t c = 0;
    at += nextcodepoint(text, at, c);
    if (k >= from) appendcodepoint(out, c);
  }
  return out;
}

std::string lensdesign(std::string_view d, const tInputdefn& i) {
  std::string g = "SV";
  if (has(d, "SV Aspheric") || (has(d, "Single Vision") && has(d, "Asp"))) g = "Asph. SV";
  if (has(d, "SV Freeform")) g = "Free Form SV";
  if (has(d, "Round 38") || has(d, "R38")) g = "Round 38";
  if (has(d, "C28")) g = "Curve 28";
  if (has(d, "Round 24") || has(d, "R24")) g = "Round 24";
  if (has(d, "x28")) g = "TriFocal 7X28";
  if (has(d, "x35")) g = "TriFocal 8X35";
  if (has(d, "ft28") || has(d, "D28")) g = "FT 28";
  if (has(d, "ft35") || has(d, "D35")) g = "FT 35";
  if (has(d, "freeform") && (has(d, "varifocal") || has(d, "Alpha"))) {
    // The design's name stands between the maker's word and "freeform".
    const int at = posignorecase("freeform", d);
    // `at` counts from 1 but characters counts from 0. In "ABCD Alpha freeform" `at` is 12, so
    // places 5 to 10 are taken. At 6 or less nothing lies between, and the design becomes empty.
    g = at > 6 ? characters(d, 5, static_cast<size_t>(at - 1)) : std::string();
  }
  if (has(d, "Sporthin") && has(d, "SV")) g = "Sporthin SV";
  if (has(d, "Foreview")) {
    std::string corridor;
    for (int mm = 8; mm <= 20; ++mm)
      if (has(d, "(" + std::to_string(mm) + "mm)")) corridor = std::to_string(mm);
    g = "Free Form-MD" + corridor;
    // The right corridor decides unless it reads as 0, then the left. Below 12 the design becomes
    // the ultra short one, which replaces any corridor found in the description; two corridors of
    // 0 also end there.
    const int right = strtointsafe(i.rcorridor);
    if ((right != 0 ? right : strtointsafe(i.lcorridor)) < 12) g = "Free Form-Ultra Short";
  }
  if (has(d, "Budget")) g = has(d, "short") ? "Prog/Short 12" : "Prog/Regular 14";
  return g;
}

}  // namespace

tconant2lens conant2lens(const tcsvnamemap& names, std::string_view description, const tInputdefn& i) {
  std::string mapped;
  if (names.find(description, mapped)) return {field(mapped, 0), field(mapped, 1), field(mapped, 2)};
  return {lensmaterial(description), lenscolour(description), lensdesign(description, i)};
}

std::string conant2coat(const tcsvnamemap& names, std::string_view coatcode) {
  std::string mapped;
  if (names.find(coatcode, mapped)) return field(mapped, 0);
  std::string c = "UNC";
  for (const char* word : {"HMC", " MAR", "MAR", "(MAR", "OPTCL"})
    if (has(coatcode, word)) c = "HMC";
  // "SHMC" and "BHMC" both contain "HMC" and were classed as such above, so their tests have to
  // come after it.
  if (has(coatcode, "HC")) c = "HC";
  if (has(coatcode, "SHMC")) c = "SUPER HMC";
  if (has(coatcode, "BHMC")) c = "BHMC";
  return c;
}

tconant2tint conant2tint(const tcsvnamemap& names, std::string_view uvcode, std::string_view description) {
  std::string mapped;
  if (names.find(description, mapped)) return {field(mapped, 0), field(mapped, 1), field(mapped, 2)};
  tconant2tint t;
  // A code containing "None" counts as no UV. A real code then replaces the "Y" that "+UV" in the
  // description may have set.
  std::string uv(uvcode);
  if (uv.find("None") != std::string::npos) uv.clear();
  if (has(description, "+UV")) t.uv = "Y";
  if (!uv.empty()) t.uv = uv;
  if (description == "No treatment") {
    t.type = "None";
    return t;
  }
  t.type = has(description, "Solid") ? "Solid" : has(description, "Grad") ? "Gradient" : "None";
  t.colour = "Other";
  // The order of this list decides, not the order in the text: "Blue Grey" gives "Grey". The
  // colour runs on from the word for up to 30 characters, so "Solid Brown 85%" gives "Brown 85%".
  for (const char* word : {"Grey", "Brown", "G-15", "Blue", "Pink", "Purple", "Yellow"}) {
    const int at = posignorecase(word, description);
    if (at > 0) {
      t.colour = characters(description, static_cast<size_t>(at - 1), static_cast<size_t>(at - 1) + 30);
      break;
    }
  }
  return t;
}

}  // namespace brevanth
