// Engraving codes: per customer account, lens source (manufacturer) and
// design, the engraving code and alternative design a supplier expects, and
// per account and source the account's reference at that supplier.
//
// The values are rows of the settings table of the open business database:
// "_ENGRAV_" + key, "_ALTDES_" + key and "_SUPPREF_" + account + "-" +
// source + "-", the key being account + "-" + source + "-" + design. Without
// an open settings table look-ups give empty texts and stores answer false.
// The object also gathers the catalogue's sources and designs for choosing.
#pragma once

#include <set>
#include <string>

#include "foundation/delimited.h"
#include "foundation/sortedlist.h"
#include "recordtables/readanswer.h"

namespace brevanth {

class zyengraveobj {
 public:
  tsortedlist sourcelist;  // lens manufacturers
  tsortedlist designlist;  // manufacturer=design
  std::string loadedsupplier;

  // Every lens line after the title line of the catalogue's lens list.
  void loadsources(const StringList& lensdatalist);
  static std::string findkey(const std::string& account, const std::string& source,
                             const std::string& design);

  // The values as shown for choosing: empty for none and for a value that
  // could not be read alike. What goes to a supplier comes from getdata.
  // A value shown not read is remembered, and its set answers false (the
  // error record naming it) until a later look-up reads it: an editor that
  // saves back what it shows would otherwise wipe the code. A value never
  // shown is set as given.
  std::string getengrave(const std::string& account, const std::string& source,
                         const std::string& design) const;
  std::string getaltdesign(const std::string& account, const std::string& source,
                           const std::string& design) const;
  std::string getsupprefcode(const std::string& account, const std::string& source) const;
  bool setengrave(const std::string& account, const std::string& source, const std::string& design,
                  const std::string& engravecode);
  bool setaltdesign(const std::string& account, const std::string& source,
                    const std::string& design, const std::string& altdesigncode);
  bool setsupprefcode(const std::string& account, const std::string& source,
                      const std::string& suppref);

  // The three values as one data text (encodedata) into `data`: found when
  // any is set, none, or notread (`data` unchanged, the error record saying
  // why) when one could not be read, so that no order goes to a supplier
  // without a code it was given.
  [[nodiscard]] treadanswer getdata(const std::string& account, const std::string& source,
                                    const std::string& design, std::string& data) const;
  // Reference, engraving code and alternative design joined with "|" (a
  // field holding "|" in double quotes, an empty first field as two double
  // quotes), trailing "|" removed.
  static std::string encodedata(const std::string& supplierref, const std::string& engravecode,
                                const std::string& altdesign);
  static void decodedata(const std::string& datastr, std::string& supplierref,
                         std::string& engravecode, std::string& altdesign);

 private:
  std::string shown(const std::string& id) const;
  bool store(const std::string& id, const std::string& value);

  // The setting identifiers (in capitals) whose last look-up for showing
  // did not come.
  mutable std::set<std::string> shownnotread;
};

}  // namespace brevanth
