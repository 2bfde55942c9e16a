#include "tests/support/statementcut.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <map>
#include <stdexcept>
#include <utility>

#include "platform/asciicase.h"
#include "tests/support/privateserver.h"

namespace brevanth::test {
namespace {

constexpr unsigned char kComQuery = 0x03;
constexpr unsigned char kComStmtPrepare = 0x16;
constexpr unsigned char kComStmtExecute = 0x17;

class Fd {
public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(const Fd &) = delete;
  Fd &operator=(const Fd &) = delete;
  int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0)
      ::close(fd_);
    fd_ = -1;
  }

private:
  int fd_;
};

bool sendall(int fd, const std::string &bytes) {
  const char *p = bytes.data();
  size_t n = bytes.size();
  while (n > 0) {
    const ssize_t w = ::send(fd, p, n, MSG_NOSIGNAL);
    if (w < 0 && errno == EINTR)
      continue;
    if (w <= 0)
      return false;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

int connectto(const ServerAddress &server) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0)
    return -1;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(server.port));
  if (::inet_pton(AF_INET, server.host.c_str(), &a.sin_addr) != 1 ||
      ::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

uint32_t le32(const std::string &s, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(s[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(s[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(s[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(s[at + 3])) << 24;
}

// Takes the whole packets off the front of `pending`.
std::vector<std::string> packetsof(std::string &pending) {
  std::vector<std::string> out;
  while (pending.size() >= 4) {
    const size_t length =
        static_cast<unsigned char>(pending[0]) |
        static_cast<unsigned char>(pending[1]) << 8 |
        static_cast<size_t>(static_cast<unsigned char>(pending[2])) << 16;
    if (pending.size() < 4 + length)
      break;
    out.push_back(pending.substr(0, 4 + length));
    pending.erase(0, 4 + length);
  }
  return out;
}

// Reads from `fd` until the server's answer to a statement of the relay's
// own has come whole, and drops it; false when the link ended first.
bool awaitanswer(int fd, std::string &pending) {
  char buf[4096];
  while (packetsof(pending).empty()) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 30000) <= 0)
      return false;
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0)
      return false;
    pending.append(buf, static_cast<size_t>(n));
  }
  return true;
}

std::string packet(unsigned char sequence, const std::string &payload) {
  std::string p(4, '\0');
  p[0] = static_cast<char>(payload.size() & 0xff);
  p[1] = static_cast<char>((payload.size() >> 8) & 0xff);
  p[2] = static_cast<char>((payload.size() >> 16) & 0xff);
  p[3] = static_cast<char>(sequence);
  return p + payload;
}

std::string errorpacket(unsigned code, const char *state,
                        const std::string &message) {
  std::string payload;
  payload += static_cast<char>(0xff);
  payload += static_cast<char>(code & 0xff);
  payload += static_cast<char>((code >> 8) & 0xff);
  payload += '#';
  payload += state;
  payload += message;
  return packet(1, payload);
}

bool iscommit(std::string t) {
  while (!t.empty() && (t.back() == ' ' || t.back() == ';' || t.back() == '\n'))
    t.pop_back();
  while (!t.empty() && t.front() == ' ')
    t.erase(0, 1);
  return asciiequalnocase(t, "COMMIT");
}

} // namespace

const char *StatementCut::nameof(cut how) {
  switch (how) {
  case cut::restart:
    return "the server restarted";
  case cut::killconnection:
    return "its link killed";
  case cut::killquery:
    return "the statement killed";
  case cut::refusal:
    return "a trigger's refusal";
  }
  return "?";
}

StatementCut::StatementCut(PrivateServer &server) : server_(server) {
  const ServerAddress &s = server_.address();
  if (s.host.empty() || s.port == 0)
    throw std::runtime_error("the relay needs the server's TCP address");
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (listener_ < 0)
    throw std::runtime_error(std::string("no socket for the relay: ") +
                             std::strerror(errno));
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (::bind(listener_, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr *>(&a), &len) != 0 ||
      ::listen(listener_, 64) != 0) {
    const std::string why = std::strerror(errno);
    ::close(listener_);
    throw std::runtime_error("the relay cannot listen: " + why);
  }
  address_ = s;
  address_.host = "127.0.0.1";
  address_.port = ntohs(a.sin_port);
  address_.socket.clear();
  acceptor_ = std::thread([this] { acceptloop(); });
}

StatementCut::~StatementCut() {
  stop_ = true;
  acceptor_.join();
  std::lock_guard<std::mutex> guard(linksmutex_);
  for (Link &l : links_)
    l.thread.join();
  ::close(listener_);
}

void StatementCut::arm(std::size_t at, cut how) {
  std::lock_guard<std::mutex> guard(mutex_);
  armed_ = true;
  at_ = at;
  how_ = how;
  seen_.clear();
  cutmade_ = false;
}

std::vector<std::string> StatementCut::disarm() {
  std::lock_guard<std::mutex> guard(mutex_);
  armed_ = false;
  return std::move(seen_);
}

bool StatementCut::counts(const std::string &text, cut &how) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (!armed_)
    return false;
  seen_.push_back(text);
  if (at_ == 0 || seen_.size() != at_)
    return false;
  how = how_;
  return true;
}

