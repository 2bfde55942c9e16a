/*
 * Builds the lines of an e-mail body in outlist, which the sending half of the class later reads.
 * processtemplate loads a template into basehtmllist, notes where its repeat section lies, and
 * writes the filled copy to outlist, leaving the loaded template unchanged for the next use. The
 * other body methods append ready lines, tables or list views to the same outlist, so they can be
 * combined in the order of the calls. The flag bodylabnotread travels with the body and decides
 * later whether it may be sent.
 */
#include "integrations/web/zyemaildata.h"

#include <filesystem>
#include <optional>

#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/folders.h"
#include "foundation/linebreaks.h"
#include "foundation/listfiles.h"
#include "foundation/logwrites.h"
#include "integrations/web/datedline.h"
#include "platform/asciicase.h"
#include "platform/formatsettings.h"
#include "platform/paths.h"
#include "recordtables/tables/customer.h"
#include "recordtables/tables/settings.h"
#include "recordtables/zydataapp.h"
#include "recordtables/zyfolders.h"

namespace brevanth {

namespace {

std::string textoflines(const StringList& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The value of the first data line of that name (ignoring case).
std::optional<std::string> datavalue(const StringList& data, std::string_view name) {
  for (const std::string& line : data) {
    const size_t eq = line.find('=');
    // With equal lengths, a match at position 1 means the whole name is equal. Only the first "="
    // separates, so "ref=a=b" gives the value "a=b" for "ref".
    if (eq != std::string::npos && eq == name.size() && posignorecase(name, line.substr(0, eq)) == 1)
      return line.substr(eq + 1);
  }
  return std::nullopt;
}

}  // namespace

tzyEmailData::tzyEmailData(emailsettingsdefn& settings, QVREmaildatadefn& sender)
    : layoutfolder(getfilesfolder() + "layout_files/"), settings_(settings), sender_(sender) {
  // The callback holds this object's address, which is why the class cannot be copied and why the
  // destructor has to remove the callback from the longer-lived sender.
  sender_.lognote = [this](const std::string& note) { addlog(note); };
}

tzyEmailData::~tzyEmailData() { sender_.lognote = nullptr; }

void tzyEmailData::addlog(const std::string& s) { loglist.push_back(datedline(s)); }

bool tzyEmailData::savelog(const std::string& logname) {
  if (!savelisttofile(loglist, logname)) return false;
  loglist.clear();
  return true;
}

bool tzyEmailData::appendlog(const std::string& logname) {
  if (!appendlogfile(loglist, logname)) return false;
  loglist.clear();
  return true;
}

std::string tzyEmailData::templatepath(const std::string& name) {
  const auto path = SafeChild(NativePath(layoutfolder), name);
  if (!path) {
    addlog("Template name refused: " + name);
    return "";
  }
  return path->string();
}

std::string tzyEmailData::applylangtotemplatename(const std::string& aname, const std::string& alang) const {
  if (alang.empty()) return aname;
  const std::filesystem::path name(aname);
  const std::string variant = name.stem().string() + "_" + alang + name.extension().string();
  const auto path = SafeChild(NativePath(layoutfolder), variant);
  std::error_code ec;
  // The original name is tested as well because stem() drops folders: "../a.htm" with "fr" would
  // become the acceptable variant "a_fr.htm". Such a name is returned unchanged, and templatepath
  // then refuses and logs it. A variant that does not exist also falls back to the original name.
  if (IsSafeFileName(aname) && path && std::filesystem::is_regular_file(*path, ec)) return variant;
  return aname;
}

std::string tzyEmailData::findsubject(const std::string& acode, const std::string& alang,
                                      const std::string& defval) const {
  // default: a subject not read is the document's own title, as for a laboratory with none of its own
  return findid(zysettingsobj(), acode + alang, defval);
}

void tzyEmailData::processtemplate(const std::string& templatename, const StringList& pdatalist,
                                   const std::string& langcode) {
  const std::string name = applylangtotemplatename(templatename, langcode);
  // A template already loaded is reused, so a change to its file shows only after another template
  // has been loaded in between.
  if (name != loadedtemplatename) {
    const std::string path = templatepath(name);
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
      // An empty path was already logged by templatepath. Returning here, before outlist is
      // cleared, is what keeps the previous body.
      if (!path.empty()) addlog("Template not found: " + path);
      return;
    }
    loadlistfromfile(basehtmllist, path);
    basehtmlname = path;
    findrepeatsection();
    loadedtemplatename = name;
  }
  // The template shows the laboratory's details: not read, the body made
  // from it is not sent.
  bodylabnotread = !LoadEmailConfig();
  sourcedatalist = pdatalist;
  // clearbody() would not do here, because it would also reset the bodylabnotread value just set.
  outlist.clear();
  // Without a section (-1), or with its start marker on the very first line (0), the template is
  // filled as one text. A placeholder may then span lines, and a value holding line breaks becomes
  // several lines of the body.
  if (startrepeatlineno < 1) {
    std::string text = textoflines(basehtmllist);
    applytranslation(text);
    foreachline(text, [&](std::string_view line) { outlist.emplace_back(line); });
    return;
  }
  const int count = static_cast<int>(basehtmllist.size());
  for (int i = 0; i < startrepeatlineno && i < count; ++i) {
    std::string line = basehtmllist[static_cast<size_t>(i)];
    applytranslation(line);
    outlist.push_back(line);
  }
  outputrepeatsection();
  for (int i = endrepeatlineno + 1; i < count; ++i) {
    std::string line = basehtmllist[static_cast<size_t>(i)];
    applytranslation(line);
    outlist.push_back(line);
  }
}

void tzyEmailData::outputrepeatsection() {
  const int last = std::min(endrepeatlineno, static_cast<int>(basehtmllist.size()));
  // Passes go on as long as one line still finds an item. With values "A|B" and "1|2|3" there are
  // three passes, and in the third the placeholder of the shorter list stays as written.
  for (int row = 0;; ++row) {
    bool datafound = false;
    StringList pass;
    for (int i = startrepeatlineno + 1; i < last; ++i) {
      std::string line = basehtmllist[static_cast<size_t>(i)];
      applyrepeattranslation(line, row, datafound);
      pass.push_back(std::move(line));
    }
    // The pass that found no item is not output.
    if (!datafound) return;
    outlist.insert(outlist.end(), pass.begin(), pass.end());
  }
}

void tzyEmailData::findrepeatsection() {
  startrepeatlineno = -1;
  endrepeatlineno = -1;
  // The search does not stop at a match, so the last marker of each kind decides the section.
  for (size_t i = 0; i < basehtmllist.size(); ++i) {
    if (posignorecase("Start repeat", basehtmllist[i]) > 0) startrepeatlineno = static_cast<int>(i);
    if (posignorecase("End repeat", basehtmllist[i]) > 0) endrepeatlineno = static_cast<int>(i);
  }
  // Called on its own, this method can only raise the flag; processtemplate sets it afresh
  // afterwards.
  if (!LoadEmailConfig()) bodylabnotread = true;
}

void tzyEmailData::applytranslation(std::string& s) const {
  customerdefn none;
  const tzycustomer* customers = zycustomerobj();
  // Without a customer table the customer placeholders are filled from a default customerdefn.
  const customerdefn& c = customers ? customers->d : none;
  const std::pair<const char*, const std::string*> fields[] = {
      {"cusname", &c.name},         {"cusadd1", &c.address1},     {"cusadd2", &c.address2},
      {"cusadd3", &c.town},         {"cusadd4", &c.county},       {"cuspostcode", &c.postcode},
      {"custele", &c.telephone},    {"cusemail", &c.email},       {"cusno", &c.account},
      {"labname", &Labname},        {"labaddress1", &LabAddress1}, {"labaddress2", &LabAddress2},
      {"labtown", &LabTown},        {"labpostcode", &LabPostcode}, {"labtelephone", &Labtelephone},
      {"labemail", &Labemail},      {"subjectreference", &SubjectReference}, {"user", &zycurrentuser},
  };
  // The fixed names come before the data lines, so a data line "user=x" cannot replace {user}. An
  // unknown name gives nullopt, which leaves its braces in the text, as style rules in the HTML
  // need.
  auto valueof = [&](std::string_view name) -> std::optional<std::string> {
    for (const auto& [placeholder, value] : fields)
      if (asciiequalnocase(name, placeholder)) return *value;
    if (asciiequalnocase(name, "Reportdate"))
      return formatlocaldateyy(todayddmmyy(), false) + " " + FormatDateTime("hh:nn", Now());
    if (auto value = datavalue(sourcedatalist, name)) return trimstr(*value);
    return std::nullopt;
  };
  // One pass over the template: what a value holds is never read as a
  // placeholder, whatever braces it has.
  std::string out;
  size_t from = 0;
  size_t close = 0;
  for (size_t open = s.find('{'); open != std::string::npos; open = s.find('{', open + 1)) {
    // The closing brace found last is kept while it still lies beyond the opening one. In
    // "a{x{labname}" the first try reads "x{labname" and fails; the second starts at the inner
    // brace, uses the same closing brace and fills the name, giving "a{x" and the value.
    if (close <= open) close = s.find('}', open + 1);
    if (close == std::string::npos) break;
    const auto value = valueof(std::string_view(s).substr(open + 1, close - open - 1));
    if (!value) continue;
    out.append(s, from, open - from);
    out += *value;
    from = close + 1;
    // The search resumes behind the closing brace, in the template text and not in the inserted
    // value.
    open = close;
  }
  out.append(s, from);
  s = std::move(out);
}

void tzyEmailData::applyrepeattranslation(std::string& s, int lineptr, bool& datafound) const {
  const size_t open = s.find('{');
  if (open == std::string::npos) return;
  const size_t close = s.find('}', open);
  if (close == std::string::npos) return;
  const std::string placeholder = s.substr(open, close - open + 1);
  const auto value = datavalue(sourcedatalist, placeholder.substr(1, placeholder.size() - 2));
  if (!value) return;
  StringList items;
  splitdelimited(*value, items, '|');
  // Rows count from 0: row 1 of "A|B|C" is "B". Past the last item datafound stays as it was,
  // which lets the caller end the passes.
  if (lineptr < 0 || lineptr >= static_cast<int>(items.size())) return;
  datafound = true;
  // Every copy of this placeholder in the line gets the item, though a second, different
  // placeholder is left alone.
  replaceallinplace(s, placeholder, items[static_cast<size_t>(lineptr)]);
}

void tzyEmailData::addbody(const StringList& pBodylist, bool withbreaks) {
  // Clearing also resets bodylabnotread, since the new body no longer comes from a template.
  // appendbody leaves the flag, so lines added to a withheld body do not release it.
  clearbody();
  appendbody(pBodylist, withbreaks);
}

void tzyEmailData::appendbody(const StringList& pBodylist, bool withbreaks) {
  for (const std::string& line : pBodylist) outlist.push_back(withbreaks ? line + "<BR>" : line);
}

void tzyEmailData::addbodytable(const StringList& pBodylist) {
  char delimiter = 0;
  // One delimiter is detected from the whole list and used for each row; the first row becomes the
  // heading cells.
  detectdelimiter(pBodylist, delimiter);
  outlist.push_back("<table>");
  for (size_t i = 0; i < pBodylist.size(); ++i) {
    const char* cell = i == 0 ? "th" : "td";
    outlist.push_back("<tr>");
    StringList fields;
    splitdelimited(pBodylist[i], fields, delimiter);
    for (const std::string& field : fields) {
      outlist.push_back(std::string("  <") + cell + " " + (isnumericorblank(field) ? " align=\"right\"" : "") + ">" +
                        field + "</" + cell + ">");
    }
    outlist.push_back("</tr>");
  }
  outlist.push_back("</table>");
}

void tzyEmailData::lvtobody(const tlistviewdefn& alv, const std::string& atitle) {
  outlist.push_back("<H2>" + atitle + "</H2>");
  // Column 0 is an item's caption and column n its SubItems[n - 1], hence the s + 1 below. A width
  // of 0 hides a column, and sub-items beyond the last column are dropped, so header and rows keep
  // the same columns.
  auto shown = [&](size_t column) { return column < alv.Columns.size() && alv.Columns[column].Width != 0; };
  StringList lines;
  std::string header;
  for (size_t c = 0; c < alv.Columns.size(); ++c)
    if (shown(c)) appenddelimitedfield(header, alv.Columns[c].Caption, '\t');
  lines.push_back(header);
  for (const tlistviewdefn::Item& item : alv.Items) {
    std::string line;
    if (shown(0)) appenddelimitedfield(line, item.Caption, '\t');
    for (size_t s = 0; s < item.SubItems.size(); ++s)
      if (shown(s + 1)) appenddelimitedfield(line, item.SubItems[s], '\t');
    lines.push_back(line);
  }
  addbodytable(lines);
}

void tzyEmailData::setemail(const std::string& pSubject, const std::string& pSendto) {
  fsubject = pSubject;
  fSendto = pSendto;
}

}  // namespace brevanth
