// Loading a freeform macro's questions from the macro INI file.
#include "orderrules/input/macrodefn.h"

#include "foundation/conversions.h"
#include "platform/asciicase.h"
#include "platform/inifile.h"

namespace brevanth {

namespace {

// Turns a macro name into questions: the name selects a macro section, its ids select question
// sections, and each question's settings are appended to parallel lists. loadmacroquestion starts
// afresh and resets the merge state; addmacroquestion must follow it, because it extends those
// lists and relies on CommonMacro having been set to true. The merge sorts questions into common
// and additional ones and records the additional side, from which questioneyes later decides who
// answers what. The INI pointer is shared by these steps, and the public loading methods test it
// for null before the private helpers use it.
constexpr int kMacroSections = 99;

std::string questionsection(std::string_view id) { return "Question" + std::string(id); }

bool listed(const StringList& list, std::string_view text) { return indexoftextnocase(list, text) >= 0; }

}  // namespace

tmacrodefn::tmacrodefn() = default;

tmacrodefn::~tmacrodefn() {
  if (Langread) {
    Langdata.reset();
    Langread = false;
  }
}

void tmacrodefn::SetQVRMacroIni(TIniFile* ini) {
  pQVRMacroIni = ini;
  if (ini == nullptr) return;
  // Sections update the map in file order, so the last one with a given field wins, and one with a
  // blank tag removes the entry. The map is not cleared first: entries from an earlier file stay
  // unless the new file names the same field.
  for (const std::string& section : ini->ReadSections()) {
    const std::string field = ini->ReadString(section, "Field", "");
    if (field.empty()) continue;
    const std::string tag = ini->ReadString(section, "OMATag", "");
    const int at = [&] {
      for (size_t i = 0; i < MacroOmaList.size(); ++i)
        if (asciiequalnocase(getnamepart(MacroOmaList[i]), field)) return static_cast<int>(i);
      return -1;
    }();
    if (tag.empty()) {
      if (at >= 0) MacroOmaList.erase(MacroOmaList.begin() + at);
    } else if (at >= 0) {
      MacroOmaList[static_cast<size_t>(at)] = field + "=" + tag;
    } else {
      MacroOmaList.push_back(field + "=" + tag);
    }
  }
}

// The lists cleared here are those that addquestion extends. A new per-question list has to be
// added in both places, or its positions drift away from the questions. The answers are not
// touched.
void tmacrodefn::clearquestions() {
  for (StringList* list :
       {&questionlist, &fieldlist, &promptlist, &descriptionlist, &defaultlist, &permittedlist,
        &typelist, &disallowedlist, &requiredlist, &applicablelist, &mandatorylist,
        &AllowNulllist, &enabledlist, &minvallist, &maxvallist, &steplist})
    list->clear();
}

// Finds the macro by name and takes its demand flags; false when there is none.
bool tmacrodefn::findmacro(std::string_view macroname, std::string& questions) {
  // The demands are reset before the search, so an unknown macro name leaves none of them set.
  shaperequired = false;
  PDRequired = false;
  ShapeOptional = false;
  BothRXRequired = false;
  const TIniFile& ini = *pQVRMacroIni;
  // Every number is tried, so gaps in the numbering do no harm, and the lowest section wins when a
  // name occurs twice.
  for (int n = 0; n < kMacroSections; ++n) {
    const std::string section = "Macro" + std::to_string(n);
    if (!asciiequalnocase(ini.ReadString(section, "Macroname", ""), trimview(macroname))) continue;
    questions = ini.ReadString(section, "MacroQuestions", "");
    const int shape = ini.ReadInteger(section, "MacroShape", 0);
    shaperequired = shape == 1;
    ShapeOptional = shape == 2;
    PDRequired = ini.ReadBool(section, "MacroPD", false);
    BothRXRequired = ini.ReadBool(section, "MacroBothRX", false);
    return true;
  }
  return false;
}

// Adds exactly one entry to each per-question list, blank where the file has none, so one index
// fits them all.
void tmacrodefn::addquestion(std::string_view id) {
  const TIniFile& ini = *pQVRMacroIni;
  const std::string section = questionsection(id);
  const auto read = [&](std::string_view key) { return ini.ReadString(section, key, ""); };
  const std::string type = read("QuestionType");
  questionlist.emplace_back(id);
  fieldlist.push_back(read("Field"));
  promptlist.push_back(read("Prompt"));
  descriptionlist.push_back(read("Description"));
  typelist.push_back(type);
  applicablelist.push_back(read("Applicable"));
  // A value list is a choice question's options, any other question's
  // permitted values.
  const std::string value = unquotetext(read("Default"));
  // "A:B" becomes the default text of a type "2" question but the permitted values of a type "1"
  // question, whose default then stays blank. The other list gets a blank entry to stay in step.
  if (value.find(':') == std::string::npos || type == "2") {
    defaultlist.push_back(value);
    permittedlist.emplace_back();
  } else {
    defaultlist.emplace_back();
    permittedlist.push_back(value);
  }
  minvallist.push_back(read("MinimumValue"));
  maxvallist.push_back(read("MaximumValue"));
  steplist.push_back(read("Steps"));
  mandatorylist.push_back(read("Mandatory"));
  disallowedlist.push_back(read("Disallowed"));
  requiredlist.push_back(read("Required"));
  AllowNulllist.push_back(read("AllowNull"));
  // Questions start enabled; loadmacroanswers may switch them off once answers are known.
  enabledlist.emplace_back("1");
}

void tmacrodefn::loadmacroquestion(std::string_view macroname) {
  CommonMacro = true;
  clearquestions();
  Additionalquestionslist.clear();
  Commonquestionslist.clear();
  Additionalright = false;
  Additionalleft = false;
  defaultspresent = false;
  fieldswanted.clear();
  additionalfieldswanted.clear();
  // The clearing above has already happened, so without a file the object is left with no
  // questions. nomacro relies on this.
  if (pQVRMacroIni == nullptr) return;
  std::string questions;
  if (!findmacro(macroname, questions) || questions.empty()) return;
  StringList ids;
  splitdelimited(questions, ids, ';');
  for (const std::string& id : ids) {
    const std::string field = pQVRMacroIni->ReadString(questionsection(id), "Field", "");
    // A question without a field name could not be matched to an answer item, so it is left out of
    // both the lists and the wanted fields.
    if (field.empty()) continue;
    appenddelimitedfield(fieldswanted, field, ':');
    addquestion(id);
  }
  // The options of a choice question are kept as its default, so they count as a default here too.
  for (const std::string& d : defaultlist)
    if (!d.empty()) defaultspresent = true;
}

void tmacrodefn::addmacroquestion(std::string_view macroname, bool addforright,
                                  bool addingforothereye) {
  defaultspresent = false;
  Additionalright = false;
  Additionalleft = false;
  Additionalquestionslist.clear();
  Commonquestionslist.clear();
  if (pQVRMacroIni == nullptr) return;
  std::string questions;
  // The result is not tested: an unknown macro leaves no ids, and the main macro's questions are
  // then treated below as one-eye questions.
  findmacro(macroname, questions);
  StringList ids;
  if (!questions.empty()) {
    splitdelimited(questions, ids, ';');
    additionalfieldswanted.clear();
    bool first = true;
    for (const std::string& id : ids) {
      const std::string field = pQVRMacroIni->ReadString(questionsection(id), "Field", "");
      if (field.empty()) continue;
      // With main questions 1;2;3 and added ones 2;4, question 2 is common and 4 is additional.
      // Questions 1 and 3 go on neither list, which questioneyes reads as belonging to the
      // opposite eye.
      if (listed(questionlist, id)) {
        Commonquestionslist.push_back(id);
        continue;
      }
      CommonMacro = false;
      appenddelimitedfield(additionalfieldswanted, field, ':');
      if (first) {
        (addforright ? Additionalright : Additionalleft) = true;
        first = false;
      }
      Additionalquestionslist.push_back(id);
      addquestion(id);
    }
  }
  // With main questions 1;2;3 and added ones 1;2, only 3 becomes additional. Its side is the main
  // eye: if the added design is for the right and for the other eye, Additionalleft is set. No
  // question is appended here, as they are all loaded already.
  if (CommonMacro) {
    // The added design asks nothing new, so the main design's questions it
    // leaves out concern the main eye only.
    bool first = true;
    for (const std::string& id : questionlist) {
      if (listed(ids, id)) continue;
      CommonMacro = false;
      if (first) {
        const bool right = addingforothereye ? !addforright : addforright;
        (right ? Additionalright : Additionalleft) = true;
        first = false;
      }
      Additionalquestionslist.push_back(id);
    }
  }
  for (const std::string& d : defaultlist)
    if (!d.empty()) defaultspresent = true;
}

void tmacrodefn::nomacro() {
  TIniFile* const ini = pQVRMacroIni;
  pQVRMacroIni = nullptr;  // so the load only clears
  loadmacroquestion({});
  pQVRMacroIni = ini;
  // With the file pointer null the load returns before findmacro, which normally resets these
  // demands, so they are cleared here.
  shaperequired = false;
  PDRequired = false;
  ShapeOptional = false;
  BothRXRequired = false;
}

bool tmacrodefn::needsshape(bool /*Diarequested*/, bool Freeformentered) const {
  if (shaperequired) return true;
  if (ShapeOptional) return Freeformentered;
  return false;
}

void tmacrodefn::questioneyes(int index, bool& R, bool& L) const {
  R = rightentered;
  L = leftentered;
  // Without additional questions, each question serves all entered eyes.
  if (Additionalquestionslist.empty()) return;
  const std::string id = getlistitem(questionlist, index);
  if (listed(Commonquestionslist, id)) return;
  if (listed(Additionalquestionslist, id)) {
    // With both eyes entered and Additionalright set, an additional question serves the right eye
    // only, a question on neither list the left only, and a common one both. An eye that was not
    // entered is never switched on.
    R = R && Additionalright;
    L = L && Additionalleft;
  } else {
    R = R && !Additionalright;
    L = L && !Additionalleft;
  }
}

}  // namespace brevanth