void StatementCut::acceptloop() {
  while (!stop_) {
    pollfd p{listener_, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0)
      continue;
    const int client = ::accept(listener_, nullptr, nullptr);
    if (client < 0)
      continue;
    std::lock_guard<std::mutex> guard(linksmutex_);
    // Links that ended are joined as new ones come, so that a long table of
    // cuts keeps no more threads than it has links open.
    for (auto it = links_.begin(); it != links_.end();) {
      if (it->done->load()) {
        it->thread.join();
        it = links_.erase(it);
      } else {
        ++it;
      }
    }
    auto done = std::make_shared<std::atomic<bool>>(false);
    links_.push_back(Link{std::thread([this, client, done] {
                            relay(client);
                            *done = true;
                          }),
                          done});
  }
}

// One link: packets are read whole both ways, so that a statement is seen
// before any of it goes on and a prepared statement's id is known.
void StatementCut::relay(int clientfd) {
  Fd client(clientfd);
  Fd server(connectto(server_.address()));
  if (server.get() < 0)
    return;
  std::string fromclient, fromserver;
  std::map<uint32_t, std::string> prepared; // statement id to its text
  std::string preparing; // the text of a prepare not yet answered
  bool awaitingprepare = false;
  char buf[16384];
  while (!stop_) {
    pollfd p[2] = {{client.get(), POLLIN, 0}, {server.get(), POLLIN, 0}};
    if (::poll(p, 2, 100) <= 0)
      continue;
    if (p[1].revents) {
      const ssize_t n = ::recv(server.get(), buf, sizeof buf, 0);
      if (n <= 0)
        return;
      fromserver.append(buf, static_cast<size_t>(n));
      for (const std::string &pk : packetsof(fromserver)) {
        if (awaitingprepare && static_cast<unsigned char>(pk[3]) == 1 &&
            pk.size() > 4) {
          const auto first = static_cast<unsigned char>(pk[4]);
          if (first == 0x00 && pk.size() >= 9)
            prepared[le32(pk, 5)] = preparing;
          awaitingprepare = false;
        }
        if (!sendall(client.get(), pk))
          return;
      }
    }
    if (p[0].revents) {
      const ssize_t n = ::recv(client.get(), buf, sizeof buf, 0);
      if (n <= 0)
        return;
      fromclient.append(buf, static_cast<size_t>(n));
      for (const std::string &pk : packetsof(fromclient)) {
        std::string text;
        bool statement = false;
        if (pk.size() > 4 && static_cast<unsigned char>(pk[3]) == 0) {
          const auto command = static_cast<unsigned char>(pk[4]);
          if (command == kComQuery || command == kComStmtPrepare) {
            text = pk.substr(5);
            statement = true;
            awaitingprepare = command == kComStmtPrepare;
            if (awaitingprepare)
              preparing = text;
          } else if (command == kComStmtExecute && pk.size() >= 9) {
            const auto it = prepared.find(le32(pk, 5));
            text = "EXECUTE " +
                   (it == prepared.end() ? std::string("?") : it->second);
            statement = true;
          }
        }
        cut how = cut::killconnection;
        if (!statement || !counts(text, how)) {
          if (!sendall(server.get(), pk))
            return;
          continue;
        }
        switch (how) {
        case cut::killconnection:
          server.reset();
          cutmade_ = true;
          return;
        case cut::restart:
          server.reset();
          server_.restart();
          cutmade_ = true;
          return;
        case cut::killquery:
        case cut::refusal:
          if (iscommit(text)) {
            if (!sendall(
                    server.get(),
                    packet(0, std::string(1, static_cast<char>(kComQuery)) +
                                  "ROLLBACK")))
              return;
            // The program hears of its failed COMMIT only once the server
            // has rolled back, so that no test sees the work still open.
            if (!awaitanswer(server.get(), fromserver))
              return;
          }
          awaitingprepare = false;
          cutmade_ = true; // before the answer, which lets the program go on
          if (!sendall(
                  client.get(),
                  how == cut::killquery
                      ? errorpacket(1317, "70100",
                                    "Query execution was interrupted")
                      : errorpacket(1644, "45000", "Refused by a trigger")))
            return;
          break;
        }
      }
    }
  }
}

} // namespace brevanth::test
