// The answer text of a freeform macro: reading it into the answer list,
// defaults, writing it back and the names of VCA tags.
#include <algorithm>
#include <array>
#include <utility>

#include "foundation/conversions.h"
#include "orderrules/input/macrodefn.h"
#include "platform/asciicase.h"
#include "platform/codepage.h"
#include "platform/inifile.h"

namespace brevanth {

namespace {

// Converts between one text of "field=value" items joined by "|" and answerlist, where each answer
// sits at its question's position. The question lists must be loaded first, since the loops walk
// questionlist and read a question's settings at the same index. loadmacroanswers replaces the
// whole answer list, so Applydefaults and setvirtual take effect only after it. savemacroanswers
// also derives manufeye from the answers, and applyvirtual later turns that code into quantities.
// Tag renaming and getlifestyle work on the text they are given and leave answerlist alone.
constexpr std::string_view kPrefix = "FFData=";

struct synonympair {
  std::string_view a, b;
};

// Pairs work in one direction, item name first and field name second, and each side only has to be
// contained. An item "CVD" therefore serves a field "BVD" through the CVD row, but an item "BVD"
// does not serve a field "CVD". A relation that holds both ways needs two rows, as Panto and FTilt
// have.
constexpr std::array<synonympair, 19> kSynonyms = {{
    {"Panto", "TiltD"},   {"Bow", "Wrap"},        {"FWRAP", "ZTILT"},
    {"ZTILT", "FWrap"},   {"WRAP", "ZTILT"},      {"ZTILT", "Wrap"},
    {"Panto", "FTilt"},   {"FTilt", "Panto"},     {"FFA", "FFA"},
    {"Design", "COD"},    {"BVD", "BackVertex"},  {"CVD", "BVD"},
    {"BVD", "Vertex"},    {"BVD", "Back Vertex Distance"},
    {"ZTILT", "FaceFormAngle"}, {"WRAP", "TILT"}, {"Corr", "Corridor"},
    {"Corr", "Progression"},    {"Panto", "Pantascopic Angle"},
}};

// Item names that stand for a standard VCA tag.
constexpr std::array<std::pair<std::string_view, std::string_view>, 15> kStdTags = {{
    {"BVD2", "BVD"},     {"CVD", "BVD"},      {"CVD2", "BVD"},   {"BOW", "ZTILT"},
    {"WRAP", "ZTILT"},   {"FWRAP", "ZTILT"},  {"FFA", "ZTILT"},  {"FFA2", "ZTILT"},
    {"TILT", "PANTO"},   {"FTILT", "PANTO"},  {"PTILT", "PANTO"}, {"PTILT2", "PANTO"},
    {"PantoscopicAngle", "PANTO"}, {"CAPEOPT", "CAPE"}, {"ERCDOPT", "ERCD"},
}};

// The value after the first "=", trimmed; empty when there is none.
std::string itemvalue(std::string_view item) {
  const size_t eq = item.find('=');
  return eq == std::string_view::npos ? std::string() : trimstr(item.substr(eq + 1));
}

std::string option(std::string_view options, int index) {
  return std::string(delimitedfield(options, index, ':'));
}

int findfield(const StringList& items, std::string_view name) {
  for (size_t i = 0; i < items.size(); ++i)
    if (asciiequalnocase(getnamepart(items[i]), name)) return static_cast<int>(i);
  return -1;
}

}  // namespace

bool isfieldsynonym(std::string_view a, std::string_view b) {
  for (const synonympair& p : kSynonyms)
    if (asciicontainsnocase(a, p.a) && asciicontainsnocase(b, p.b)) return true;
  return false;
}

// A single value serves both eyes unless the question keeps values single
// or concerns one eye only.
void tmacrodefn::spreadanswer(int index, std::string_view value) {
  std::string answer(value);
  const size_t i = static_cast<size_t>(index);
  // With applicable code "0", "12" becomes "12;12". A blank value becomes ";", which is no longer
  // empty, so the second matching pass and Applydefaults both leave it alone. With code "1" the
  // value stays as written.
  if (getlistitem(applicablelist, index) != "1" && answer.find(';') == std::string::npos &&
      (CommonMacro || indexoftextnocase(Additionalquestionslist, questionlist[i]) < 0))
    answer = answer + ";" + answer;
  answerlist[i] = std::move(answer);
}

void tmacrodefn::loadmacroanswers(std::string& answerstr, const inpdatadefn& inpdata) {
  AnswersUpdated = false;
  if (sameprefixignorecase(answerstr, kPrefix)) answerstr.erase(0, std::min(answerstr.size(), kPrefix.size()));
  StringList items;
  splitdelimited(answerstr, items, '|');
  const size_t n = questionlist.size();
  answerlist.assign(n, std::string());
  std::vector<bool> taken(items.size(), false);
  std::vector<bool> matched(n, false);

  // Exact names go first and claim their items, so the looser matching below cannot give the same
  // item to another field.
  for (size_t k = 0; k < items.size(); ++k) {
    const std::string name = getnamepart(items[k]);
    int q = indexoftextnocase(fieldlist, name);
    // An item "Corr" also finds a field named "CorrMan".
    if (q < 0) q = indexoftextnocase(fieldlist, name + "Man");
    if (q < 0) continue;
    taken[k] = true;
    matched[static_cast<size_t>(q)] = true;
    spreadanswer(q, itemvalue(items[k]));
  }

  // Fields still blank now accept unclaimed items by name prefix or synonym. Items are not claimed
  // here, so one item can fill several fields, and when several items fit one field the last of
  // them stays.
  for (size_t q = 0; q < n; ++q) {
    if (!answerlist[q].empty()) continue;
    const std::string& field = fieldlist[q];
    for (size_t k = 0; k < items.size(); ++k) {
      if (taken[k]) continue;
      const std::string name = getnamepart(items[k]);
      if (!sameprefixignorecase(name, field) && !isfieldsynonym(name, field)) continue;
      matched[q] = true;
      spreadanswer(static_cast<int>(q), itemvalue(items[k]));
    }
    // An item that was present but blank still counts as matched, so the order's own values do not
    // replace it.
    if (matched[q]) continue;
    if (asciicontainsnocase(field, "Pupil"))
      answerlist[q] = inpdata.rpd + ";" + inpdata.lpd;
    else if (asciicontainsnocase(field, "Progress") || asciicontainsnocase(field, "Corrid"))
      answerlist[q] = inpdata.rcorr + ";" + inpdata.lcorr;
  }

  // An answered question switches off the fields it disallows, but only those without an answer,
  // so two answered questions that exclude each other both stay enabled. This step only writes
  // "0"; the "1" comes from addquestion.
  for (size_t q = 0; q < n; ++q) {
    if (answerlist[q].empty() || getlistitem(enabledlist, static_cast<int>(q)) != "1") continue;
    StringList off;
    splitdelimited(getlistitem(disallowedlist, static_cast<int>(q)), off, '|');
    for (const std::string& f : off) {
      if (f.empty()) continue;
      for (size_t j = 0; j < n; ++j)
        if (asciiequalnocase(fieldlist[j], f) && answerlist[j].empty() && j < enabledlist.size())
          enabledlist[j] = "0";
    }
  }
}

void tmacrodefn::Applydefaults() {
  answerlist.resize(std::max(answerlist.size(), questionlist.size()));
  for (size_t q = 0; q < questionlist.size(); ++q) {
    const int i = static_cast<int>(q);
    std::string d = getlistitem(defaultlist, i);
    // For a choice question the default text is the option list, and its first option is the
    // default.
    if (getlistitem(typelist, i) == "2") d = option(d, 0);
    if (!answerlist[q].empty() || d.empty()) continue;
    // A default of "12" becomes "12;12" for code "0". For code "2" it does so only while the macro
    // is common to both eyes; otherwise it goes to one side, "12;" when Additionalright is set and
    // ";12" when not. Other codes keep "12".
    const std::string code = getlistitem(applicablelist, i);
    if (code == "0")
      answerlist[q] = d + ";" + d;
    else if (code == "2")
      answerlist[q] = CommonMacro ? d + ";" + d : (Additionalright ? d + ";" : ";" + d);
    else
      answerlist[q] = d;
  }
}

void tmacrodefn::savemacroanswers(std::string& answerstr) {
  virtualset = false;
  StringList items;
  for (size_t q = 0; q < questionlist.size(); ++q) {
    const int i = static_cast<int>(q);
    const std::string field = getlistitem(fieldlist, i);
    if (field.empty()) continue;
    const std::string answer = getlistitem(answerlist, i);
    items.push_back(field + "=" + answer);
    // The chosen option gives the eye code: option 1 is code 0, option 2 is code 1 and anything
    // else is code 2. Without such a question manufeye keeps its earlier value, and virtualset
    // stays false to show that.
    if (getlistitem(typelist, i) == "2" && asciicontainsnocase(field, "Manufac")) {
      virtualset = true;
      const std::string options = getlistitem(defaultlist, i);
      if (answer == option(options, 1))
        manufeye = 0;
      else if (answer == option(options, 2))
        manufeye = 1;
      else
        manufeye = 2;
    }
  }
  answerstr = joindelimited(items, '|');
}

void tmacrodefn::tidymacroanswers(std::string& answerstr) const {
  StringList wanted, more, seen, items;
  splitdelimited(fieldswanted, wanted, ':');
  splitdelimited(additionalfieldswanted, more, ':');
  wanted.insert(wanted.end(), more.begin(), more.end());
  for (size_t q = 0; q < questionlist.size(); ++q) {
    const int i = static_cast<int>(q);
    const std::string field = getlistitem(fieldlist, i);
    // The field is marked as seen before its answer is looked at, so the first question with a
    // field name decides, even when its answer is blank.
    if (indexoftextnocase(seen, field) >= 0) continue;
    seen.push_back(field);
    const std::string answer = getlistitem(answerlist, i);
    if (!answer.empty() && indexoftextnocase(wanted, field) >= 0) items.push_back(field + "=" + answer);
  }
  answerstr = joindelimited(items, '|');
}

void tmacrodefn::StdTagsToMacroAnswers(std::string& AnswerStr) const {
  if (AnswerStr.empty()) return;
  StringList items;
  splitdelimited(AnswerStr, items, '|');
  // Each rule renames at most the first item with that name and keeps its value, so "CVD=12"
  // becomes "BVD=12".
  const auto rename = [&items](std::string_view from, std::string_view to) {
    const int k = findfield(items, from);
    if (k >= 0) items[static_cast<size_t>(k)] = std::string(to) + "=" + getvaluepartraw(items[static_cast<size_t>(k)]);
  };
  // The file's own tags are applied before the standard table, so a tag that is itself a name in
  // the table is renamed again: a tag "TILT" ends as "PANTO".
  if (pQVRMacroIni != nullptr) {
    for (const std::string& section : pQVRMacroIni->ReadSections()) {
      const std::string field = pQVRMacroIni->ReadString(section, "Field", "");
      const std::string tag = pQVRMacroIni->ReadString(section, "OMATag", "");
      if (!field.empty() && !tag.empty()) rename(field, tag);
    }
  }
  for (const auto& [from, to] : kStdTags) rename(from, to);
  AnswerStr = joindelimited(items, '|');
}

std::string tmacrodefn::MacroAnswerToOmaTag(std::string_view aMacroStr) const {
  std::string tag;
  // A blank tag counts as no tag, and the name itself is returned.
  if (findnamevalue(MacroOmaList, aMacroStr, tag) && !trimview(tag).empty()) return tag;
  return std::string(aMacroStr);
}

void tmacrodefn::setvirtual(int eyecode) {
  // The inverse of the mapping in savemacroanswers: eye codes 0, 1 and 2 select options 1, 2 and
  // 0.
  static constexpr int kOption[] = {1, 2, 0};
  if (eyecode < 0 || eyecode > 2) return;
  answerlist.resize(std::max(answerlist.size(), questionlist.size()));
  for (size_t q = 0; q < questionlist.size(); ++q) {
    const int i = static_cast<int>(q);
    if (getlistitem(typelist, i) != "2" || !asciicontainsnocase(getlistitem(fieldlist, i), "Manufact")) continue;
    const std::string choice = option(getlistitem(defaultlist, i), kOption[eyecode]);
    if (!choice.empty()) answerlist[q] = choice;
  }
}

void tmacrodefn::applyvirtual(std::string& rqty, std::string& lqty) const {
  // Codes 0 and 1 put "0" on the opposite eye and blank the other quantity; code 2 blanks both.
  // Any other code leaves the quantities as they were.
  switch (manufeye) {
    case 0:
      rqty.clear();
      lqty = "0";
      break;
    case 1:
      rqty = "0";
      lqty.clear();
      break;
    case 2:
      rqty.clear();
      lqty.clear();
      break;
    default:
      break;
  }
}

std::string tmacrodefn::getlifestyle(std::string_view answer) const {
  StringList items;
  splitdelimited(answer, items, '|');
  std::string code;
  for (size_t q = 0; q < questionlist.size(); ++q) {
    const std::string d = getlistitem(defaultlist, static_cast<int>(q));
    // Only questions whose default looks like "1) Office" take part: one byte, then ") ". An
    // answer "2) Sport" adds its first character, "2", and the codes follow question order, not
    // the order of the items.
    if (d.size() < 3 || d.compare(1, 2, ") ") != 0) continue;
    std::string value;
    if (findnamevalue(items, getlistitem(fieldlist, static_cast<int>(q)), value) && !value.empty())
      code += Utf8Left(value, 1);
  }
  return code;
}

}  // namespace brevanth
