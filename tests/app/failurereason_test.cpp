#include "app/failurereason.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orderdb/qvrdatamodule.h"
#include "recordtables/datasetdefn.h"

namespace brevanth {
namespace {

// The line that explains an unopened database, whatever stands around it.
TEST(FailureReason, TheLineThatExplainsTheFailureIsChosen) {
  struct Case {
    std::vector<std::string> errors;  // the module's error list
    std::vector<std::string> setup;   // the run's set-up log
    std::string ladder;               // the set-up's ladder message
    std::string reason;
  };
  const std::string step = "14/12/2026 10:00:00 QVRDataMod:";
  const std::vector<Case> cases = {
      {{"Missing /opt/x/dbxmys.dll", "Missing /lab/files/Labconfig.data", "A database is not configured"},
       {},
       "",
       "Missing /lab/files/Labconfig.data"},
      {{"Cannot read the configuration file /lab/files/Labconfig.data: Permission denied", "Not Connected"},
       {},
       "",
       "Cannot read the configuration file /lab/files/Labconfig.data: Permission denied"},
      {{"Libraryname=dbxmys.dll", "There is no Database", "Not Connected"}, {}, "", "There is no Database"},
      {{"Connection error:Access denied for user 'lab'", "SQL Connected=FALSE"},
       {},
       "",
       "Connection error:Access denied for user 'lab'"},
      {{"Error boom connecting to the database", "Tarvemond not connected"},
       {},
       "Table 'orders' doesn't exist",
       "Error boom connecting to the database: Table 'orders' doesn't exist"},
      // The server's words already in the line are not said twice.
      {{"Error You must SET PASSWORD first connecting to the database", "Tarvemond not connected"},
       {},
       "You must SET PASSWORD first",
       "Error You must SET PASSWORD first connecting to the database"},
      // An exception that ended the set-up is in the run's own log only.
      {{"Libraryname=x", "portnum=3306"},
       {step + "SQL Init: FALSE", step + "Error in Initialise SQL:filesystem error: File name too long"},
       "",
       "Error in Initialise SQL:filesystem error: File name too long"},
      {{}, {step + "SQL Init: FALSE"}, "", "Not Connected"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    TQVRDataModule m;
    m.sqlerrorlist = c.errors;
    EXPECT_EQ(failurereason(m, c.setup, false, c.ladder), c.reason);
  }
}

// Connected, the selection's failure is the module's last report with the
// server's own words.
TEST(FailureReason, AFailedSelectionCarriesTheServersMessage) {
  TQVRDataModule m;
  m.sqlerrorlist = {"Set cds", "Open Error trying to run select * from orders"};
  m.QVROrderds->loglist = {"Opencds A SELECT command denied to user 'lab'"};
  EXPECT_EQ(failurereason(m, {}, true, ""),
            "Open Error trying to run select * from orders: SELECT command denied to user 'lab'");
}

// The settings table is no step of the orders' ladder: its failure is named
// with the server's words the module kept.
TEST(FailureReason, AMissingSettingsTableIsNamed) {
  TQVRDataModule m;
  m.sqlerrorlist = {"Set Settings", "CDS Settings did not connect", "Settings not connected FALSE", "Not Connected"};
  m.Setuperror = "Table 'lab.settings' doesn't exist";
  EXPECT_EQ(failurereason(m, {}, false, ""), "Settings not connected FALSE: Table 'lab.settings' doesn't exist");
}

// What a wait can mend and what it cannot, by the server's error numbers.
TEST(FailureReason, WaitingMendsLocksAndLostLinksNotMissingTablesOrRights) {
  struct Case {
    int code;
    bool mends;
  };
  const Case cases[] = {
      {0, true},       // no number: as before, the selection tries again
      {2003, true},    // connection refused: a server starting
      {2013, true},    // lost during a query: a lock held past the read time-out
      {1205, true},    // lock wait time-out
      {1927, true},    // connection killed
      {1040, true},    // too many connections: others end
      {1226, true},    // an account's limit of connections or statements: they free up
      {1044, false},   // no rights on the database
      {1045, false},   // a wrong password
      {1049, false},   // no such database
      {1054, false},   // no such column
      {1142, false},   // a table refused
      {1143, false},   // a column refused
      {1146, false},   // no such table
      {1130, false},   // the account may not log in from this host
      {4151, false},   // a locked account
      {4150, false},   // an account blocked after too many wrong passwords
      {1862, false},   // an expired password, the login refused
      {1820, false},   // an expired password, every statement refused
      {1129, false},   // a host blocked after too many failed connections
      {1251, false},   // an authentication method the client lacks
      {2059, false},   // an authentication plugin the client cannot load
      {5010, false},   // a login method refused on a link without TLS
      {3159, false},   // a MySQL server that takes encrypted links only
      {1275, false},   // a password in the old format on a server with secure_auth
  };
  for (const Case& c : cases) EXPECT_EQ(waitingcanmend(c.code), c.mends) << c.code;
}

}  // namespace
}  // namespace brevanth
