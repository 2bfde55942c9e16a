/*
 * Loads the laboratory's name, contact, message and tax settings from the settings rows into one
 * record. The work is done on a copy that replaces the record only when the reads have succeeded;
 * otherwise the old values stay and notread says which setting failed first.
 */
#include "orderdb/labconfigrec.h"

#include <utility>

#include "foundation/conversions.h"
#include "orderdb/dbsetting.h"
#include "platform/db/clientdataset.h"

namespace brevanth {

// Fields not named here, such as Finishedmess and notread, keep their values.
void tlabconfigrec::clear() {
  for (std::string* s : {&labname, &labadd1, &labadd2, &labtown, &labweb, &labeori, &labtele, &labfax, &labvat,
                         &labemail, &labpostcode, &LabCountry, &PordContactTitle, &PordContactFirstName,
                         &Pordcontactlastname, &PordcontactTele, &PordcontactMobile, &PordContactemail,
                         &wantedmessage})
    s->clear();
  excludepostage = excludezeroqty = separatesize = gapbetweenproducts = CalcSettlefromgoods = false;
  VATZeroRate = VATOther1Rate = VATOther2Rate = 0;
  VATZeroPostRate = VATOther1PostRate = VATOther2PostRate = 0;
  // Rates are held in hundredths of a percent: 2000 is 20%, the same value readsetting gets from
  // its default "20".
  VATStandardRate = VATStandardPostRate = 2000;
  VATStandardcode = "S1";
  VATZerocode = "S0";
  VATOther1code = "S2";
  VATOther2code = "S3";
}

bool tlabconfigrec::readsetting(TDBSetting& settings) {
  // Read into a copy: a record half read is neither kept nor printed.
  tlabconfigrec r = *this;
  std::string failed;
  // The first failure is remembered, and later calls then return their default without searching.
  // The reads below can therefore run straight through, with a single check at the end. A setting
  // that is absent or NULL takes its default and is no failure.
  auto readonesetting = [&settings, &failed](const char* key, const std::string& def) {
    if (!failed.empty()) return def;
    if (!settings.cds || !settings.cds->Active()) {
      failed = std::string("setting ") + key + " not read: the settings rows are not open";
      return def;
    }
    // The whole key: "VATZero" must not read the row "VATZeroPost".
    settings.findexactrecord(key);
    if (!settings.pp) {
      // Only a search that was made and found nothing is a setting not there.
      if (settings.pperr != dberrnotfound || settings.searchfailed)
        failed = std::string("setting ") + key + " not read: " + settings.perrmess;
      return def;
    }
    settings.readrecord();
    if (!settings.pp) {
      failed = std::string("setting ") + key + " not read: " + settings.perrmess;
      return def;
    }
    // A NULL value is an unset setting.
    if (settings.SettingisNull) return def;
    return settings.Settingrec.Setting;
  };
  auto text = [&](const char* key, std::string& field, const std::string& def = std::string()) {
    field = readonesetting(key, def);
  };
  // Turns the text into hundredths, so "17.5" becomes 1750; the default is given as text and takes
  // the same path.
  auto hundredths = [&](const char* key, int32_t& field, const std::string& def) {
    field = strtohundredths(readonesetting(key, def));
  };

  text("Labname", r.labname);
  text("Labadd1", r.labadd1);
  text("Labadd2", r.labadd2);
  text("Labtown", r.labtown);
  text("Labpostcode", r.labpostcode);
  text("LabCountry", r.LabCountry);
  text("Labtele", r.labtele);
  text("Labfax", r.labfax);
  text("Labemail", r.labemail, " ");
  text("Labvat", r.labvat);
  text("Labweb", r.labweb);
  text("LabEORI", r.labeori);
  text("PordcontactTitle", r.PordContactTitle);
  text("PordcontactFirstName", r.PordContactFirstName);
  text("PordcontactLastName", r.Pordcontactlastname);
  text("PordcontactTele", r.PordcontactTele);
  text("PordcontactMobile", r.PordcontactMobile);
  text("PordcontactEmail", r.PordContactemail);
  text("Labwantedmessage", r.wantedmessage, "Wanted Date ");
  r.useglazingshape = readonesetting("PrintUseGlazingShape", "") == "1";
  text("OrderPrintMess_Finished", r.Finishedmess, "Finished");
  text("OrderPrintMess_Inhouse", r.Inhousemess, "Inhouse");
  text("OrderPrintMess_Orderedin", r.Orderedinmess, "Ordered");
  text("TrafficNoRestrictions", r.TrafficNorestrictionsmess);
  text("TrafficNotSuitable", r.TrafficNotSuitablemess, "Not suitable for driving");
  text("TrafficDaytimeOnly", r.TrafficDaytimeOnlymess, "Not suitable for driving at night");
  hundredths("VATZero", r.VATZeroRate, "0");
  // Has to be read before VATStandardPost, whose default is made from this rate: with 1750 here,
  // an unset postage rate becomes 1750 as well.
  hundredths("VATStandard", r.VATStandardRate, "20");
  hundredths("VATOther1", r.VATOther1Rate, "0");
  hundredths("VATOther2", r.VATOther2Rate, "0");
  hundredths("VATZeroPost", r.VATZeroPostRate, "0");
  // An unset postage rate follows the goods rate.
  hundredths("VATStandardPost", r.VATStandardPostRate, hundredthstostr(r.VATStandardRate));
  hundredths("VATOther1Post", r.VATOther1PostRate, "0");
  hundredths("VATOther2Post", r.VATOther2PostRate, "0");
  text("InvTax1code", r.VATStandardcode, "S1");
  text("InvTax4code", r.VATZerocode, "S0");
  text("InvOther1taxcode", r.VATOther1code, "S2");
  text("InvOther2taxcode", r.VATOther2code, "S3");
  r.CalcSettlefromgoods = readonesetting("INVCalcSettfromGoods", "0") == "1";
  // These two are not read from the settings; a successful read leaves them empty.
  r.glazingfolder.clear();
  r.glazingext.clear();
  if (!failed.empty()) {
    // On failure notread is the only field of the record that changes.
    notread = failed;
    return false;
  }
  // The copy began with the record's old notread, so it is emptied before the move; otherwise the
  // text of an earlier failure would outlive this success.
  r.notread.clear();
  *this = std::move(r);
  return true;
}

}  // namespace brevanth
