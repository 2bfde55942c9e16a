/*
 * Converts restriction lines to a record of limits and texts and back. The limits pass through
 * setval on the way in and getval on the way out, which swap empty texts and nullvalue, so an
 * absent limit survives the round trip without becoming 0.
 */
#include "catalogue/restrictrecord.h"

#include "catalogue/catalogueline.h"
#include "foundation/conversions.h"
#include "foundation/delimited.h"

namespace brevanth {
namespace {

// Same order as the fields in restrictdecode and restrictencode; all three have to change
// together.
constexpr const char* kTitles[] = {
    "Code",     "Min Power",  "Max Power",  "Max Cyl", "Min Mono",  "Max Mono",     "Base",
    "Flexible", "Min Height", "Max Height", "Max Add", "Lens Form", "Lens Material"};

}  // namespace

void restrictdatadefn::clear() {
  incode.clear();
  inbaseneeded.clear();
  inlensform.clear();
  inlensmat.clear();
  inwantflexiblelens = false;
  // Limits take the current nullvalue, which is itself left alone, so isnull holds for each of
  // them afterwards.
  for (int32_t* limit : {&inminpower, &inmaxpower, &inmaxcyl, &inminmono, &inmaxmono, &inminheight,
                         &inmaxheight, &inmaxadd})
    *limit = nullvalue;
}

std::string restrictdatadefn::getval(int32_t value) const {
  return value == nullvalue ? std::string() : hundredthstofiletext(value);
}

int32_t restrictdatadefn::setval(std::string_view text) const {
  return text.empty() ? nullvalue : strtohundredths(text);
}

bool restrictdatadefn::datapresent() const {
  if (incode.empty()) return false;
  // A limit of 0 counts as present, because only nullvalue means none.
  for (int32_t limit :
       {inminpower, inmaxpower, inmaxcyl, inminmono, inmaxmono, inminheight, inmaxheight, inmaxadd})
    if (limit != nullvalue) return true;
  return !inbaseneeded.empty() || !inlensform.empty() || !inlensmat.empty() || inwantflexiblelens;
}

// Limits are copied as they stand, so an empty one stays empty only if the source also marks it
// with 9999.
void restrictdatadefn::loadfrom(const restrictdatadefn& other) {
  *this = other;
  nullvalue = 9999;
}

// Assigns every field of d except nullvalue, so no clear is needed before reusing a record. A
// minimum power of -6.00 is stored as -600, an empty one as nullvalue.
void restrictdefn::restrictdecode(std::string_view line) {
  StringList f;
  splitdelimited(line, f, ',');
  auto field = [&f](int i) { return getlistitem(f, i); };
  d.incode = field(0);
  d.inminpower = d.setval(field(1));
  d.inmaxpower = d.setval(field(2));
  d.inmaxcyl = d.setval(field(3));
  d.inminmono = d.setval(field(4));
  d.inmaxmono = d.setval(field(5));
  d.inbaseneeded = field(6);
  d.inwantflexiblelens = catalogueflag(field(7));
  d.inminheight = d.setval(field(8));
  d.inmaxheight = d.setval(field(9));
  d.inmaxadd = d.setval(field(10));
  d.inlensform = field(11);
  d.inlensmat = field(12);
}

std::string restrictdefn::restrictencode() const {
  return joinfields({d.incode, d.getminpower(), d.getmaxpower(), d.getmaxcyl(), d.getminmono(),
                     d.getmaxmono(), d.inbaseneeded, d.inwantflexiblelens ? "1" : "",
                     d.getminheight(), d.getmaxheight(), d.getmaxadd(), d.inlensform, d.inlensmat},
                    ',');
}

std::string restrictdefn::maketitlestring(char delimiter) { return jointitles(kTitles, delimiter); }

}  // namespace brevanth
