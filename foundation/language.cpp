#include "foundation/language.h"

#include <algorithm>
#include <filesystem>

#include "foundation/conversions.h"
#include "foundation/folders.h"
#include "foundation/namevaluelist.h"
#include "foundation/textfiles.h"
#include "platform/atomicfile.h"
#include "platform/codepage.h"
#include "platform/paths.h"

namespace brevanth {

namespace {

// Every line break (CR LF, LF or CR) of the text as `with`.
std::string replacelinebreaks(std::string_view text, std::string_view with) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      out += with;
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += c;
    }
  }
  return out;
}

// The first line break of the text; empty when it has none.
std::string_view linebreakof(std::string_view text) {
  const size_t at = text.find_first_of("\r\n");
  if (at == std::string_view::npos) return {};
  if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') return "\r\n";
  return text.substr(at, 1);
}

std::string replacebars(std::string_view text, std::string_view with) {
  std::string out;
  for (char c : text) {
    if (c == '|') out += with;
    else out += c;
  }
  return out;
}

std::string recordname(std::string_view componenttype, std::string_view name) {
  return std::string(componenttype) + "_" + std::string(name);
}

std::string joinlines(const StringList& lines, std::string_view separator) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) out += separator;
    out += lines[i];
  }
  return out;
}

// Splits at CR LF, LF or CR.
StringList splitlines(std::string_view text) {
  StringList lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(line));
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line.push_back(c);
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

StringList splitbar(std::string_view text) {
  StringList parts;
  size_t start = 0;
  while (true) {
    const auto bar = text.find('|', start);
    parts.emplace_back(text.substr(start, bar == std::string_view::npos ? bar : bar - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  return parts;
}

// Items joined by "|"; a line break inside an item becomes "|" as well.
std::string itemsasbars(const StringList& items) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += '|';
    const std::string& item = items[i];
    for (size_t k = 0; k < item.size(); ++k) {
      const char c = item[k];
      if (c == '\r' && k + 1 < item.size() && item[k + 1] == '\n') continue;
      out += (c == '\r' || c == '\n') ? '|' : c;
    }
  }
  return out;
}

// Which record types a control of each class carries.
std::vector<std::string_view> typesof(TLangControlClass cls) {
  switch (cls) {
    case TLangControlClass::Label: return {"label"};
    case TLangControlClass::LabeledEdit: return {"label", "edit"};
    case TLangControlClass::Edit: return {"edit"};
    case TLangControlClass::Button: return {"button"};
    case TLangControlClass::TabSheet: return {"tabs"};
    case TLangControlClass::GroupBox: return {"group"};
    case TLangControlClass::Panel: return {"panel"};
    case TLangControlClass::RadioGroup: return {"radio", "radio-items"};
    case TLangControlClass::Form: return {"form"};
    case TLangControlClass::RadioButton: return {"radio-button"};
    case TLangControlClass::CheckBox: return {"check"};
    case TLangControlClass::ComboBox: return {"combo"};
    case TLangControlClass::Memo: return {"memo"};
    case TLangControlClass::ListBox: return {"listbox"};
    case TLangControlClass::ListView: return {"listview"};
  }
  return {};
}

// The text a control gives in write mode for a record type; false when that
// type is not collected from it.
bool collected(const TLangControl& c, std::string_view type, std::string& text) {
  if (type == "edit" || type == "combo" || type == "memo" || type == "listbox") return false;
  if (type == "radio-items") {
    text = itemsasbars(c.Items);
  } else if (type == "listview") {
    text = joinlines(c.Columns, "|");
  } else {
    text = c.Caption;  // a labelled edit's "label" is its label's caption
  }
  return true;
}

void apply(TLangControl& c, std::string_view type, const std::string& text) {
  if (type == "form") return;
  if (type == "edit" || type == "combo") {
    c.Text = text;
  } else if (type == "memo") {
    std::string t;
    for (char ch : text) {
      if (ch == '|') t += "\r\n";
      else t += ch;
    }
    c.Text = t;
  } else if (type == "radio-items" || type == "listbox") {
    c.Items = splitbar(text);
  } else if (type == "listview") {
    StringList fields;
    splitdelimited(text, fields, '|');
    for (size_t i = 0; i < fields.size() && i < c.Columns.size(); ++i) c.Columns[i] = fields[i];
  } else {
    c.Caption = text;
  }
}

}  // namespace

