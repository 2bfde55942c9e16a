#include "tests/support/statementcut.h"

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

#include "tests/support/privateserver.h"
#include "tests/support/relaywire.h"

namespace brevanth::test {
namespace {

using namespace wire;

uint32_t le32(const std::string& s, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(s[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(s[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(s[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(s[at + 3])) << 24;
}

std::string packet(unsigned char sequence, const std::string& payload) {
  std::string p(4, '\0');
  p[0] = static_cast<char>(payload.size() & 0xff);
  p[1] = static_cast<char>((payload.size() >> 8) & 0xff);
  p[2] = static_cast<char>((payload.size() >> 16) & 0xff);
  p[3] = static_cast<char>(sequence);
  return p + payload;
}

std::string errorpacket(unsigned code, const char* state, const std::string& message) {
  std::string payload;
  payload += static_cast<char>(0xff);
  payload += static_cast<char>(code & 0xff);
  payload += static_cast<char>((code >> 8) & 0xff);
  payload += '#';
  payload += state;
  payload += message;
  return packet(1, payload);
}

// The link id a server's greeting gives; 0 when it is no greeting.
unsigned long greetingid(const std::string& pk) {
  if (pk.size() < 5 || static_cast<unsigned char>(pk[4]) != 10) return 0;
  const size_t end = pk.find('\0', 5);
  if (end == std::string::npos || pk.size() < end + 5) return 0;
  return le32(pk, end + 1);
}

// Sends a ROLLBACK on the server's side of a link and waits for its answer,
// which is dropped; false when the link ended first.
bool rollback(int server, std::string& fromserver) {
  if (!sendall(server, packet(0, std::string(1, static_cast<char>(kComQuery)) + "ROLLBACK"))) return false;
  char buf[4096];
  for (;;) {
    std::vector<std::string> answers = packetsof(fromserver);
    if (!answers.empty()) return true;
    pollfd p{server, POLLIN, 0};
    if (::poll(&p, 1, 30000) <= 0) return false;
    const ssize_t n = ::recv(server, buf, sizeof buf, 0);
    if (n <= 0) return false;
    fromserver.append(buf, static_cast<size_t>(n));
  }
}

}  // namespace

const char* StatementCut::nameof(cut how) {
  switch (how) {
    case cut::restart:
      return "the server restarted";
    case cut::killconnection:
      return "its link killed";
    case cut::killquery:
      return "the statement killed";
    case cut::refusal:
      return "a trigger's refusal";
    case cut::down:
      return "the server down until the call answered";
  }
  return "?";
}

StatementCut::StatementCut(PrivateServer& server) : server_(server) {
  listener_ = listenloopback(server_.address(), address_);
  acceptor_ = std::thread([this] { acceptloop(); });
}

StatementCut::~StatementCut() {
  try {
    bringback();
  } catch (const std::exception&) {
    // The server's own destructor ends what is left of it.
  }
  stop_ = true;
  acceptor_.join();
  std::lock_guard<std::mutex> guard(linksmutex_);
  for (Link& l : links_) l.thread.join();
  ::close(listener_);
}

void StatementCut::arm(std::size_t at, cut how) {
  bringback();
  std::lock_guard<std::mutex> guard(mutex_);
  armed_ = true;
  at_ = at;
  how_ = how;
  seen_.clear();
  cutmade_ = false;
}

std::vector<std::string> StatementCut::disarm() {
  std::vector<std::string> seen;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    armed_ = false;
    seen = std::move(seen_);
  }
  bringback();
  return seen;
}

void StatementCut::takedown(cut how) {
  // At once: the link ends only once the server is back, as it always has.
  if (how == cut::restart && PrivateServer::restartdelay().count() == 0) {
    server_.restart();
    return;
  }
  if (how == cut::restart) {
    server_.restartlater();
    return;
  }
  server_.kill();
  std::lock_guard<std::mutex> guard(mutex_);
  down_ = true;
}

void StatementCut::bringback() {
  bool down = false;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    down = std::exchange(down_, false);
  }
  if (down) server_.start();
  server_.awaitstart();
}

// Waits until the server has ended link `id` (and so rolled back what it had
// not committed), as a killed link's statement is answered only then.
void StatementCut::waitgone(unsigned long id) {
  if (id == 0) return;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < until) {
    try {
      const std::vector<Row> rows =
          runonserver(server_.address(), "",
                      "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = " + std::to_string(id));
      if (!rows.empty() && rows[0][0] && *rows[0][0] == "0") return;
    } catch (const std::exception&) {
      return;  // the server itself is gone: so is the link
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

bool StatementCut::counts(const std::string& text, cut& how) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (!armed_) return false;
  seen_.push_back(text);
  if (at_ == 0 || seen_.size() != at_) return false;
  how = how_;
  return true;
}

void StatementCut::acceptloop() {
  while (!stop_) {
    const int client = acceptsoon(listener_);
    if (client < 0) continue;
    nodelay(client);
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
  if (server.get() < 0) return;
  std::string fromclient, fromserver;
  std::map<uint32_t, std::string> prepared;  // statement id to its text
  unsigned long linkid = 0;                  // the server's id of this link, from its greeting
  std::string preparing;                     // the text of a prepare not yet answered
  bool awaitingprepare = false;
  char buf[16384];
  while (!stop_) {
    pollfd p[2] = {{client.get(), POLLIN, 0}, {server.get(), POLLIN, 0}};
    if (::poll(p, 2, 100) <= 0) continue;
    if (p[1].revents) {
      const ssize_t n = ::recv(server.get(), buf, sizeof buf, 0);
      if (n <= 0) return;
      fromserver.append(buf, static_cast<size_t>(n));
      for (const std::string& pk : packetsof(fromserver)) {
        if (linkid == 0 && static_cast<unsigned char>(pk[3]) == 0) linkid = greetingid(pk);
        if (awaitingprepare && static_cast<unsigned char>(pk[3]) == 1 && pk.size() > 4) {
          const auto first = static_cast<unsigned char>(pk[4]);
          if (first == 0x00 && pk.size() >= 9) prepared[le32(pk, 5)] = preparing;
          awaitingprepare = false;
        }
        if (!sendall(client.get(), pk)) return;
      }
    }
    if (p[0].revents) {
      const ssize_t n = ::recv(client.get(), buf, sizeof buf, 0);
      if (n <= 0) return;
      fromclient.append(buf, static_cast<size_t>(n));
      for (const std::string& pk : packetsof(fromclient)) {
        std::string text;
        bool statement = false;
        if (pk.size() > 4 && static_cast<unsigned char>(pk[3]) == 0) {
          const auto command = static_cast<unsigned char>(pk[4]);
          if (command == kComQuery || command == kComStmtPrepare) {
            text = pk.substr(5);
            statement = true;
            awaitingprepare = command == kComStmtPrepare;
            if (awaitingprepare) preparing = text;
          } else if (command == kComStmtExecute && pk.size() >= 9) {
            const auto it = prepared.find(le32(pk, 5));
            text = "EXECUTE " + (it == prepared.end() ? std::string("?") : it->second);
            statement = true;
          }
        }
        cut how = cut::killconnection;
        if (!statement || !counts(text, how)) {
          if (!sendall(server.get(), pk)) return;
          continue;
        }
        switch (how) {
          case cut::killconnection:
            server.reset();
            waitgone(linkid);
            cutmade_ = true;
            return;
          case cut::restart:
          case cut::down:
            server.reset();
            takedown(how);
            cutmade_ = true;
            return;
          case cut::killquery:
          case cut::refusal:
            // The ROLLBACK is done before the program hears of the failure,
            // as the server's own failed COMMIT is.
            if (iscommit(text) && !rollback(server.get(), fromserver)) return;
            awaitingprepare = false;
            cutmade_ = true;  // before the answer, which lets the program go on
            if (!sendall(client.get(), how == cut::killquery
                                           ? errorpacket(1317, "70100", "Query execution was interrupted")
                                           : errorpacket(1644, "45000", "Refused by a trigger")))
              return;
            break;
        }
      }
    }
  }
}

}  // namespace brevanth::test
