// Language texts: every text the system shows is English in the code and
// translated at run time from language files.
//
// One file per language code and screen (or message group): "lang_files/"
// code "_" screen ".lang", UTF-8 with a byte-order mark, lines type "_" name
// "=" text, sorted when saved; a record is always one line of valid UTF-8
// (a line break in a text is written "|", a byte that is not UTF-8 is taken
// as its Windows-1252 character). Messages are keyed by their own English text
// (normalised); controls by their component name. In write mode the same
// classes collect the texts that are missing into the files, so that a
// translator can fill them in. Missing files leave every text English;
// nothing here raises or reports. A code or screen that would make an unsafe
// file name is treated as a missing file.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/delimited.h"

namespace brevanth {

// The controls of a screen, as far as their texts go. The program has no
// windows of its own; whatever shows a screen hands its controls over in
// this form.
enum class TLangControlClass {
  Label, LabeledEdit, Edit, Button, TabSheet, GroupBox, Panel, RadioGroup, Form, RadioButton,
  CheckBox, ComboBox, Memo, ListBox, ListView
};

struct TLangControl {
  std::string Name;
  TLangControlClass Class = TLangControlClass::Label;
  std::string Caption;  // a labelled edit's: the caption of its label
  std::string Text;     // edits, combo boxes, memos (lines joined by CR LF)
  StringList Items;     // radio groups and list boxes
  StringList Columns;   // list view column captions
};

struct TLangComponent {
  std::string Name;
  std::vector<TLangControl> Components;  // the controls it owns, in order
};

class langfiledefn {
 public:
  std::string screenname;  // declared for callers; not set here
  std::string langcode;    // declared for callers; not set here
  StringList langrecords;
  std::string langfilename;
  std::string langfoldername;

  // The folder "lang_files" under `foldername`, created when missing (not
  // for an empty folder name).
  void init(std::string_view foldername);
  void done();

  void readlangfile(std::string_view pscreenname, std::string_view plangcode);
  // True with the record's text, trimmed, when held; `textstr` untouched otherwise.
  bool readrecord(std::string_view componenttype, std::string_view name, std::string& textstr) const;
  // Nothing for an empty text or one beginning with "{".
  void writerecord(std::string_view componenttype, std::string_view name, std::string_view textstr);
  // Sorted, as UTF-8 with a byte-order mark; errors are ignored.
  void savefile();
  void makelangrecords(std::string_view pscreenname, std::string_view plangcode,
                       const TLangComponent* c);
  void loadlangrecords(std::string_view pscreenname, std::string_view plangcode, TLangComponent* c);
  static void findlangfiles(StringList* t, std::string_view foldername);

 private:
  void setfilename(std::string_view pscreenname, std::string_view plangcode);
  void setrecords(StringList lines);
  int findrecord(std::string_view key) const;

  std::unordered_map<std::string, int> index_;  // upper-cased record name -> line
  bool safename_ = true;
};

class langmessdefn {
 public:
  langfiledefn langrec;
  std::string aformname;
  std::string alangcode;
  bool areadmode = true;
  bool logit = false;

  // The file is named but not read: callers call langrec.readlangfile next.
  void init(const TLangComponent* c, std::string_view foldername, std::string_view formname,
            std::string_view langcode, bool writemode);
  // Read mode: the translation when there is one. Write mode: unchanged, and
  // recorded as its own translation when missing.
  void findmessage(std::string& s);
  // The part of `defmess` before the first "|", translated.
  void readmessage(std::string& s, std::string_view defmess);
  void writemessage(std::string_view s, std::string_view newmessage);
  void doscreenparse(TLangComponent* c);
  // Write mode saves the file.
  void done();
};

// The record name of a message: trimmed, "&" removed, and blanks, line
// breaks, "=", ":", quotes, "\" and "/" made "_".
std::string langmessagekey(std::string_view message);

// Component name "=" screen name; the first registration of a name wins.
StringList& formaliaslist();
// The language code for screens given none (empty: "Default").
std::string& currentlangcode();
// The process-wide write mode callers pass to init.
bool& langwritemode();

}  // namespace brevanth
