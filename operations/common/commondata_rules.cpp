// Supplier source rules: which supplier makes a product, by the product's
// code or the customer's account, from a delimited rules file whose first
// line is a header.
#include "foundation/conversions.h"
#include "foundation/keyindex.h"
#include "foundation/listfiles.h"
#include "operations/common/commondata.h"
#include "orderrules/session/qvrdatadefn.h"
#include "platform/asciicase.h"

namespace brevanth {

namespace {

// The fields of one rule line: split on ",", or on ";" when that gives one.
StringList rulefields(const std::string& line) {
  StringList fields;
  splitdelimited(line, fields, ',');
  if (fields.size() == 1) splitdelimited(line, fields, ';');
  for (std::string& f : fields) f = trimstr(f);
  return fields;
}

// Field `n` counted from 1; empty when the line has none.
std::string field(const StringList& fields, int n) { return getlistitem(fields, n - 1); }

int dialimit(const std::string& text) {
  const int limit = strtointsafe(text);
  return limit == 0 ? 99 : limit;
}

}  // namespace

void zycommondatadefn::loadsourcerules(const std::string& csvname) {
  if (Sourcerulesloaded) return;
  loadlistfromfile(Sourceruleslist, csvname);
  makehashlist(Sourceruleslist, Sourceruleshashlist);
  SourcerulesSplitbyOT = Sourceruleshashlist.indexofname("SplitbyOT") >= 0;
  Sourcerulesbyaccount = false;
  for (size_t i = 0; i + 1 < Sourceruleslist.size(); ++i) {
    if (asciistartsnocase(Sourceruleslist[i], "ACCOUNT:")) {
      Sourcerulesbyaccount = true;
      break;
    }
  }
  Sourcerulesloaded = true;
}

std::string zycommondatadefn::getsourcefromrules(const std::string& acode) {
  if (!Sourcerulesloaded) return "";
  StringList lines;
  gethashlines(Sourceruleshashlist, Sourceruleslist, acode, lines, ':');
  return lines.empty() ? std::string() : field(rulefields(lines.front()), 2);
}

std::string zycommondatadefn::supplierbyaccount(const std::string& cusno) {
  if (!Sourcerulesbyaccount) return "";
  return getsourcefromrules("ACCOUNT:" + cusno);
}

std::string zycommondatadefn::getsupplierfromsourcerules(const std::string& acode, int adia,
                                                         int adays, std::string& pRxorFin,
                                                         bool tintedorder, bool repossible,
                                                         const std::string& exclusions,
                                                         tQVRDatadefn& qvrdata) {
  if (!Sourcerulesloaded) return "";
  std::string result;
  pRxorFin.clear();
  StringList lines;
  gethashlines(Sourceruleshashlist, Sourceruleslist, acode, lines, ':');
  for (const std::string& line : lines) {
    const StringList f = rulefields(line);
    const std::string hasexclusions = field(f, 10);
    // A supplier within its limits is taken; one the order's features
    // exclude stays the answer only until a later one is accepted.
    const auto trycandidate = [&](std::string candidate, int diafield, int daysfield) {
      if (candidate.empty()) return false;
      if (adia > dialimit(field(f, diafield)) || adays < strtointsafe(field(f, daysfield)))
        return false;
      if (tintedorder && indexoftextnocase(SourceNoTintlist, candidate) >= 0) return false;
      pRxorFin = field(f, 5);
      result = candidate;
      return hasexclusions.empty() ||
             qvrdata.inp.checkexclusions(exclusions, hasexclusions, qvrdata.genNotWantedCode);
    };
    std::string first = field(f, 2);
    if (!repossible && asciiequalnocase(first, "remoteedging")) first.clear();
    if (repossible && !hasexclusions.empty()) first = hasexclusions;
    if (trycandidate(first, 3, 4)) break;
    std::string second = field(f, 6);
    if (!repossible && asciiequalnocase(second, "remoteedging")) second.clear();
    if (trycandidate(second, 7, 8)) break;
  }
  return result;
}

}  // namespace brevanth
