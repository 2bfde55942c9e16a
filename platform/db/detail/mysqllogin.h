// How a MariaDB link logs in: the login methods it offers, and the reports
// of a server it refuses (one that asks for a method which would give it the
// password, one whose greeting is malformed, a program that is no database
// server). Each refusal raises EDatabaseError under CR_PLUGIN_NOT_ALLOWED,
// which no wait mends, and says the password was not sent. Internal to
// platform/db.
#pragma once

#include <mysql.h>

#include <string>
#include <string_view>

#include "platform/db/detail/session.h"

namespace brevanth::dbdetail {

// The login methods a link uses. The link has no TLS, so none may hand the
// server the password: mysql_clear_password and dialog (PAM accounts) send it
// as it is, and sha256_password and caching_sha2_password encrypt it with
// whatever key the other end sends, so anyone answering at the server's
// address could read it; mysql_old_password's scramble (of MySQL 3.23) is
// far weaker than the native one. Those are left out, and the client library
// refuses a server that asks for one without answering it.
inline constexpr const char* kLoginMethods = "mysql_native_password,client_ed25519,auth_gssapi_client,parsec";

// The method of the first answer, whatever method the greeting names. A
// MySQL 8 server greets with caching_sha2_password before it knows the
// account and switches an account on mysql_native_password to it only after
// that answer. Where the greeting names another method the answer carries no
// scramble (the greeting's salt was for that method), so the server learns
// the user name and nothing of the password before it switches.
inline constexpr const char* kFirstMethod = "mysql_native_password";

// The server as a message names it: host:port, or the socket.
std::string ServerNamed(const ConnectSpec& spec);
// Its host alone as ServerNamed names it ("localhost" for none, an IPv6
// address in brackets).
std::string ServerHostNamed(const ConnectSpec& spec);

// The client library refused the method the server asked for; `method` is
// the one of the server's switch, "" when unknown; `version` the one its
// greeting gave.
[[noreturn]] void RefuseMethod(const ConnectSpec& spec, const std::string& method, std::string_view version);
// The client library reads a greeting cut short as one of a server older
// than MySQL 4.1 and refuses its method: it is said as what it is.
[[noreturn]] void RefuseGreeting(const ConnectSpec& spec, const std::string& fault);
// A program that is no database server (a mail or SSH server at the
// address, say) is said as what it is: trying again meets the same program.
[[noreturn]] void RefuseNoServer(const ConnectSpec& spec, const std::string& fault);
// A method of the program's whose plugin the client library here lacks
// (gssapi without its package) ends the login in the library's words for
// the load, but under the code of a lost link or of the server's answer to
// what the library sent instead, which read as a time-out or a wrong
// password and are tried again: it is raised as what it is, under the
// library's code for it. `why` is the library's message; returns when
// `method` is not such a one.
void CheckMethodLoads(MYSQL* link, const ConnectSpec& spec, const std::string& method, const std::string& why);

}  // namespace brevanth::dbdetail
