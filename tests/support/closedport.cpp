/*
 * Binds one loopback TCP socket that never listens and gives out its port number.
 */
#include "tests/support/closedport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace brevanth::test {

int closedport() {
  // Initialised once, so later calls return the same port; after a throw the next call tries
  // again.
  static const int port = [] {
    // Never closed: the port stays this process's until it ends.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    // sin_port stays 0, so bind picks a free port and getsockname reads it back.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
      throw std::runtime_error(std::string("no loopback port to hold closed: ") + std::strerror(errno));
    return static_cast<int>(ntohs(addr.sin_port));
  }();
  return port;
}

}  // namespace brevanth::test
