/*
 * Holds one set of settings for the process, filled from the environment at the first request
 * unless a caller has already set it.
 */
#include "orderrules/session/sessionsettings.h"

#include <cstdlib>
#include <optional>

namespace brevanth {

namespace {

std::string envtext(const char* name) {
  const char* v = std::getenv(name);
  // Building a std::string from a null pointer is undefined, so an unset variable becomes empty
  // text.
  return v == nullptr ? std::string() : std::string(v);
}

std::optional<tsessionsettings>& current() {
  static std::optional<tsessionsettings> settings;
  return settings;
}

}  // namespace

tsessionsettings readsessionsettings() {
  tsessionsettings s;
  s.AdminAccount = envtext("BREVANTH_ADMIN_ACCOUNT");
  s.GuestPassword = envtext("BREVANTH_GUEST_PASSWORD");
  // Exactly "1" turns this on; "true" or "yes" leaves it off.
  s.RightsFromDisplayName = envtext("BREVANTH_RIGHTS_FROM_NAME") == "1";
  s.LabFromMailDefault = envtext("BREVANTH_LAB_FROM_MAIL");
  s.CookiePolicyDefault = envtext("BREVANTH_COOKIE_POLICY_URL");
  return s;
}

const tsessionsettings& sessionsettings() {
  if (!current()) current() = readsessionsettings();
  return *current();
}

void setsessionsettings(const tsessionsettings& settings) { current() = settings; }

}  // namespace brevanth
