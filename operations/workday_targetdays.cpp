// The working-day calendar's target days: per-item day settings by job
// category, treatment codes, and the manufacturers' outsourcing and delay
// weights.
#include <algorithm>

#include "catalogue/dataobj.h"
#include "catalogue/lensdetail.h"
#include "foundation/conversions.h"
#include "foundation/delimited.h"
#include "foundation/rounding.h"
#include "operations/common/zyglobals.h"
#include "operations/workday.h"
#include "orderrules/session/qvrdatadefn.h"
#include "platform/asciicase.h"
#include "recordtables/tables/settings.h"
#include "recordtables/zydataapp.h"

namespace brevanth {

// Looks in targetdatalist first and reads the settings object only on a miss. Item "lens" with
// category "rxstd" is cached as "lensrxstd" and read as "Targetlensrxstd".
double tzyworkday::targetsetting(const std::string& item, const std::string& category) {
  const std::string name = item + category;
  std::string value = workdaylistvalue(targetdatalist, name);
  if (value.empty()) {
    value = "0";
    const treadanswer read = readid(zysettingsobj(), "Target" + name, value);
    // An empty value must not be cached: the test above takes empty for a miss, so the setting
    // would be read again on every call.
    if (value.empty()) value = "0";
    // The default taken for a setting not read serves this calculation
    // only; the next one reads it again.
    if (readcame(read)) targetdatalist.push_back(name + "=" + value);
  }
  return strtofloatsafe(value);
}

// Builds outsourcelist and delaylist in one pass over the manufacturers of the order's lens list,
// so both hold the same names in the same order.
void tzyworkday::makeoutsourcelist() {
  StringList manufs;
  if (zyorderdata && zyorderdata->dataobj && zyorderdata->dataobj->Loadlenslist()) {
    const StringList& lenses = zyorderdata->dataobj->Lensdatalist;
    lens_detaildefn lens;
    for (size_t i = 1; i < lenses.size(); ++i) {
      if (lenses[i].empty()) continue;
      lens.lensdecode(lenses[i]);
      const bool held = std::any_of(manufs.begin(), manufs.end(),
                                    [&](const std::string& m) { return asciiequalnocase(m, lens.inmanuf); });
      if (!held) manufs.push_back(lens.inmanuf);
    }
    sortlinesnocase(manufs);
  }
  outsourcelist.clear();
  delaylist.clear();
  tzysettings* s = zysettingsobj();
  bool read = true;
  for (const std::string& manuf : manufs) {
    std::string outsource = "0", delay;
    if (s) {
      // The read stands left of && so that it is made even after an earlier one failed; the other
      // way round, the remaining manufacturers would keep their defaults.
      read = readcame(readid(s, "Outsource" + manuf, outsource)) && read;
      read = readcame(readid(s, "Delayweight" + manuf, delay)) && read;
    }
    outsourcelist.push_back(manuf + "=" + (trimstr(outsource) == "1" ? "1" : "0"));
    delaylist.push_back(manuf + "=" + delay);
  }
  // Flags taken for settings not read serve this use only (without a
  // settings object the defaults are the answer).
  outsourcelistmade = read;
}

void tzyworkday::maketreatcodelist() {
  treatcodelist.clear();
  StringList codes, values;
  const treadanswer read = findmatchingid(zysettingsobj(), "Targetcoat", &codes, &values);
  // A code with an empty value is left out, so targetdayscalc treats it as unlisted.
  for (size_t i = 0; i < codes.size() && i < values.size(); ++i)
    if (!values[i].empty()) treatcodelist.push_back(codes[i] + "=" + values[i]);
  // A list not read serves this calculation only; the next one reads again.
  treatcodelistmade = readcame(read);
}

bool tzyworkday::outsourcedmanuf(const std::string& amanuf) {
  if (!outsourcelistmade) makeoutsourcelist();
  return workdaylistvalue(outsourcelist, amanuf) == "1";
}

// Adds up the days of the job's parts, applies the manufacturer's delay weight and answers in
// hundredths of a day. It takes delaylist as it stands: makeoutsourcelist fills that list, and
// this method does not call it.
int tzyworkday::targetdayscalc(bool afinished, bool aoutsource, int aindex, const std::string& aglazestr,
                               char acoattype, const std::string& atintstr, double lensoverride,
                               const std::string& coatcode, const std::string& tintcode, const std::string& uvcode,
                               const std::string& sundries, int framedays, const std::string& outsource) {
  std::string category;
  // Outsourced work is "out" whether finished or not. Without outsourcing, finished work is "stk"
  // and the index decides the rest: 1510 is still "rxstd", 1511 is "rxhigh".
  if (afinished)
    category = aoutsource ? "out" : "stk";
  else if (aoutsource)
    category = "out";
  else
    category = aindex > 1510 ? "rxhigh" : "rxstd";

  double lens = targetsetting("lens", category);
  // An override strictly between 0 and 30 replaces the setting, and -1 means no lens days; other
  // values, 0 and 30 among them, leave the setting in force.
  if (lensoverride > 0 && lensoverride < 30)
    lens = lensoverride;
  else if (lensoverride == -1)
    lens = 0;

  double glazing = 0;
  if (!aglazestr.empty()) {
    std::string item = "fullrim";
    if (asciicontainsnocase(aglazestr, "rimless"))
      item = "rimless";
    else if (asciicontainsnocase(aglazestr, "supra"))
      item = "supra";
    glazing = targetsetting(item, category);
  }

  double uv = 0, coating = 0;
  if (acoattype == 'U' || !uvcode.empty()) uv = targetsetting("UV", category);
  if (acoattype == 'H') coating = targetsetting("HC", category);
  if (acoattype == 'A') coating = targetsetting("AR", category);

  double tint = 0;
  if (!atintstr.empty() && atintstr != "No treatment") tint = targetsetting("tint", category);

  if (!treatcodelistmade) maketreatcodelist();
  double extras = 0;
  if (!treatcodelist.empty()) {
    // A listed code replaces the days found above and does not add to them: with 1 day from "AR"
    // and 2 listed for coatcode, coating is 2.
    auto held = [&](const std::string& code, double& days) {
      const std::string value = code.empty() ? std::string() : workdaylistvalue(treatcodelist, code);
      if (!value.empty()) days = strtofloatsafe(value);
    };
    held(coatcode, coating);
    held(tintcode, tint);
    held(uvcode, uv);
    if (!sundries.empty()) {
      StringList items, fields;
      splitstrict('|', sundries, items);
      for (const std::string& item : items) {
        splitstrict(':', item, fields);
        const std::string code = fields.empty() ? std::string() : fields[0];
        // Sundries add up instead of replacing. In "A:2|B:1" the codes are A and B; listed at 1
        // and 0.5 they give 1.5, the later fields being unused.
        if (!code.empty()) extras += strtofloatsafe(workdaylistvalue(treatcodelist, code));
      }
    }
  }

  // framedays comes in hundredths: 150 with 2 lens days and 1 glazing day gives 4.5. A weight of
  // 1.50 makes that 6.75, returned as 675.
  double total = framedays / 100.0 + lens + glazing + coating + tint + uv + extras;
  const std::string weight = outsource.empty() ? std::string() : workdaylistvalue(delaylist, outsource);
  if (!weight.empty()) {
    const int32_t hundredths = strtohundredths(weight);
    if (hundredths != 100) total = total * hundredths / 100.0;
  }
  return roundtoint(total * 100);
}

}  // namespace brevanth
