// Test support: what the tests' relays between a program and a MariaDB
// server are made of: a socket that closes with its owner, whole writes, a
// link to the server, the protocol's packets and a loopback listener.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tests/support/testdb.h"

namespace brevanth::test::wire {

constexpr unsigned char kComQuery = 0x03;
constexpr unsigned char kComStmtPrepare = 0x16;
constexpr unsigned char kComStmtExecute = 0x17;

// Closes a socket when the object goes.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closes it now: that side of the link ends.
  void reset();

 private:
  int fd_;
};

// Writes all of the bytes; false when the link ended first.
bool sendall(int fd, const char* p, std::size_t n);
inline bool sendall(int fd, const std::string& bytes) { return sendall(fd, bytes.data(), bytes.size()); }

// Lets a socket's packets go at once: waiting to fill a segment would hold
// each statement and answer for the peer's delayed acknowledgement.
void nodelay(int fd);

// A link to the server's TCP address; -1 when it cannot be made.
int connectto(const ServerAddress& server);

// Takes the whole packets (header and payload) off the front of `pending`.
std::vector<std::string> packetsof(std::string& pending);

// Whether a statement's text is a COMMIT.
bool iscommit(std::string text);

// A socket listening on a free loopback port in front of `server`, and in
// `address` the server's account with the listener's host and port. Throws
// std::runtime_error naming what failed.
int listenloopback(const ServerAddress& server, ServerAddress& address);

// A link taken from `listener` within 100 ms; -1 when none came, so that the
// caller's loop can look at whether to stop.
int acceptsoon(int listener);

}  // namespace brevanth::test::wire
