// The questions of a freeform lens design, their answers and their check.
//
// A design names a macro in the macro INI file ("Macro0".."Macro98" with a
// "Macroname", questions in "Question<id>" sections). The object loads one
// macro's questions, optionally merged with a second macro for the other
// eye, into parallel per-question lists read by position; the answers travel
// with the order as one text, "FFData=" then "field=value" items joined by
// "|", a two-eye value written right;left. `checkmacro` gives the first
// problem of the answers as a message, or an empty text when they pass.
//
// The INI file is observed, never owned: the owner hands it over through
// SetQVRMacroIni and keeps it alive while the object reads it. Nothing here
// throws to the caller.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/delimited.h"
#include "foundation/language.h"

namespace brevanth {

class TIniFile;

// The order's values that stand in for answers the answer text lacks.
struct inpdatadefn {
  std::string rpd, lpd, rcorr, lcorr;
};

// Whether item name `a` and field name `b` name the same measurement by the
// known synonym pairs (each side "contains", ignoring case).
bool isfieldsynonym(std::string_view a, std::string_view b);

class tmacrodefn {
 public:
  tmacrodefn();   // Init
  ~tmacrodefn();  // Done
  tmacrodefn(const tmacrodefn&) = delete;
  tmacrodefn& operator=(const tmacrodefn&) = delete;

  TIniFile* QVRMacroIni() const { return pQVRMacroIni; }
  // Keeps the file and maps every question's field to its VCA tag.
  void SetQVRMacroIni(TIniFile* ini);

  std::string macrocode;  // the owner's
  StringList questionlist, fieldlist, promptlist, descriptionlist, defaultlist, permittedlist,
      typelist, disallowedlist, requiredlist, applicablelist, mandatorylist, AllowNulllist,
      enabledlist, minvallist, maxvallist, steplist;
  StringList answerlist;
  StringList MacroOmaList;  // field=VCA tag
  bool rightentered = true, leftentered = true;
  bool defaultspresent = false;
  bool PDRequired = false, shaperequired = false, ShapeOptional = false, BothRXRequired = false;
  bool AnswersUpdated = false;
  StringList Commonquestionslist, Additionalquestionslist;
  bool Additionalright = false, Additionalleft = false;
  bool CommonMacro = true;
  bool Langread = false;
  std::unique_ptr<langmessdefn> Langdata;
  std::string fieldswanted, additionalfieldswanted;
  bool virtualset = false;
  int32_t manufeye = 0;
  // The folder whose "lang_files" translate the check's messages; empty: the
  // program's files folder.
  std::string langfolder;

  // --- questions ---
  void loadmacroquestion(std::string_view macroname);
  // Merges a second macro's questions (the other eye's lens has another
  // design); its demand flags replace the main macro's.
  void addmacroquestion(std::string_view macroname, bool addforright, bool addingforothereye);
  // No design: no questions and no demands.
  void nomacro();
  bool needsshape(bool Diarequested, bool Freeformentered) const;
  bool needspd() const { return PDRequired; }
  bool NeedsBothRX() const { return BothRXRequired; }
  // Which eyes question `index` serves, given the eyes the order has.
  void questioneyes(int index, bool& R, bool& L) const;

  // --- answers ---
  // Removes a leading "FFData=" from `answerstr`, then fills `answerlist`.
  void loadmacroanswers(std::string& answerstr, const inpdatadefn& inpdata);
  void savemacroanswers(std::string& answerstr);
  // Only the wanted fields with an answer, each field once.
  void tidymacroanswers(std::string& answerstr) const;
  void Applydefaults();
  void StdTagsToMacroAnswers(std::string& AnswerStr) const;
  std::string MacroAnswerToOmaTag(std::string_view aMacroStr) const;
  void setvirtual(int eyecode);
  void applyvirtual(std::string& rqty, std::string& lqty) const;
  std::string getlifestyle(std::string_view answer) const;

  // --- check ---
  std::string checkmacro();

 private:
  bool findmacro(std::string_view macroname, std::string& questions);
  void addquestion(std::string_view id);
  void clearquestions();
  void spreadanswer(int index, std::string_view value);
  void translatemessages();
  bool checktextlength(std::string_view field, std::string_view value, std::string& mess,
                       double minimum, double maximum) const;
  bool checknumber(std::string_view field, std::string_view value, std::string& mess,
                   double minimum, double maximum, double step) const;

  TIniFile* pQVRMacroIni = nullptr;
  // The check's message texts, translated on the first check.
  std::string mess_notprovided = "Freeform Data has not been provided";
  std::string mess_belowmin = "less than minimum";
  std::string mess_abovemax = "more than maximum";
  std::string mess_step = "has incorrect step";
  std::string mess_notspecified = "not specified";
  std::string mess_needsvalue = "needs a value";
  std::string mess_numeric = "has to be numeric";
  std::string mess_notpermitted = "is not permitted";
};

}  // namespace brevanth
