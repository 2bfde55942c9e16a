// A listener on 127.0.0.1 that speaks just enough of the MariaDB protocol to
// ask a client for a login method, as a server with a PAM account, or anyone
// answering at the server's address, may: its greeting names `greeting` as
// the server's method and, when `switchto` is not empty, its answer to the
// client's first reply switches to that method with `switchdata`; given a
// `Refusal`, it answers that first reply with the server error it holds,
// whose message it writes as it likes. It never lets a client in. It keeps
// every byte each client sends, for as many connections as come while it
// lives.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

namespace brevanth::test {

class LoginMethodListener {
 public:
  // An error packet's number and message.
  struct Refusal {
    uint16_t code = 0;
    std::string message;
  };

  LoginMethodListener(std::string greeting, std::string switchto, std::string switchdata = std::string())
      : greeting_(std::move(greeting)), switchto_(std::move(switchto)), switchdata_(std::move(switchdata)) {
    start();
  }
  LoginMethodListener(std::string greeting, Refusal refusal)
      : greeting_(std::move(greeting)), refusal_(std::move(refusal)) {
    start();
  }
  ~LoginMethodListener() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    ::close(fd_);
  }
  LoginMethodListener(const LoginMethodListener&) = delete;
  LoginMethodListener& operator=(const LoginMethodListener&) = delete;

  int port() const { return port_; }
  int connections() const { return connections_; }
  // Every byte the clients sent so far, the connections one after another.
  std::string received() const {
    std::lock_guard<std::mutex> lock(mu_);
    return received_;
  }

 private:
  void start() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 8) != 0)
      throw std::runtime_error("cannot start the login method listener");
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { run(); });
  }

  static std::string packet(uint8_t sequence, const std::string& payload) {
    const auto size = static_cast<uint32_t>(payload.size());
    std::string out{static_cast<char>(size & 0xFF), static_cast<char>((size >> 8) & 0xFF),
                    static_cast<char>((size >> 16) & 0xFF), static_cast<char>(sequence)};
    return out + payload;
  }

  static void put16(std::string& out, unsigned value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
  }

  // A protocol 10 greeting that offers the 4.1 protocol, a scramble of 20
  // bytes and methods by name.
  std::string greetingpacket() const {
    constexpr uint32_t caps = 0x1 | 0x4 | 0x8 | 0x200 | 0x2000 | 0x8000 | 0x80000 | 0x100000 | 0x200000;
    std::string p = "\x0a";
    p += std::string("5.5.5-10.11.0-MariaDB") + '\0';
    p += std::string("\x07\x00\x00\x00", 4);  // the connection's number
    p += std::string("abcdefgh") + '\0';
    put16(p, caps & 0xFFFF);
    p += '\x2d';  // utf8mb4
    put16(p, 2);  // autocommit
    put16(p, caps >> 16);
    p += '\x15';                       // the scramble's length, with its end
    p += std::string(10, '\0');
    p += std::string("ijklmnopqrst") + '\0';
    p += greeting_ + '\0';
    return packet(0, p);
  }

  // Reads what the client sends until it closes or `patience` passes;
  // false when it closed.
  bool take(int c, std::chrono::milliseconds patience, bool untilclosed) {
    const auto end = std::chrono::steady_clock::now() + patience;
    char buf[4096];
    while (std::chrono::steady_clock::now() < end) {
      pollfd p{c, POLLIN, 0};
      if (::poll(&p, 1, 50) != 1) continue;
      const ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) return false;
      {
        std::lock_guard<std::mutex> lock(mu_);
        received_.append(buf, static_cast<size_t>(n));
      }
      if (!untilclosed) return true;
    }
    return true;
  }

  void serve(int c) {
    const std::string hello = greetingpacket();
    if (::send(c, hello.data(), hello.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(hello.size())) return;
    if (!switchto_.empty() && take(c, std::chrono::seconds(5), false)) {
      const std::string change = packet(2, "\xfe" + switchto_ + '\0' + switchdata_);
      ::send(c, change.data(), change.size(), MSG_NOSIGNAL);
    } else if (refusal_.code != 0 && take(c, std::chrono::seconds(5), false)) {
      std::string error = "\xff";
      put16(error, refusal_.code);
      error += "#28000" + refusal_.message;
      const std::string refused = packet(2, error);
      ::send(c, refused.data(), refused.size(), MSG_NOSIGNAL);
    }
    take(c, std::chrono::seconds(5), true);
  }

  void run() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 50) != 1) continue;
      const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) continue;
      ++connections_;
      serve(c);
      ::close(c);
    }
  }

  std::string greeting_, switchto_, switchdata_;
  Refusal refusal_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  mutable std::mutex mu_;
  std::string received_;
  std::thread thread_;
};

}  // namespace brevanth::test
