// The laboratory's own particulars and invoicing settings, read from the
// `settings` table: name and address, contact details, the purchase-order
// contact, order-print and traffic messages, VAT rates (goods and postage,
// in hundredths of a percent) and VAT codes.
//
// `readsetting` fills the record from the rows a `TDBSetting` holds, one row
// per setting keyed by its whole name (letter case ignored). A missing row,
// or one whose value is NULL, leaves the setting's default. When a row
// could not be read (the rows not open, or stale and not read again) no
// default stands in for it: the fields stay as they were, `notread` says
// which setting and why, and the answer is false. A record whose `notread`
// is set is not printed from (the job page refuses it); its owner reads it
// again at the next use. `clear` resets the fields it owns to their
// defaults and leaves the rest alone.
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
  // Why the last readsetting could not read every setting; empty after one
  // that could, and in a record never read (its defaults stand then).
  std::string notread;

  void clear();
  [[nodiscard]] bool readsetting(TDBSetting& settings);
};

}  // namespace brevanth
