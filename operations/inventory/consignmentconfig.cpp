/*
 * Loads two groups of settings rows into paired lists, answers look-ups from them and writes them
 * back. Entries belong together by position, so both lists of a pair must change together.
 * finddata has to succeed before savedata will write, and the look-ups search only what is loaded,
 * without loading anything themselves.
 */
#include "operations/inventory/consignmentconfig.h"

#include <vector>

#include "foundation/conversions.h"
#include "recordtables/tables/settings.h"
#include "recordtables/zydataapp.h"

namespace brevanth {

namespace {

// The two prefixes part at the ninth character, '_' against 'C', so neither is the beginning of
// the other.
constexpr const char* kNames = "*CONSIGN_";
constexpr const char* kCustomers = "*CONSIGNC_";

bool accountseparator(char c) { return c == ' ' || c == ',' || c == ';' || c == ':' || c == '\t'; }

// Whether `account` stands whole in `text` (not as a part of a longer number).
bool holdsaccount(const std::string& text, const std::string& account) {
  if (account.empty()) return false;
  // Goes on after a partial hit: account 123 in "1234,123" fails at the first place, where a 4
  // follows, and matches at the second.
  for (size_t at = text.find(account); at != std::string::npos; at = text.find(account, at + 1)) {
    const size_t end = at + account.size();
    if ((at == 0 || accountseparator(text[at - 1])) && (end == text.size() || accountseparator(text[end])))
      return true;
  }
  return false;
}

}  // namespace

bool tconsignmentconfig::finddata() {
  if (dataloaded) return true;
  tzysettings* s = zysettingsobj();
  const bool names = readcame(findmatchingid(s, kNames, &codematch, &valuematch));
  const bool customers = names && readcame(findmatchingid(s, kCustomers, &acccodematch, &accvaluematch));
  if (!customers) {
    // Lists not read are not shown as empty ones, to be edited and saved
    // over the rows; the next call reads them again.
    clear();
    return !s;
  }
  dataloaded = true;
  dataread = true;
  return true;
}

bool tconsignmentconfig::savedata() {
  bool saved = false;
  if (tzysettings* s = zysettingsobj()) {
    if (!dataread) return refuselistnotread(s, "consignments");
    // The two lists are saved apart: one not saved keeps the other.
    const bool names = s->setmatchingid(kNames, &codematch, &valuematch);
    const bool customers = s->setmatchingid(kCustomers, &acccodematch, &accvaluematch);
    saved = names && customers;
  }
  // Also after a failed save, the next finddata reads the rows again and replaces the lists.
  dataloaded = false;
  return saved;
}

void tconsignmentconfig::clear() {
  codematch.clear();
  valuematch.clear();
  acccodematch.clear();
  accvaluematch.clear();
  dataloaded = false;
  dataread = false;
}

// Does not mark the lists as read, so additions to lists that were never read are refused by
// savedata.
void tconsignmentconfig::addconsignment(const std::string& code, const std::string& name) {
  codematch.push_back(code);
  valuematch.push_back(name);
}

void tconsignmentconfig::addcustomer(const std::string& code, const std::string& customers) {
  acccodematch.push_back(code);
  accvaluematch.push_back(customers);
}

std::string tconsignmentconfig::hasconsignment(const std::string& customer) const {
  std::string result;
  // The lists are public and may differ in length, so the shorter one sets the end.
  for (size_t i = 0; i < accvaluematch.size() && i < acccodematch.size(); ++i) {
    if (acccodematch[i].empty() || !holdsaccount(accvaluematch[i], customer)) continue;
    appenddelimitedfield(result, acccodematch[i], ':');
  }
  return result;
}

std::string tconsignmentconfig::findconsignmentname(const std::string& code) const {
  if (code.empty()) return "Head Office";
  for (size_t i = 0; i < codematch.size() && i < valuematch.size(); ++i)
    if (sametextignorecase(codematch[i], code)) return valuematch[i];
  return code;
}

}  // namespace brevanth
