// Why a database server's address answered no connection.
//
// The client library names such a failure by the host alone and by the
// system's error number, and that number is of its own non-blocking
// connect: 115 ("Operation now in progress") whatever happened, a
// connection refused as well as a host out of reach. UnreachableServer
// gives the failure in words that name the address (host:port) and what
// happened, in the system's words: "Can't connect to the database server
// at 127.0.0.1:3307: nothing listens there (Connection refused)". Where the
// library's number is that of the connect in progress it tries the address
// once more itself, for at most a second, to learn the cause. The words
// keep "connect", which callers read as a lost connection. Internal to
// platform/db.
#pragma once

#include <string>

#include "platform/db/detail/session.h"

namespace brevanth::dbdetail {

// `library` is the client library's own message, given back when nothing
// better is learnt (a local socket, an address that connects now).
std::string UnreachableServer(const ConnectSpec& spec, const std::string& library);

}  // namespace brevanth::dbdetail
