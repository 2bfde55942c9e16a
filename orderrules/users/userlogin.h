// The password check of one account of "Users.data".
//
// The account's `Password` (cipher hex text) is deciphered, or its
// `StraightPassword` is taken when `Password` is empty, and the password
// given must equal it exactly: no stored form (the cipher text, a digest) is
// accepted as the password itself. The "guest" account may also log in with
// the installation's guest password (sessionsettings). Log lines never hold a
// password or any form of one.
#pragma once

#include <string>
#include <string_view>

#include "foundation/delimited.h"

namespace brevanth {

// True when the login holds; `settings` then receives the account's section
// as name=value lines (it is emptied first). Lines for the log are appended
// to `log`.
bool checkaccountpassword(const std::string& usersfile, std::string_view account,
                          std::string_view password, StringList& settings, StringList& log);

// Equal texts, compared in a time that does not depend on where they differ.
bool sameinconstanttime(std::string_view a, std::string_view b);

// True when `given` is the password of which `stored` is a stored form: its
// cipher hex text, its MD5, SHA-1 or SHA-256 digest (hex, any case) or, for
// a value that is not hex text, the plain password itself. The stored value
// offered as the password is refused: a hex value is only ever a form to
// verify against. Compared in constant time; an empty side never matches.
bool verifystoredpassword(std::string_view stored, std::string_view given);

}  // namespace brevanth
