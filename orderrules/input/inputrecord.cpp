/*
 * Supplies the order input record's small rules: order type tests, the extra item lists, texts for
 * display, and values derived from typed fields. Most methods only read the record. Others rewrite
 * it, and the checks rely on that: commas are made points before powers are converted, and the
 * ordered prism is read only after the prism fields have been brought into line.
 */
#include "orderrules/input/inputrecord.h"

#include "foundation/conversions.h"
#include "orderdb/vocabularies.h"

namespace brevanth {

namespace {

bool ordertypein(const std::string& ordertypecode, std::initializer_list<std::string_view> codes) {
  for (std::string_view c : codes)
    if (ordertypecode == c) return true;
  return false;
}

// An absent list and an index out of range both give an empty text, so callers needn't test the
// index first.
std::string listentry(const std::optional<StringList>& list, int index) {
  if (!list || index < 0 || index >= static_cast<int>(list->size())) return {};
  return (*list)[static_cast<size_t>(index)];
}

}  // namespace

void tInputdefn::setdefaults() {
  Inpdefaults.loadthestandardsettings();
  // In hundredths of a dioptre, so -0.50; the thickness rules compare meridian powers with it.
  MinMinusEdge = -50;
}

// Creates only the lists that are absent, so calling it again keeps the items already added.
void tInputdefn::initextraitems() {
  if (!exitemscodelist) exitemscodelist.emplace();
  if (!exitemsdescriplist) exitemsdescriplist.emplace();
}

// Code and description are added together so that one index finds both.
void tInputdefn::addextraitems(std::string_view code, std::string_view descrip) {
  if (!exitemscodelist) initextraitems();
  if (!exitemsdescriplist) exitemsdescriplist.emplace();
  exitemscodelist->emplace_back(code);
  exitemsdescriplist->emplace_back(descrip);
}

void tInputdefn::doneextraitems() {
  exitemscodelist.reset();
  exitemsdescriplist.reset();
}

// -1 means the list doesn't exist, before initextraitems or after doneextraitems; 0 means it
// exists but is empty.
int tInputdefn::extraitemscount() const {
  return exitemscodelist ? static_cast<int>(exitemscodelist->size()) : -1;
}

std::string tInputdefn::findextraitemscode(int index) const {
  return listentry(exitemscodelist, index);
}

std::string tInputdefn::findextraitemsdescrip(int index) const {
  return listentry(exitemsdescriplist, index);
}

bool tInputdefn::Glazedorder() const { return ordertypein(ordertypecode, {"1", "11", "21", "41"}); }
bool tInputdefn::OrderhasFrame() const { return ordertypein(ordertypecode, {"1", "21", "41"}); }
bool tInputdefn::UncutOrder() const { return ordertypein(ordertypecode, {"0", "11"}); }
// Covers the codes of Glazedorder and UncutOrder together; "11" belongs to both, yet isn't an
// order with a frame.
bool tInputdefn::RxOrder() const {
  return ordertypein(ordertypecode, {"0", "1", "11", "21", "41"});
}

bool tInputdefn::FCasePresent() const {
  for (const std::string& c : fcase)
    if (!c.empty()) return true;
  return false;
}

bool tInputdefn::Ownframerequested() const {
  return uppercasestr(trimstr(libframecode.substr(0, 3))) == "OWN";
}

bool tInputdefn::dummyframe(std::string_view dummycodes) const {
  // The test for an empty code is needed because an empty text is found in any string.
  return !rlenscode.empty() && dummycodes.find(rlenscode) != std::string_view::npos;
}

bool tInputdefn::inpnullcode(std::string_view code) {
  if (Notwantedcode.empty()) Notwantedcode = "None";
  return code.empty() || code == Notwantedcode;
}

std::string tInputdefn::Makeprismstr(std::string_view prism, std::string_view direction) {
  if (strtohundredths(prism) <= 0) return {};
  return std::string(prism) + " " + std::string(direction);
}

std::string tInputdefn::Makehtstr(std::string_view height, int reference) {
  if (height.empty()) return {};
  return std::string(height) + " " + heightreftostr(reference);
}

std::string tInputdefn::gettintdescrip(int eye) const {
  if (eye == 0) return rusertintdescrip.empty() ? rtintdescrip : rusertintdescrip;
  if (eye == 1) return lusertintdescrip.empty() ? ltintdescrip : lusertintdescrip;
  return {};
}

// Reads "name=value" items separated by "|". The first item with the name wins, in either case of
// letters, and the value may itself contain "=". An unknown name leaves an empty value to split,
// and any eye but 1 gets the right part.
std::string tInputdefn::findfreeform(std::string_view name, int eye) const {
  StringList items;
  splitdelimited(freeformanswerstr, items, '|');
  std::string value;
  for (const std::string& item : items) {
    const size_t eq = item.find('=');
    if (eq == std::string::npos) continue;
    if (sametextignorecase(item.substr(0, eq), name)) {
      value = item.substr(eq + 1);
      break;
    }
  }
  std::string right, left;
  splitrlvalue(value, right, left);
  return eye == 1 ? left : right;
}

void tInputdefn::extractcorridordata() {
  rcorridor = findfreeform("Corridor", 0);
  lcorridor = findfreeform("Corridor", 1);
  // Drops a single leading character that isn't a digit, so "L14" becomes "14".
  for (std::string* c : {&rcorridor, &lcorridor})
    if (!c->empty() && ((*c)[0] < '0' || (*c)[0] > '9')) c->erase(0, 1);
}

void tInputdefn::SetAxisint() {
  // Whole-number division drops the fraction: "90.5" reads as 9050 and gives 90.
  raxisint = strtohundredths(raxis) / 100;
  laxisint = strtohundredths(laxis) / 100;
}

void tInputdefn::checkcomma(std::string& text) {
  const size_t comma = text.find(',');
  if (comma != std::string::npos) text[comma] = '.';
}

// An ordered PD replaces the eye's PD, and the decentration by prism is cleared with it.
void tInputdefn::CheckOrderPD() {
  if (!rorderpd.empty()) {
    rpd = rorderpd;
    rdecbyprism.clear();
  }
  if (!lorderpd.empty()) {
    lpd = lorderpd;
    ldecbyprism.clear();
  }
}

int tInputdefn::calcmaxht(int& b) const {
  if (frameb.empty()) {
    b = 0;
    return 40;
  }
  // b returns hundredths while the result is in whole units: "35.5" gives b 3550 and result 35.
  // Values up to 100 aren't divided, and zero falls back to 40 as an empty text does.
  b = strtohundredths(frameb);
  const int result = b > 100 ? b / 100 : b;
  return result == 0 ? 40 : result;
}

int tInputdefn::findorderedprism(int eye) {
  // Must run first so that a prism given as components is counted; it may rewrite the prism fields
  // of both eyes.
  checksingleprism();
  return strtohundredths(eye == 0 ? rsprism : lsprism);
}

}  // namespace brevanth
