// The consignments a laboratory keeps stock for and the customers each
// serves, kept as settings rows: "*CONSIGN_" + code (setting: the
// consignment's name) and "*CONSIGNC_" + code (setting: the customer account
// numbers it serves, separated by blanks, commas or semicolons).
//
// finddata loads the rows once; savedata writes the lists back (replacing
// every row of both prefixes) and marks them for reloading.
#pragma once

#include <string>

#include "foundation/delimited.h"

namespace brevanth {

class tconsignmentconfig {
 public:
  StringList codematch, valuematch;        // consignment code -> name
  StringList acccodematch, accvaluematch;  // consignment code -> customers
  bool dataloaded = false;
  // Whether the lists hold rows read from the server (and changes made to
  // them since): only such lists are saved over the rows.
  bool dataread = false;

  // False, the lists empty and not loaded, when the settings rows could
  // not be read (the error record says why); without settings, empty lists.
  bool finddata();
  // False when a list was not saved whole (the settings table's log and the
  // error record say why and what the server holds), without settings, or
  // for lists that were not read (refused, the error record naming them).
  [[nodiscard]] bool savedata();
  // Empties the lists, which then count as not read.
  void clear();
  void addconsignment(const std::string& code, const std::string& name);
  void addcustomer(const std::string& code, const std::string& customers);
  // The consignments serving that customer account, joined with ":"; an
  // account matches only a whole account number of the customer text.
  std::string hasconsignment(const std::string& customer) const;
  // "Head Office" for no code; the code itself when it is not configured.
  std::string findconsignmentname(const std::string& code) const;
};

}  // namespace brevanth
