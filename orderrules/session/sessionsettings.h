// Installation settings of the order session that used to be built in.
//
// Read once from the environment on first use; setsessionsettings replaces
// them (start-up code, tests):
//   BREVANTH_ADMIN_ACCOUNT      the administrator account name (default empty:
//                               no account is the administrator by its name)
//   BREVANTH_GUEST_PASSWORD     the password of the "guest" account (default
//                               empty: guest logins need an account section)
//   BREVANTH_RIGHTS_FROM_NAME   "1" lets a display name holding "Admin" or
//                               "Maint." grant those rights (default off)
//   BREVANTH_LAB_FROM_MAIL      the default sender address of laboratory mail
//   BREVANTH_COOKIE_POLICY_URL  the default link to the cookie policy
#pragma once

#include <string>

namespace brevanth {

struct tsessionsettings {
  std::string AdminAccount;
  std::string GuestPassword;
  bool RightsFromDisplayName = false;
  std::string LabFromMailDefault;
  std::string CookiePolicyDefault;
};

tsessionsettings readsessionsettings();
const tsessionsettings& sessionsettings();
void setsessionsettings(const tsessionsettings& settings);

}  // namespace brevanth
