/*
 * Rewords a failed connect into a message that names the server and the system's reason.
 * UnreachableServer takes the error number from the end of the library's text, and when that
 * number is absent or says only that the connect was in progress, it makes one short connect of
 * its own to learn the reason. Whenever no reason is found, the library's text goes back
 * unchanged.
 */
#include "platform/db/detail/unreachable.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include <fmt/core.h>

#include "platform/db/detail/mysqllogin.h"

namespace brevanth::dbdetail {

namespace {

// What the library's message ends with, "... (115)": the system's error
// number; 0 when it ends otherwise.
int TrailingErrno(const std::string& message) {
  if (message.size() < 3 || message.back() != ')') return 0;
  const size_t open = message.rfind('(');
  if (open == std::string::npos) return 0;
  int number = 0;
  for (size_t i = open + 1; i + 1 < message.size(); ++i) {
    // The bound is tested before the multiplication, so the number stays below 1000010 and cannot
    // overflow; "(115)" grows 1, 11, 115.
    if (message[i] < '0' || message[i] > '9' || number > 100000) return 0;
    number = number * 10 + (message[i] - '0');
  }
  return number;
}

struct AddrInfoFree {
  void operator()(addrinfo* a) const { ::freeaddrinfo(a); }
};

// One connect to the first address of the host: 0 when it connected, the
// system's error otherwise (ETIMEDOUT when nothing answered within
// `waitms`).
int TryConnect(const std::string& host, unsigned port, int waitms) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  // A host that does not resolve counts as 0, which makes the caller keep the library's text.
  if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found) return 0;
  const std::unique_ptr<addrinfo, AddrInfoFree> list(found);
  const int fd = ::socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, found->ai_protocol);
  if (fd < 0) return 0;
  int error = 0;
  if (::connect(fd, found->ai_addr, found->ai_addrlen) != 0) {
    error = errno;
    if (error == EINPROGRESS) {
      pollfd p{fd, POLLOUT, 0};
      int ready;
      do {
        // A signal restarts the wait with the full waitms.
        ready = ::poll(&p, 1, waitms);
      } while (ready < 0 && errno == EINTR);
      // Poll only tells that the non-blocking connect has ended; SO_ERROR tells how, and reads 0
      // when it succeeded.
      socklen_t len = sizeof error;
      if (ready == 0)
        error = ETIMEDOUT;
      else if (ready < 0 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0)
        error = 0;
    }
  }
  ::close(fd);
  return error;
}

}  // namespace

std::string UnreachableServer(const ConnectSpec& spec, const std::string& library) {
  if (!spec.socket.empty()) return library;
  const std::string named = ServerNamed(spec);
  int error = TrailingErrno(library);
  if (error == EINPROGRESS || error == 0)
    error = TryConnect(spec.host.empty() ? "localhost" : spec.host, LinkPort(spec), 1000);
  switch (error) {
    // 0 here means that the second connect succeeded or could not be judged.
    case 0:
      return library;
    case ECONNREFUSED:
      return fmt::format("Can't connect to the database server at {}: nothing listens there ({})", named,
                         std::strerror(error));
    case ETIMEDOUT:
      return fmt::format("Can't connect to the database server at {}: nothing answered within the connect time-out "
                         "of {} s ({})",
                         named, spec.connectTimeout, std::strerror(error));
    default:
      return fmt::format("Can't connect to the database server at {}: {}", named, std::strerror(error));
  }
}

}  // namespace brevanth::dbdetail