std::string langmessagekey(std::string_view message) {
  std::string key;
  // A record is one line of UTF-8: a line break inside a message is one "_"
  // like a blank, and a byte that is not UTF-8 is its Windows-1252 character.
  for (char c : replacelinebreaks(RepairUtf8(trimstr(message)), " ")) {
    if (c == '&') continue;
    if (c == ' ' || c == '=' || c == ':' || c == '"' || c == '\'' || c == '\\' || c == '/') c = '_';
    key.push_back(c);
  }
  return key;
}

StringList& formaliaslist() {
  static StringList list;
  return list;
}

std::string& currentlangcode() {
  static std::string code;
  return code;
}

bool& langwritemode() {
  static bool mode = false;
  return mode;
}

// --- langfiledefn ------------------------------------------------------------

void langfiledefn::init(std::string_view foldername) {
  langrecords.clear();
  index_.clear();
  langfoldername = addtrailingdelimiter(NativePath(foldername), '/') + "lang_files";
  if (!foldername.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(langfoldername, ec);
  }
}

void langfiledefn::done() {
  langrecords.clear();
  index_.clear();
}

void langfiledefn::setfilename(std::string_view pscreenname, std::string_view plangcode) {
  const std::string code = plangcode.empty() ? std::string("Default") : std::string(plangcode);
  const std::string file = code + "_" + std::string(pscreenname) + ".lang";
  // The code can come from a customer's record: it must not lead elsewhere.
  safename_ = IsSafeFileName(file);
  if (!safename_) {
    langfilename.clear();
    return;
  }
  langfilename = langfoldername + "/" + file;
  // A name too long for the file system is a missing file, not an error.
  std::error_code ec;
  if (!std::filesystem::exists(langfilename, ec)) {
    if (auto found = FindNoCase(langfoldername, file)) langfilename = found->string();
  }
}

int langfiledefn::findrecord(std::string_view key) const {
  const auto it = index_.find(uppercasestr(key));
  return it == index_.end() ? -1 : it->second;
}

void langfiledefn::setrecords(StringList lines) {
  // Sorted without regard to case; of lines equal but for case the first
  // one read stays.
  std::vector<std::pair<std::string, std::string>> keyed;
  keyed.reserve(lines.size());
  for (std::string& line : lines) {
    if (trimstr(line).empty()) continue;  // a blank line is no record
    keyed.emplace_back(uppercasestr(line), std::move(line));
  }
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  langrecords.clear();
  index_.clear();
  for (size_t i = 0; i < keyed.size(); ++i) {
    if (i > 0 && keyed[i].first == keyed[i - 1].first) continue;
    std::string& line = keyed[i].second;
    index_.emplace(uppercasestr(getnamepart(line)), static_cast<int>(langrecords.size()));
    langrecords.push_back(std::move(line));
  }
}

void langfiledefn::readlangfile(std::string_view pscreenname, std::string_view plangcode) {
  setfilename(pscreenname, plangcode);
  std::string bytes;
  if (!safename_ || !ReadFileBytes(langfilename, bytes)) {
    setrecords({});
    return;
  }
  const TextForm form = DetectTextForm(bytes);
  StringList lines = splitlines(DecodeText(bytes, form));
  // Written by an editor in the 8-bit code page: put it back as UTF-8, so the
  // next reader needs no guess. A file marked as UTF-8 stays as it is: a
  // stray byte in it is read as its own character, not as a reason to take
  // every other line for 8-bit text.
  if (form == TextForm::Ansi && !IsValidUtf8(bytes))
    WriteFileAtomic(langfilename, EncodeText(joinlines(lines, "\r\n") + "\r\n", TextForm::Utf8Bom));
  setrecords(std::move(lines));
}

bool langfiledefn::readrecord(std::string_view componenttype, std::string_view name,
                              std::string& textstr) const {
  const int i = findrecord(recordname(componenttype, name));
  if (i < 0) return false;
  textstr = getvaluepart(langrecords[static_cast<size_t>(i)]);
  return true;
}

