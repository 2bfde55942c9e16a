/*
 * Keeps engraving codes, alternative designs and supplier references as settings rows whose
 * identifiers are built from account, source and design. Single look-ups go through shown and the
 * setters through store; the two share the set of identifiers whose last look-up failed, so a
 * failed read blocks writing that value until a later look-up succeeds. getdata reads all three
 * values for an order without touching that set and packs them into one text, which decodedata
 * takes apart again.
 */
#include "operations/common/engrave.h"

#include <utility>

#include "catalogue/lensdetail.h"
#include "foundation/conversions.h"
#include "recordtables/tables/settings.h"
#include "recordtables/zydataapp.h"

namespace brevanth {

namespace {

// Holds no design, so one reference serves all designs of an account and source: "A1" and "M1"
// give "_SUPPREF_A1-M1-".
std::string suppkey(const std::string& account, const std::string& source) {
  return "_SUPPREF_" + account + "-" + source + "-";
}

}  // namespace

std::string zyengraveobj::shown(const std::string& id) const {
  std::string value;
  // Shown empty when not read too, but remembered: an editor saving back
  // what it shows would write that empty text over the code.
  if (readcame(readid(zysettingsobj(), id, value)))
    shownnotread.erase(uppercasestr(id));
  else
    shownnotread.insert(uppercasestr(id));
  return value;
}

bool zyengraveobj::store(const std::string& id, const std::string& value) {
  tzysettings* settings = zysettingsobj();
  if (!settings) return false;
  // Tested before setid, so a refused value leaves the row as it was. The capitals match those
  // used in shown, so an identifier spelled in another case still meets its entry.
  if (shownnotread.count(uppercasestr(id)) != 0) return refuselistnotread(settings, "engraving data shown for " + id);
  return settings->setid(id, value);
}

void zyengraveobj::loadsources(const StringList& lensdatalist) {
  lens_detaildefn lens;
  for (size_t i = 1; i < lensdatalist.size(); ++i) {
    // The same record serves each line, so it is emptied before the next one is decoded.
    lens.clear();
    lens.lensdecode(lensdatalist[i]);
    sourcelist.add(lens.inmanuf);
    designlist.add(lens.inmanuf + "=" + lens.indesign);
  }
}

std::string zyengraveobj::findkey(const std::string& account, const std::string& source,
                                  const std::string& design) {
  return account + "-" + source + "-" + design;
}

std::string zyengraveobj::getengrave(const std::string& account, const std::string& source,
                                     const std::string& design) const {
  return shown("_ENGRAV_" + findkey(account, source, design));
}

std::string zyengraveobj::getaltdesign(const std::string& account, const std::string& source,
                                       const std::string& design) const {
  return shown("_ALTDES_" + findkey(account, source, design));
}

std::string zyengraveobj::getsupprefcode(const std::string& account,
                                         const std::string& source) const {
  return shown(suppkey(account, source));
}

bool zyengraveobj::setengrave(const std::string& account, const std::string& source,
                              const std::string& design, const std::string& engravecode) {
  return store("_ENGRAV_" + findkey(account, source, design), engravecode);
}

bool zyengraveobj::setaltdesign(const std::string& account, const std::string& source,
                                const std::string& design, const std::string& altdesigncode) {
  return store("_ALTDES_" + findkey(account, source, design), altdesigncode);
}

bool zyengraveobj::setsupprefcode(const std::string& account, const std::string& source,
                                  const std::string& suppref) {
  return store(suppkey(account, source), suppref);
}

treadanswer zyengraveobj::getdata(const std::string& account, const std::string& source,
                                  const std::string& design, std::string& data) const {
  tzysettings* settings = zysettingsobj();
  const std::string key = findkey(account, source, design);
  std::string ref, engrave, altdesign;
  // Each identifier is paired with the local that receives its value. The first failed read
  // returns at once, before `data` is assigned, which is what keeps the caller's text unchanged.
  for (const auto& [id, value] : {std::pair<std::string, std::string*>{suppkey(account, source), &ref},
                                  {"_ENGRAV_" + key, &engrave},
                                  {"_ALTDES_" + key, &altdesign}}) {
    if (!readcame(readid(settings, id, *value))) {
      // The error is set here only when there is no settings table.
      if (!settings) zyseterror(10, "The engraving data of " + key + " could not be read: there are no settings");
      return treadanswer::notread;
    }
  }
  data = encodedata(ref, engrave, altdesign);
  // Judged from the three values and not from `data`, because an empty first field is written
  // there as two double quotes.
  return ref.empty() && engrave.empty() && altdesign.empty() ? treadanswer::none : treadanswer::found;
}

std::string zyengraveobj::encodedata(const std::string& supplierref, const std::string& engravecode,
                                     const std::string& altdesign) {
  // "R7" with two empty fields joins to "R7||" and is cut to "R7", while "R7", "" and "D2" stay
  // "R7||D2", since the gap is needed to keep the design in third place.
  std::string data = joindelimited({supplierref, engravecode, altdesign}, '|');
  while (!data.empty() && data.back() == '|') data.pop_back();
  return data;
}

void zyengraveobj::decodedata(const std::string& datastr, std::string& supplierref,
                              std::string& engravecode, std::string& altdesign) {
  StringList fields;
  splitdelimited(datastr, fields, '|');
  // The order must match encodedata. Trailing fields it cut off are missing from the list, so
  // their index can lie past its end.
  supplierref = getlistitem(fields, 0);
  engravecode = getlistitem(fields, 1);
  altdesign = getlistitem(fields, 2);
}

}  // namespace brevanth
