// The login methods of a MariaDB link and the reports of the servers it refuses.
#include "platform/db/detail/mysqllogin.h"

#include <errmsg.h>

#include <charconv>
#include <utility>

#include <fmt/core.h>

#include "platform/db/dberror.h"

namespace brevanth::dbdetail {

std::string ServerHostNamed(const ConnectSpec& spec) {
  // No host is the client library's "localhost", reached over the network.
  if (spec.host.empty()) return "localhost";
  return spec.host.find(':') != std::string::npos ? "[" + spec.host + "]" : spec.host;
}

std::string ServerNamed(const ConnectSpec& spec) {
  if (!spec.socket.empty()) return spec.socket;
  return fmt::format("{}:{}", ServerHostNamed(spec), LinkPort(spec));
}

namespace {

// Whether `method` is one of kLoginMethods.
bool ProgramMethod(std::string_view method) {
  for (std::string_view rest = kLoginMethods; !rest.empty();) {
    const size_t comma = rest.find(',');
    if (rest.substr(0, comma) == method) return true;
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  return false;
}

// The client library's type number of a login method's plugin (its
// client_plugin.h, which names it, does not compile on its own here).
constexpr int kLoginPlugin = 2;

// The MySQL release a greeting's version names, as {major, minor}; {0, 0}
// for MariaDB's (which carries MySQL's old numbers before its own) or for a
// version it cannot read.
std::pair<unsigned, unsigned> MySQLRelease(std::string_view version) {
  if (version.find("MariaDB") != std::string_view::npos) return {0, 0};
  unsigned major = 0, minor = 0;
  const char* end = version.data() + version.size();
  const auto [dot, bad] = std::from_chars(version.data(), end, major);
  if (bad != std::errc() || dot == end || *dot != '.') return {0, 0};
  if (std::from_chars(dot + 1, end, minor).ec != std::errc()) return {0, 0};
  return {major, minor};
}

// What an administrator can do for an account on caching_sha2_password, by
// the server's release: MySQL 8.4 has mysql_native_password off until the
// server is started with it, and MySQL 9 has none.
std::string NativeAdvice(std::string_view version) {
  const auto [major, minor] = MySQLRelease(version);
  if (major >= 9)
    return fmt::format("MySQL {}'s default, and MySQL {} has no mysql_native_password: the program cannot log in to "
                       "this server on a link without TLS; it logs in to MariaDB, or to MySQL 8 with an account on "
                       "mysql_native_password",
                       major, major);
  if (major == 8 && minor >= 4)
    return "MySQL 8.4's default: start the server with --mysql-native-password=ON and give the program's account "
           "mysql_native_password";
  return "MySQL 8's default: give the program's account mysql_native_password";
}

// Why the link refuses `method`, after "asked for the login method M, ", of
// a server whose greeting gave `version`.
std::string WhyRefused(const std::string& method, std::string_view version) {
  if (method == "mysql_clear_password" || method == "dialog")
    return "which would give it the password as it is on this unencrypted link (as for a PAM account)";
  if (method == "sha256_password")
    return "which can give it the password on this unencrypted link, under a key the server itself sends";
  if (method == "caching_sha2_password")
    return fmt::format(
        "which can give it the password on this unencrypted link, under a key the server itself sends ({})",
        NativeAdvice(version));
  if (method == "mysql_old_password") return "whose scramble of MySQL 3.23 is far weaker than mysql_native_password's";
  return "which the program does not use";
}

}  // namespace

void RefuseMethod(const ConnectSpec& spec, const std::string& method, std::string_view version) {
  std::string methods = kLoginMethods;
  for (size_t at = methods.find(','); at != std::string::npos; at = methods.find(',', at + 2))
    methods.replace(at, 1, ", ");
  if (const size_t last = methods.rfind(", "); last != std::string::npos) methods.replace(last, 2, " or ");
  const std::string asked =
      method.empty() ? "a login method that would give it the password on this unencrypted link or one other "
                       "than the program's"
                     : fmt::format("the login method {}, {}", method, WhyRefused(method, version));
  throw EDatabaseError(fmt::format("The database server at {} asked for {}: refused, the password was not sent (on "
                                   "a link without TLS the program logs in only with {})",
                                   ServerNamed(spec), asked, methods),
                       CR_PLUGIN_NOT_ALLOWED);
}

void RefuseGreeting(const ConnectSpec& spec, const std::string& fault) {
  throw EDatabaseError(fmt::format("The greeting of the database server at {} is malformed: {}: refused, the "
                                   "password was not sent",
                                   ServerNamed(spec), fault),
                       CR_PLUGIN_NOT_ALLOWED);
}

void RefuseNoServer(const ConnectSpec& spec, const std::string& fault) {
  throw EDatabaseError(fmt::format("The program at {} is no database server: {}: refused, the password was not sent",
                                   ServerNamed(spec), fault),
                       CR_PLUGIN_NOT_ALLOWED);
}

void CheckMethodLoads(MYSQL* link, const ConnectSpec& spec, const std::string& method, const std::string& why) {
  if (method.empty() || method == kFirstMethod || !ProgramMethod(method)) return;
  if (mysql_client_find_plugin(link, method.c_str(), kLoginPlugin)) return;
  throw EDatabaseError(fmt::format("The database server at {} asked for the login method {}, which the client "
                                   "library here cannot load ({})",
                                   ServerNamed(spec), method, why),
                       CR_AUTH_PLUGIN_CANNOT_LOAD);
}

}  // namespace brevanth::dbdetail