void langfiledefn::writerecord(std::string_view componenttype, std::string_view name,
                               std::string_view textstr) {
  if (textstr.empty() || textstr.front() == '{') return;
  // One line of UTF-8 per record: a line break in the text is written "|",
  // as the file writes the line breaks of memos and radio items.
  const std::string key = replacelinebreaks(RepairUtf8(recordname(componenttype, name)), "_");
  std::string line = key + "=" + replacelinebreaks(RepairUtf8(textstr), "|");
  const int i = findrecord(key);
  if (i >= 0) {
    langrecords[static_cast<size_t>(i)] = std::move(line);
  } else {
    index_.emplace(uppercasestr(key), static_cast<int>(langrecords.size()));
    langrecords.push_back(std::move(line));
  }
}

void langfiledefn::savefile() {
  if (langfilename.empty()) return;
  setrecords(langrecords);
  std::string text;
  for (const std::string& line : langrecords) text += line + "\r\n";
  WriteFileAtomic(langfilename, EncodeText(text, TextForm::Utf8Bom));
}

void langfiledefn::makelangrecords(std::string_view pscreenname, std::string_view plangcode,
                                   const TLangComponent* c) {
  readlangfile(pscreenname, plangcode);
  if (c) {
    for (const TLangControl& control : c->Components) {
      for (std::string_view type : typesof(control.Class)) {
        std::string text;
        if (!collected(control, type, text)) continue;
        std::string held;
        if (!readrecord(type, control.Name, held)) writerecord(type, control.Name, text);
      }
    }
  }
  savefile();
}

void langfiledefn::loadlangrecords(std::string_view pscreenname, std::string_view plangcode,
                                   TLangComponent* c) {
  readlangfile(pscreenname, plangcode);
  if (langrecords.empty() || !c) return;
  for (TLangControl& control : c->Components) {
    for (std::string_view type : typesof(control.Class)) {
      std::string text;
      if (readrecord(type, control.Name, text)) apply(control, type, text);
    }
  }
}

void langfiledefn::findlangfiles(StringList* t, std::string_view foldername) {
  if (!t) return;
  listfilesinfo(foldername, "*.lang", t);
}

// --- langmessdefn ------------------------------------------------------------

void langmessdefn::init(const TLangComponent* c, std::string_view foldername,
                        std::string_view formname, std::string_view langcode, bool writemode) {
  langrec.init(foldername);
  StringList& aliases = formaliaslist();
  std::string alias;
  if (findnamevalue(aliases, formname, alias)) {
    aformname = trimstr(alias);
  } else {
    aformname = std::string(formname);
    if (c && !c->Name.empty() && !findnamevalue(aliases, c->Name, alias)) {
      aliases.push_back(c->Name + "=" + std::string(formname));
      sortlinesnocase(aliases);
    }
  }
  alangcode = langcode.empty() ? std::string("Default") : std::string(langcode);
  areadmode = !writemode;
  logit = false;
  const std::string file = alangcode + "_" + aformname + ".lang";
  langrec.langfilename = IsSafeFileName(file) ? langrec.langfoldername + "/" + file : std::string();
}

void langmessdefn::findmessage(std::string& s) {
  const std::string key = langmessagekey(s);
  std::string text;
  const bool held = langrec.readrecord("message", key, text);
  if (areadmode) {
    // A message of several lines was stored with "|" for its line breaks.
    const std::string_view linebreak = linebreakof(s);
    if (held) s = linebreak.empty() ? text : replacebars(text, linebreak);
  } else if (!held || text.empty()) {
    langrec.writerecord("message", key, s);
  }
}

void langmessdefn::readmessage(std::string& s, std::string_view defmess) {
  s = std::string(defmess.substr(0, defmess.find('|')));
  findmessage(s);
}

void langmessdefn::writemessage(std::string_view s, std::string_view newmessage) {
  langrec.writerecord("message", langmessagekey(s), newmessage);
}

void langmessdefn::doscreenparse(TLangComponent* c) {
  if (!c) return;
  if (areadmode) {
    langrec.loadlangrecords(aformname, alangcode, c);
  } else {
    langrec.makelangrecords(aformname, alangcode, c);
  }
}

void langmessdefn::done() {
  if (!areadmode) langrec.savefile();
  langrec.done();
}

}  // namespace brevanth
