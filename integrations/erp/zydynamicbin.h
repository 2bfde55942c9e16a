// Daily delivery bins and the customer lookup of the ERP routines.
//
// Every customer who gets goods delivered is given a despatch box number
// for the day from the counter row "NextBin" of the settings table. The
// counter is taken on the server in one locked transaction (no bin is given
// twice, whatever number of programs share the database), and the day
// change is decided under the lock of the day row "Dynamicbindate": of
// several programs only the first of a day takes the old day's boxes back
// and then resets the counter (to the number in "Startbin.txt" of the files
// folder, else to empty, so bins run 1, 2, 3 ...). The counter starts again
// only once every old box is back, so no box is ever held by two accounts;
// until then the day stays the old one. With ERP assignment on, a customer
// gets a bin only once the ERP has confirmed one for it.
//
// Every routine appends its lines to the caller's log `alog`; `setbin`
// also keeps them in the day file "<dd>SetCustomerBoxes.log" of the
// "logs" folder, the reset its boxes in "<dd>CustomerBoxes.log".
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "foundation/delimited.h"
#include "recordtables/readanswer.h"

namespace brevanth {

class tzycustomer;

// The ERP's part in giving a customer a bin: whether the laboratory is
// connected to its ERP and lets it assign bins, and the ERP's bin for a
// customer (by match code; an empty text when the ERP gave none), its
// responses logged under the account. The ERP options pass theirs
// (erpoptions.h).
struct binerpdefn {
  bool connected = false;
  bool assignbin = false;
  std::function<std::string(const std::string& match, const std::string& account)> askerp;
};

struct dynamicbindefn {
  bool isset = false;         // daily bins are on ("DynamicBin")
  bool ischecked = false;     // check has run in this process
  std::string dynbindate;     // yymmdd of the bins' day as last read
  bool dynbinloaded = false;  // the settings were reloaded for the day

  void clear() {
    isset = ischecked = dynbinloaded = false;
    dynbindate.clear();
  }
  // Once per process: when daily bins are on and the day has changed,
  // begins the new day (see above). The day begins only once the old day's
  // boxes are all taken back, so no box is held by two accounts: false when
  // that or the day's rows could not be stored (the log says which accounts
  // kept their boxes); the rows keep the old day then, and the next check
  // tries again. False too, the log saying so, when the switch could not be
  // read: it is read again at the next check.
  bool check(StringList& alog);
  // The next bin; empty when none could be taken. With `reset`, begins the
  // day instead when no program has yet (the old boxes taken back first, as
  // check does), answering the start value.
  std::string assignnextbin(StringList& alog, bool reset);
  // Takes back the boxes of the day `predate` (yymmdd) that ended; false
  // when a box could not be (the log names each such account).
  bool resetcustomers(StringList& alog, const std::string& predate);
  // Gives the current customer record of the business database's customer
  // table (its `d`) a bin when it has none, and writes the row. The row is
  // read first through the lookup and taken as the customer table holds
  // rows (its own float codes and price-list columns, whatever settings the
  // lookup read since); when it finds no such account, the table's own
  // copy is used. When the row could not be read, no box is
  // given and nothing is written (that copy may lack a box another program
  // gave meanwhile), the log saying why. The box is the row's only once the
  // row is on the server while its day is still the bins' day: a day begun
  // in between may not have taken it back, so a box of the new day replaces
  // it.
  void setbin(StringList& alog, const binerpdefn& erp);

 private:
  struct boxesback;
  enum class daystart { begun, already, failed };
  std::string takebin(StringList& alog, bool reset, daystart& started);
  // The next bin and, in `day`, the bins' day whose counter gave it.
  std::string takebinofday(StringList& alog, std::string& day);
  // Takes a bin for `c`'s row and writes the row (see setbin); empty, with
  // `written` false, when none could be given.
  std::string givebin(StringList& alog, tzycustomer& c, bool& written);
  static bool takeboxesback(StringList& alog, boxesback& back);
  static void logboxesback(StringList& alog, const boxesback& back);
};

// Reads the customer row of exactly this account into dyncustomerobj->d:
// found, none (no such account), or notread, dyncustomererror saying why
// (the customers' settings, the table's open or the find failed). A table
// whose open failed is dropped, so the next find opens it again.
treadanswer findcustomerbyaccount(const std::string& account);

// The lookup's own customer table, opened on first use.
extern std::unique_ptr<tzycustomer> dyncustomerobj;
extern bool dyncustomeropened;
extern std::string dyncustomererror;  // the text of the lookup's last failure
// Frees the lookup's table (when the common options record is released).
void freedyncustomer();

}  // namespace brevanth
