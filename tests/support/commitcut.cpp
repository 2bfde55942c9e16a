#include "tests/support/commitcut.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>

#include "tests/support/relaywire.h"

namespace brevanth::test {
namespace {

using namespace wire;

// The text a client packet carries when it is a query or a statement to
// prepare; none for any other packet.
std::optional<std::string> statementof(const std::string& payload) {
  if (payload.empty()) return std::nullopt;
  const auto command = static_cast<unsigned char>(payload[0]);
  if (command != kComQuery && command != kComStmtPrepare) return std::nullopt;
  return payload.substr(1);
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
  listener_ = listenloopback(server_, address_);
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
    const int client = acceptsoon(listener_);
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
      for (const std::string& packet : packetsof(pending)) {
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
