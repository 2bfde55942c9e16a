// A listener on 127.0.0.1 that speaks just enough of the MariaDB protocol to
// ask a client for login methods, as a server with a PAM account, a MySQL 8
// server, or anyone answering at the server's address, may: its greeting
// names `greeting` as the server's method, and each packet the client sends
// is answered by the next of `replies` (payloads; each goes with the sequence
// number after the client's). A reply that is an OK packet lets the client
// in: every command after it is answered OK too, until the client quits.
// Past the last reply it only reads. It keeps every byte each client sends,
// and each of its packets, for as many connections as come while it lives.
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
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace brevanth::test {

class LoginMethodListener {
 public:
  static constexpr const char* kMariaDB = "5.5.5-10.11.0-MariaDB";
  LoginMethodListener(std::string greeting, std::vector<std::string> replies)
      : greeting_(std::move(greeting)), replies_(std::move(replies)) {
    start();
  }
  // The same, with a greeting that gives `version` as the server's.
  LoginMethodListener(std::string greeting, std::vector<std::string> replies, std::string version)
      : greeting_(std::move(greeting)), replies_(std::move(replies)), version_(std::move(version)) {
    start();
  }
  // A listener whose greeting is `bytes` as they are, header and all, so
  // that it may be cut short or give a wrong length.
  struct RawGreeting {
    std::string bytes;
  };
  explicit LoginMethodListener(RawGreeting raw) : raw_(std::move(raw.bytes)), rawgreeting_(true) { start(); }
  // A listener that, when `switchto` is not empty, answers the client's first
  // reply by switching to that method with `switchdata`, and never lets a
  // client in.
  LoginMethodListener(std::string greeting, const std::string& switchto, const std::string& switchdata = std::string())
      : LoginMethodListener(std::move(greeting), switchto.empty() ? std::vector<std::string>()
                                                                  : std::vector<std::string>{
                                                                        switchrequest(switchto, switchdata)}) {}
  ~LoginMethodListener() {
    finish();
    ::close(fd_);
  }
  // Stops taking connections once the one it serves has ended: what it
  // counted and kept is whole from here on.
  void finish() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  LoginMethodListener(const LoginMethodListener&) = delete;
  LoginMethodListener& operator=(const LoginMethodListener&) = delete;

  // The payload of a protocol 10 greeting that offers the 4.1 protocol, a
  // scramble of 20 bytes and methods by name, naming `method`, of a server
  // of `version`.
  static std::string greetingpayload(const std::string& method, const std::string& version = kMariaDB) {
    constexpr uint32_t caps = 0x1 | 0x4 | 0x8 | 0x200 | 0x2000 | 0x8000 | 0x80000 | 0x100000 | 0x200000;
    std::string p = "\x0a";
    p += version + '\0';
    p += std::string("\x07\x00\x00\x00", 4);  // the connection's number
    p += std::string("abcdefgh") + '\0';
    put16(p, caps & 0xFFFF);
    p += '\x2d';  // utf8mb4
    put16(p, 2);  // autocommit
    put16(p, caps >> 16);
    p += '\x15';  // the scramble's length, with its end
    p += std::string(10, '\0');
    p += std::string("ijklmnopqrst") + '\0';
    p += method + '\0';
    return p;
  }
  // A packet: `payload` after a header with its length and `sequence`.
  static std::string packet(uint8_t sequence, const std::string& payload) {
    const auto size = static_cast<uint32_t>(payload.size());
    std::string out{static_cast<char>(size & 0xFF), static_cast<char>((size >> 8) & 0xFF),
                    static_cast<char>((size >> 16) & 0xFF), static_cast<char>(sequence)};
    return out + payload;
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

 public:
  // The payload of a switch to `method` with `data`.
  static std::string switchrequest(const std::string& method, const std::string& data) {
    return "\xfe" + method + '\0' + data;
  }
  // The payload of an OK packet.
  static std::string ok() { return std::string("\x00\x00\x00\x02\x00\x00\x00", 7); }
  // The payload of an error packet: the server's error `code` with its
  // `message`, written as whoever answers likes.
  static std::string error(uint16_t code, const std::string& message) {
    std::string p = "\xff";
    put16(p, code);
    return p + "#28000" + message;
  }

  int port() const { return port_; }
  int connections() const { return connections_; }
  // The connections the client ended while the listener still waited for it.
  int hangups() const { return hangups_; }
  // Every byte the clients sent so far, the connections one after another.
  std::string received() const {
    std::lock_guard<std::mutex> lock(mu_);
    return received_;
  }
  // The payloads of the packets the clients sent so far, in order.
  std::vector<std::string> packets() const {
    std::lock_guard<std::mutex> lock(mu_);
    return packets_;
  }

 private:
  static void put16(std::string& out, unsigned value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
  }

  // The next packet the client sends, read into `pending`: its sequence
  // number and payload; none when the client closed or `patience` passed.
  std::optional<std::pair<uint8_t, std::string>> take(int c, std::string& pending, std::chrono::milliseconds patience) {
    const auto end = std::chrono::steady_clock::now() + patience;
    char buf[4096];
    for (;;) {
      if (pending.size() >= 4) {
        const size_t size = static_cast<unsigned char>(pending[0]) | static_cast<unsigned char>(pending[1]) << 8 |
                            static_cast<unsigned char>(pending[2]) << 16;
        if (pending.size() >= 4 + size) {
          std::pair<uint8_t, std::string> got(static_cast<uint8_t>(pending[3]), pending.substr(4, size));
          pending.erase(0, 4 + size);
          std::lock_guard<std::mutex> lock(mu_);
          packets_.push_back(got.second);
          return got;
        }
      }
      if (std::chrono::steady_clock::now() >= end) return std::nullopt;
      pollfd p{c, POLLIN, 0};
      if (::poll(&p, 1, 50) != 1) continue;
      const ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n == 0) ++hangups_;
      if (n <= 0) return std::nullopt;
      pending.append(buf, static_cast<size_t>(n));
      std::lock_guard<std::mutex> lock(mu_);
      received_.append(buf, static_cast<size_t>(n));
    }
  }

  void serve(int c) {
    const std::string hello = rawgreeting_ ? raw_ : packet(0, greetingpayload(greeting_, version_));
    if (::send(c, hello.data(), hello.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(hello.size())) return;
    std::string pending;
    size_t next = 0;
    bool in = false;
    while (auto got = take(c, pending, std::chrono::seconds(5))) {
      std::string reply;
      if (in) {
        if (got->second == "\x01") return;  // the client quits
        reply = ok();
      } else if (next < replies_.size()) {
        reply = replies_[next++];
        in = !reply.empty() && reply[0] == '\0';
      } else {
        continue;
      }
      const std::string answer = packet(static_cast<uint8_t>(got->first + 1), reply);
      if (::send(c, answer.data(), answer.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(answer.size())) return;
    }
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

  std::string greeting_;
  std::vector<std::string> replies_;
  std::string version_ = kMariaDB;
  std::string raw_;
  bool rawgreeting_ = false;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::atomic<int> hangups_{0};
  mutable std::mutex mu_;
  std::string received_;
  std::vector<std::string> packets_;
  std::thread thread_;
};

}  // namespace brevanth::test
