/*
 * Adds up figures per code in two linked containers: sales holds the lines in fixed positions, and
 * codelist holds sorted text entries that carry each line's index. A successful look-up decodes
 * its entry into salesptr and salesdescrip, which are shared working fields that the next look-up
 * overwrites. Updates go through lineforupdate, which finds or creates the line and notes it in
 * lastrow for the two setlastrow calls. The cursor moves over codelist, and readcurrent follows
 * the entry to its line.
 */
#include "operations/common/salesobj.h"

#include <algorithm>

#include "foundation/conversions.h"
#include "foundation/dialogs.h"
#include "platform/asciicase.h"

namespace brevanth {

namespace {

// Codes must not begin with this text, in upper or lower case, or the cursor would pass over them
// as deleted.
constexpr char kDeletedPrefix[] = "_delete";

}  // namespace

void tsalesobj::clear() {
  alist = anett = acost = atypecost = apost = 0;
  ajobs = aqty = 0;
  acode.clear();
  foc = false;
  attr.fill(0);
}

void tsalesobj::update(double plist, double pnett, double pcost, double ppost, int pqty, int pjobs,
                       const std::string& pcode, int ppricelist) {
  // The type cost goes in as 0, so the line's atypecost keeps its sum.
  update2(plist, pnett, pcost, 0, ppost, pqty, pjobs, pcode, ppricelist);
}

void tsalesobj::update2(double plist, double pnett, double pcost, double ptypecost, double ppost, int pqty,
                        int pjobs, const std::string& pcode, int ppricelist) {
  alist += plist;
  anett += pnett;
  acost += pcost;
  atypecost += ptypecost;
  apost += ppost;
  aqty += pqty;
  ajobs += pjobs;
  // Code and price list are replaced, not summed, so the last update decides. readcurrent compares
  // acode with the entry's code before it hands out the line.
  acode = pcode;
  apricelist = ppricelist;
}

// Code, price list, foc and the attributes of this line stay as they are.
void tsalesobj::add(const tsalesobj& x) {
  alist += x.alist;
  anett += x.anett;
  acost += x.acost;
  atypecost += x.atypecost;
  apost += x.apost;
  ajobs += x.ajobs;
  aqty += x.aqty;
}

void tsalesobj::setattr(int attnum, int attval) {
  // Attribute 1 is stored at index 0 and attribute 10 at index 9.
  if (attnum >= 1 && attnum <= static_cast<int>(attr.size())) attr[static_cast<size_t>(attnum - 1)] = attval;
}

int tsalelistobj::indexofname(const std::string& acode) const {
  // A linear search, because the list is ordered by whole entries and only the code part is known
  // here.
  for (size_t i = 0; i < codelist.size(); ++i)
    if (asciiequalnocase(getnamepart(codelist[i]), acode)) return static_cast<int>(i);
  return -1;
}

void tsalelistobj::insertsorted(std::string entry) {
  const auto at = std::lower_bound(codelist.begin(), codelist.end(), entry, [](const std::string& a, const std::string& b) {
    return asciicomparenocase(a, b) < 0;
  });
  if (at != codelist.end() && asciicomparenocase(*at, entry) == 0) return;  // duplicates ignored
  codelist.insert(at, std::move(entry));
}

int tsalelistobj::addcode(const std::string& acode, const std::string& adescrip) {
  const int found = findit(acode);
  // A known code keeps the description it was first given; adescrip is not used.
  if (found >= 0) return found;
  // The new line's index is the count before it is appended: with two lines present it gets 2.
  // Both fields must be set before encodeline, which builds the entry from them.
  salesptr = count();
  salesdescrip = adescrip;
  insertsorted(acode + "=" + encodeline());
  sales.push_back(std::make_unique<tsalesobj>());
  return salesptr;
}

int tsalelistobj::findit(const std::string& acode) {
  const int at = indexofname(acode);
  if (at < 0) return -1;
  decodeline(getvaluepartraw(codelist[static_cast<size_t>(at)]));
  return salesptr;
}

tsalesobj* tsalelistobj::lineforupdate(const std::string& acode, const std::string& adescrip) {
  int row = findit(acode);
  // With firsttimeonly set, only the update that introduces a code counts, and later ones add
  // nothing.
  if (row >= 0 && firsttimeonly) return nullptr;
  if (row < 0) row = addcode(acode, adescrip);
  if (row < 0 || row >= count()) return nullptr;
  lastrow = row;
  return sales[static_cast<size_t>(row)].get();
}

void tsalelistobj::update(const std::string& acode, const std::string& adescrip, double alist, double anett,
                          double acost, double apost, int aqty, int ajobs, int apricelist) {
  if (tsalesobj* line = lineforupdate(acode, adescrip))
    line->update(alist, anett, acost, apost, aqty, ajobs, acode, apricelist);
}

void tsalelistobj::update2(const std::string& acode, const std::string& adescrip, double alist, double anett,
                           double acost, double atypecost, double apost, int aqty, int ajobs, int apricelist) {
  if (tsalesobj* line = lineforupdate(acode, adescrip))
    line->update2(alist, anett, acost, atypecost, apost, aqty, ajobs, acode, apricelist);
}

void tsalelistobj::clear(const std::string& acode) {
  const int at = indexofname(acode);
  if (at < 0) return;
  decodeline(getvaluepartraw(codelist[static_cast<size_t>(at)]));
  if (salesptr >= 0 && salesptr < count()) sales[static_cast<size_t>(salesptr)]->clear();
  codelist.erase(codelist.begin() + at);
  insertsorted(kDeletedPrefix + inttostrsafe(salesptr) + "=");
}

bool tsalelistobj::deleted(int aptr) const {
  if (aptr < 0 || aptr >= static_cast<int>(codelist.size())) return false;
  return asciistartsnocase(codelist[static_cast<size_t>(aptr)], kDeletedPrefix);
}

bool tsalelistobj::skipforward() {
  const int size = static_cast<int>(codelist.size());
  while (currptr < size && deleted(currptr)) ++currptr;
  if (currptr < size) return true;
  // A walk has to stop on the false result, since the cursor is back at 0, and that entry may
  // itself be deleted.
  currptr = 0;
  return false;
}

bool tsalelistobj::skipback() {
  while (currptr >= 0 && deleted(currptr)) --currptr;
  if (currptr >= 0) return true;
  // For an empty list this leaves -1, which readcurrent treats as off the list.
  currptr = static_cast<int>(codelist.size()) - 1;
  return false;
}

bool tsalelistobj::gotofirst() {
  currptr = 0;
  return skipforward();
}

bool tsalelistobj::gotonext() {
  ++currptr;
  return skipforward();
}

bool tsalelistobj::gotoprev() {
  --currptr;
  return skipback();
}

bool tsalelistobj::gotolast() {
  currptr = static_cast<int>(codelist.size()) - 1;
  return skipback();
}

bool tsalelistobj::readcurrent(std::string& pcode, std::string& pdescrip, tsalesobj*& mysalesobj) {
  mysalesobj = nullptr;
  if (currptr < 0 || currptr >= static_cast<int>(codelist.size())) {
    pcode.clear();
    pdescrip.clear();
    return false;
  }
  const std::string& entry = codelist[static_cast<size_t>(currptr)];
  pcode = getnamepart(entry);
  decodeline(getvaluepartraw(entry));
  pdescrip = salesdescrip;
  // On this failure pcode and pdescrip stay filled in, and only mysalesobj is null.
  if (salesptr < 0 || salesptr >= count() ||
      !asciiequalnocase(sales[static_cast<size_t>(salesptr)]->acode, pcode)) {
    showwarningbox("Error - cannot find record for " + pcode, "");
    return false;
  }
  mysalesobj = sales[static_cast<size_t>(salesptr)].get();
  return true;
}

void tsalelistobj::setlastrowasfoc() {
  if (lastrow < 0) return;
  if (lastrow < count()) sales[static_cast<size_t>(lastrow)]->setfoc();
  // Used up by one call: neither setlastrow method does anything more until another update sets
  // lastrow.
  lastrow = -1;
}

void tsalelistobj::setlastrowattribute(int attnum, int attval) {
  if (lastrow < 0) return;
  if (lastrow < count()) sales[static_cast<size_t>(lastrow)]->setattr(attnum, attval);
  lastrow = -1;
}

bool tsalelistobj::reset() {
  // Frees the lines, so pointers obtained from readcurrent are no longer valid. The firsttimeonly
  // setting survives.
  sales.clear();
  codelist.clear();
  lastrow = -1;
  currptr = 0;
  return true;
}

std::string tsalelistobj::encodeline() const {
  std::string line;
  // Index 4 with the description Coating gives "4|Coating", which decodeline splits again in the
  // same order.
  appenddelimitedfield(line, inttostrsafe(salesptr), '|');
  appenddelimitedfield(line, salesdescrip, '|');
  return line;
}

void tsalelistobj::decodeline(const std::string& valstr) {
  StringList fields;
  splitdelimited(valstr, fields, '|');
  salesptr = strtointsafe(getlistitem(fields, 0));
  salesdescrip = getlistitem(fields, 1);
}

}  // namespace brevanth
