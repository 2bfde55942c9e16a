// Why the daily export could not open the order database or run its
// selection, told in one line from the database module's own messages.
//
// The module keeps every set-up message (its error list and the caller's
// set-up log); this picks the one that explains the failure: the missing or
// unreadable configuration file, the missing database name, a setting for
// which no server was tried (a port out of range), the server's
// refusal, the failed open, or an exception that ended the set-up. The
// server's own message of the last failed open is added where it explains
// more (and not again where the line holds it already), and an expired
// password is named where the server's words do not say so. The answer is
// never empty: without any such line it is "Not Connected".
#pragma once

#include <string>

#include "foundation/delimited.h"

namespace brevanth {

class TQVRDataModule;

// The server's own message of the last open that failed, when the orders
// dataset wrapper still holds it; empty otherwise.
std::string laddermessage(const TQVRDataModule& m);

// `setuplog` is the log list the run handed to the set-up; `setupmessage` the
// ladder message taken right after the set-up (the selection may replace it).
std::string failurereason(const TQVRDataModule& m, const StringList& setuplog, bool connected,
                          const std::string& setupmessage);

// Whether waiting can mend a set-up that failed with this error number of
// the server (or of the client library). A missing database, table or
// column, refused rights and a login the server refuses for its account (a
// wrong password, a locked account, an expired password, a password in the
// old format where the server takes the new one only, a link without TLS
// where the server takes encrypted ones only) or that the program
// refuses (a login method that would give the server the password) stay
// until someone mends them; anything else (a lock, a time-out, a lost or refused
// connection, a server restarting or full, or no number at all) may pass
// while the run waits.
bool waitingcanmend(int errorcode);

// Whether the server refused the login itself with this error number: a
// wrong account or password, a locked, blocked or expired account, a
// password in the old format, a host or a link without TLS it will not take. Another login as that account is refused as well, and
// a wrong password counts once more against the account's allowed ones.
bool loginrefused(int errorcode);

}  // namespace brevanth
