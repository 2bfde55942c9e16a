#include "orderdb/labconfigrec.h"

#include "foundation/conversions.h"
#include "orderdb/dbsetting.h"

namespace brevanth {

void tlabconfigrec::clear() {
  for (std::string* s : {&labname, &labadd1, &labadd2, &labtown, &labweb, &labeori, &labtele, &labfax, &labvat,
                         &labemail, &labpostcode, &LabCountry, &PordContactTitle, &PordContactFirstName,
                         &Pordcontactlastname, &PordcontactTele, &PordcontactMobile, &PordContactemail,
                         &wantedmessage})
    s->clear();
  excludepostage = excludezeroqty = separatesize = gapbetweenproducts = CalcSettlefromgoods = false;
  VATZeroRate = VATOther1Rate = VATOther2Rate = 0;
  VATZeroPostRate = VATOther1PostRate = VATOther2PostRate = 0;
  VATStandardRate = VATStandardPostRate = 2000;
  VATStandardcode = "S1";
  VATZerocode = "S0";
  VATOther1code = "S2";
  VATOther2code = "S3";
}

void tlabconfigrec::readsetting(TDBSetting& settings) {
  auto readonesetting = [&settings](const char* key, const std::string& def) {
    // The whole key: "VATZero" must not read the row "VATZeroPost".
    settings.findexactrecord(key);
    if (!settings.pp) return def;
    settings.readrecord();
    // A NULL value is an unset setting.
    if (!settings.pp || settings.SettingisNull) return def;
    return settings.Settingrec.Setting;
  };
  auto text = [&](const char* key, std::string& field, const std::string& def = std::string()) {
    field = readonesetting(key, def);
  };
  auto hundredths = [&](const char* key, int32_t& field, const std::string& def) {
    field = strtohundredths(readonesetting(key, def));
  };

  text("Labname", labname);
  text("Labadd1", labadd1);
  text("Labadd2", labadd2);
  text("Labtown", labtown);
  text("Labpostcode", labpostcode);
  text("LabCountry", LabCountry);
  text("Labtele", labtele);
  text("Labfax", labfax);
  text("Labemail", labemail, " ");
  text("Labvat", labvat);
  text("Labweb", labweb);
  text("LabEORI", labeori);
  text("PordcontactTitle", PordContactTitle);
  text("PordcontactFirstName", PordContactFirstName);
  text("PordcontactLastName", Pordcontactlastname);
  text("PordcontactTele", PordcontactTele);
  text("PordcontactMobile", PordcontactMobile);
  text("PordcontactEmail", PordContactemail);
  text("Labwantedmessage", wantedmessage, "Wanted Date ");
  useglazingshape = readonesetting("PrintUseGlazingShape", "") == "1";
  text("OrderPrintMess_Finished", Finishedmess, "Finished");
  text("OrderPrintMess_Inhouse", Inhousemess, "Inhouse");
  text("OrderPrintMess_Orderedin", Orderedinmess, "Ordered");
  text("TrafficNoRestrictions", TrafficNorestrictionsmess);
  text("TrafficNotSuitable", TrafficNotSuitablemess, "Not suitable for driving");
  text("TrafficDaytimeOnly", TrafficDaytimeOnlymess, "Not suitable for driving at night");
  hundredths("VATZero", VATZeroRate, "0");
  hundredths("VATStandard", VATStandardRate, "20");
  hundredths("VATOther1", VATOther1Rate, "0");
  hundredths("VATOther2", VATOther2Rate, "0");
  hundredths("VATZeroPost", VATZeroPostRate, "0");
  // An unset postage rate follows the goods rate.
  hundredths("VATStandardPost", VATStandardPostRate, hundredthstostr(VATStandardRate));
  hundredths("VATOther1Post", VATOther1PostRate, "0");
  hundredths("VATOther2Post", VATOther2PostRate, "0");
  text("InvTax1code", VATStandardcode, "S1");
  text("InvTax4code", VATZerocode, "S0");
  text("InvOther1taxcode", VATOther1code, "S2");
  text("InvOther2taxcode", VATOther2code, "S3");
  CalcSettlefromgoods = readonesetting("INVCalcSettfromGoods", "0") == "1";
  glazingfolder.clear();
  glazingext.clear();
}

}  // namespace brevanth
