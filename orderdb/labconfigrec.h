// The laboratory's own particulars and invoicing settings, read from the
// `settings` table: name and address, contact details, the purchase-order
// contact, order-print and traffic messages, VAT rates (goods and postage,
// in hundredths of a percent) and VAT codes.
//
// `readsetting` fills the record from the rows a `TDBSetting` holds, one row
// per setting keyed by its whole name (letter case ignored). A missing row,
// or one whose value is NULL, leaves the setting's default; nothing is
// reported. `clear` resets the fields it owns to their defaults
// and leaves the rest alone.
#pragma once

#include <cstdint>
#include <string>

namespace brevanth {

class TDBSetting;
class tnamevaluelist;

struct tlabconfigrec {
  std::string labname;
  std::string labadd1, labadd2;
  std::string labtown;
  std::string labweb;
  std::string labeori;
  std::string labtele, labfax;
  std::string labvat;
  std::string labemail;
  std::string labpostcode;
  std::string LabCountry;
  bool excludepostage = false, excludezeroqty = false;
  std::string wantedmessage;
  bool separatesize = false, alwaysminuscyl = false, alwayspluscyl = false, gapbetweenproducts = false;
  std::string PordContactTitle, PordContactFirstName, Pordcontactlastname, PordcontactTele, PordcontactMobile,
      PordContactemail;
  std::string glazingfolder, glazingext;
  bool useglazingshape = false;
  std::string Finishedmess, Inhousemess, Orderedinmess;
  std::string TrafficNorestrictionsmess, TrafficNotSuitablemess, TrafficDaytimeOnlymess;
  int32_t VATZeroRate = 0, VATStandardRate = 0, VATOther1Rate = 0, VATOther2Rate = 0;
  int32_t VATZeroPostRate = 0, VATStandardPostRate = 0, VATOther1PostRate = 0, VATOther2PostRate = 0;
  std::string VATStandardcode, VATZerocode, VATOther1code, VATOther2code;
  bool CalcSettlefromgoods = false;
  tnamevaluelist* Countrynamelist = nullptr;  // not owned; neither operation sets it

  void clear();
  void readsetting(TDBSetting& settings);
};

}  // namespace brevanth
