/*
 * Socket and packet helpers for a relay between a MariaDB client and its server. listenloopback()
 * opens the port the client is given, acceptsoon() takes its link and connectto() makes one to the
 * server. The caller owns the descriptors returned and the buffer packetsof() cuts up.
 */
#include "tests/support/relaywire.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/asciicase.h"

namespace brevanth::test::wire {

void Fd::reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool sendall(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    // MSG_NOSIGNAL makes a closed peer an error here rather than a SIGPIPE, which would by default
    // end the test program.
    const ssize_t w = ::send(fd, p, n, MSG_NOSIGNAL);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

void nodelay(int fd) {
  const int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

int connectto(const ServerAddress& server) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(server.port));
  // inet_pton takes only a dotted IPv4 address, so a host name such as localhost gives -1.
  if (::inet_pton(AF_INET, server.host.c_str(), &a.sin_addr) != 1 ||
      ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  nodelay(fd);
  return fd;
}

std::vector<std::string> packetsof(std::string& pending) {
  std::vector<std::string> out;
  while (pending.size() >= 4) {
    // The length is three bytes, lowest first, and leaves out the four-byte header: a header of 05
    // 00 00 00 takes 9 bytes off. An unfinished packet stays in pending until the caller has added
    // the rest.
    const std::size_t length = static_cast<unsigned char>(pending[0]) | static_cast<unsigned char>(pending[1]) << 8 |
                               static_cast<std::size_t>(static_cast<unsigned char>(pending[2])) << 16;
    if (pending.size() < 4 + length) break;
    out.push_back(pending.substr(0, 4 + length));
    pending.erase(0, 4 + length);
  }
  return out;
}

bool iscommit(std::string t) {
  while (!t.empty() && (t.back() == ' ' || t.back() == ';' || t.back() == '\n')) t.pop_back();
  while (!t.empty() && t.front() == ' ') t.erase(0, 1);
  return asciiequalnocase(t, "COMMIT");
}

int listenloopback(const ServerAddress& server, ServerAddress& address) {
  if (server.host.empty() || server.port == 0) throw std::runtime_error("the relay needs the server's TCP address");
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error(std::string("no socket for the relay: ") + std::strerror(errno));
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  // The port in the address is still 0, so bind picks a free one and getsockname reads it back.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0 || ::listen(fd, 64) != 0) {
    const std::string why = std::strerror(errno);
    ::close(fd);
    throw std::runtime_error("the relay cannot listen: " + why);
  }
  address = server;
  address.host = "127.0.0.1";
  address.port = ntohs(a.sin_port);
  address.socket.clear();
  return fd;
}

int acceptsoon(int listener) {
  pollfd p{listener, POLLIN, 0};
  // A signal that cuts poll short also gives -1.
  if (::poll(&p, 1, 100) <= 0) return -1;
  return ::accept(listener, nullptr, nullptr);
}

}  // namespace brevanth::test::wire
