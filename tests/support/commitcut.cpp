#include "tests/support/commitcut.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>

#include "platform/asciicase.h"

namespace brevanth::test {
namespace {

constexpr unsigned char kComQuery = 0x03;
constexpr unsigned char kComStmtPrepare = 0x16;

// Closes a socket when the object goes.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closes it now: that side of the link ends.
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

bool sendall(int fd, const char* p, size_t n) {
  while (n > 0) {
    const ssize_t w = ::send(fd, p, n, MSG_NOSIGNAL);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

int connectto(const ServerAddress& server) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(server.port));
  if (::inet_pton(AF_INET, server.host.c_str(), &a.sin_addr) != 1 ||
      ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The text a client packet carries when it is a query or a statement to
// prepare; none for any other packet.
std::optional<std::string> statementof(const std::string& payload) {
  if (payload.empty()) return std::nullopt;
  const auto command = static_cast<unsigned char>(payload[0]);
  if (command != kComQuery && command != kComStmtPrepare) return std::nullopt;
  return payload.substr(1);
}

bool iscommit(const std::string& text) {
  std::string t = text;
  while (!t.empty() && (t.back() == ' ' || t.back() == ';' || t.back() == '\n')) t.pop_back();
  while (!t.empty() && t.front() == ' ') t.erase(0, 1);
  return asciiequalnocase(t, "COMMIT");
}

// The COMMIT held back, then passed on; the server's answer is awaited (and
// dropped) so that the server's side ends only once the server has
// finished the COMMIT.
void latecommit(int server, const std::string& commit) {
  std::this_thread::sleep_for(CommitCut::kLateCommit);
  if (!sendall(server, commit.data(), commit.size())) return;
  pollfd p{server, POLLIN, 0};
  if (::poll(&p, 1, 30000) <= 0) return;
  char answer[1024];
  (void)::recv(server, answer, sizeof answer, 0);
}

}  // namespace

CommitCut::CommitCut(const ServerAddress& server) : server_(server) {
  if (server_.host.empty() || server_.port == 0) throw std::runtime_error("the relay needs the server's TCP address");
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (listener_ < 0) throw std::runtime_error(std::string("no socket for the relay: ") + std::strerror(errno));
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0 || ::listen(listener_, 16) != 0) {
    const std::string why = std::strerror(errno);
    ::close(listener_);
    throw std::runtime_error("the relay cannot listen: " + why);
  }
  address_ = server_;
  address_.host = "127.0.0.1";
  address_.port = ntohs(a.sin_port);
  address_.socket.clear();
  acceptor_ = std::thread([this] { acceptloop(); });
}

CommitCut::~CommitCut() {
  stop_ = true;
  acceptor_.join();
  for (std::thread& t : links_) t.join();
  ::close(listener_);
}

void CommitCut::arm(When when, const std::string& marker, std::function<void()> meanwhile) {
  std::lock_guard<std::mutex> guard(mutex_);
  armed_ = Armed{true, when, marker, std::move(meanwhile)};
  cut_ = false;
}

bool CommitCut::claims(const std::string& text, Armed& cut) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (!armed_.on || text.find(armed_.marker) == std::string::npos) return false;
  armed_.on = false;
  cut = armed_;
  return true;
}

void CommitCut::acceptloop() {
  while (!stop_) {
    pollfd p{listener_, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    const int client = ::accept(listener_, nullptr, nullptr);
    if (client < 0) continue;
    links_.emplace_back([this, client] { relay(client); });
  }
}

// One link: the client's packets are read whole, so that a COMMIT is seen
// before any of it goes on; the server's bytes go back as they come.
void CommitCut::relay(int clientfd) {
  Fd client(clientfd);
  Fd server(connectto(server_));
  if (server.get() < 0) return;
  std::string pending;  // client bytes not yet a whole packet
  bool marked = false;  // a statement with the marker passed: the next COMMIT is cut
  Armed cut;
  bool swallow = false;  // the COMMIT went on: its answer ends the link
  char buf[16384];
  // The server's side ends first; the program's once the others are done.
  auto endlink = [&] {
    server.reset();
    if (cut.meanwhile) cut.meanwhile();
    cut_ = true;
  };
  while (!stop_) {
    pollfd p[2] = {{client.get(), POLLIN, 0}, {server.get(), POLLIN, 0}};
    if (::poll(p, 2, 100) <= 0) continue;
    if (p[1].revents) {
      const ssize_t n = ::recv(server.get(), buf, sizeof buf, 0);
      if (n <= 0) return;
      if (swallow) {
        endlink();
        return;
      }
      if (!sendall(client.get(), buf, static_cast<size_t>(n))) return;
    }
    if (p[0].revents) {
      const ssize_t n = ::recv(client.get(), buf, sizeof buf, 0);
      if (n <= 0) return;
      pending.append(buf, static_cast<size_t>(n));
      while (pending.size() >= 4) {
        const size_t length = static_cast<unsigned char>(pending[0]) | static_cast<unsigned char>(pending[1]) << 8 |
                              static_cast<size_t>(static_cast<unsigned char>(pending[2])) << 16;
        if (pending.size() < 4 + length) break;
        const std::string packet = pending.substr(0, 4 + length);
        pending.erase(0, 4 + length);
        const std::optional<std::string> text = statementof(packet.substr(4));
        if (text && marked && iscommit(*text)) {
          if (cut.when == When::beforecommit) {
            endlink();
            return;
          }
          if (cut.when == When::latecommit) {
            cut_ = true;
            client.reset();
            latecommit(server.get(), packet);
            return;
          }
          swallow = true;
        } else if (text && !marked) {
          marked = claims(*text, cut);
        }
        if (!sendall(server.get(), packet.data(), packet.size())) return;
      }
    }
  }
}

}  // namespace brevanth::test
