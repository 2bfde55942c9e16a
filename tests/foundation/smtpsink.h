// A loopback SMTP server for the mail tests of every folder: it accepts one
// connection and keeps what the client said. And a loopback port where
// nobody listens, for a server that cannot be reached.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/ssl.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/platform/testcertificate.h"
#include "tests/support/closedport.h"

namespace brevanth::test {

// A one-connection SMTP server on 127.0.0.1 that accepts any message and
// keeps the commands and the message text it was given. With a certificate
// it offers STARTTLS; with `offerauth` it offers a login, which it refuses
// unless `acceptlogin`, in the words of `refusal` (a reply line without its
// line end). A sink made with a Refusal refuses that step of a message.
class SmtpSink {
 public:
  // The step a sink refuses: "MAIL", "RCPT", "DATA" or "." (the message's
  // end), and its reply line without the line end.
  struct Refusal {
    std::string step;
    std::string reply;
  };

  explicit SmtpSink(bool offerauth = false, const TestCertificate* tls = nullptr,
                    bool acceptlogin = false,
                    std::string refusal = "535 5.7.8 Authentication credentials invalid")
      : offerauth_(offerauth), acceptlogin_(acceptlogin), refusal_(std::move(refusal)) {
    start(tls);
  }
  explicit SmtpSink(Refusal refuse) : offerauth_(false), acceptlogin_(false), refuse_(std::move(refuse)) {
    start(nullptr);
  }
  ~SmtpSink() {
    finish();
    ::close(listener_);
    if (ctx_) SSL_CTX_free(ctx_);
  }
  SmtpSink(const SmtpSink&) = delete;
  SmtpSink& operator=(const SmtpSink&) = delete;

 private:
  void start(const TestCertificate* tls) {
    if (tls) {
      ctx_ = SSL_CTX_new(TLS_server_method());
      SSL_CTX_use_certificate(ctx_, tls->cert);
      SSL_CTX_use_PrivateKey(ctx_, tls->key);
    }
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listener_, 1);
    socklen_t len = sizeof addr;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { run(); });
  }

 public:
  // Stops waiting for a client that never came.
  void finish() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  int port() const { return port_; }
  // Valid once the client has gone (after the send returned).
  const std::vector<std::string>& commands() {
    wait();
    return commands_;
  }
  const std::string& message() {
    wait();
    return message_;
  }
  bool accepted() {
    finish();
    return accepted_;
  }
  // Commands that came after the connection was encrypted.
  const std::vector<std::string>& encryptedcommands() {
    wait();
    return encrypted_;
  }

 private:
  void wait() {
    for (int i = 0; i < 500 && !done_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ssize_t receive(int fd, char* buffer, size_t size) {
    if (ssl_) return SSL_read(ssl_, buffer, static_cast<int>(size));
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 5000) <= 0) return -1;
    return ::read(fd, buffer, size);
  }
  bool readline(int fd, std::string& buffer, std::string& line) {
    while (true) {
      const auto eol = buffer.find("\r\n");
      if (eol != std::string::npos) {
        line = buffer.substr(0, eol);
        buffer.erase(0, eol + 2);
        return true;
      }
      char chunk[4096];
      const ssize_t n = receive(fd, chunk, sizeof chunk);
      if (n <= 0) return false;
      buffer.append(chunk, static_cast<size_t>(n));
    }
  }
  void say(int fd, const std::string& text) {
    if (ssl_) {
      SSL_write(ssl_, text.data(), static_cast<int>(text.size()));
    } else {
      (void)!::write(fd, text.data(), text.size());
    }
  }
  void run() {
    pollfd p{listener_, POLLIN, 0};
    int fd = -1;
    for (int i = 0; i < 200 && !stop_ && fd < 0; ++i) {
      if (::poll(&p, 1, 50) > 0) fd = ::accept(listener_, nullptr, nullptr);
    }
    if (fd < 0 && ::poll(&p, 1, 0) > 0) fd = ::accept(listener_, nullptr, nullptr);
    if (fd < 0) {
      done_ = true;
      return;
    }
    timeval timeout{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    accepted_ = true;
    say(fd, "220 sink ESMTP\r\n");
    std::string buffer, line;
    while (readline(fd, buffer, line)) {
      commands_.push_back(line);
      if (ssl_) encrypted_.push_back(line);
      const std::string verb = line.substr(0, 4);
      if (!refuse_.step.empty() && verb == refuse_.step) {
        say(fd, refuse_.reply + "\r\n");
      } else if (verb == "EHLO") {
        std::string reply = "250-sink\r\n";
        if (ctx_ && !ssl_) reply += "250-STARTTLS\r\n";
        if (offerauth_) reply += "250-AUTH PLAIN\r\n";
        say(fd, reply + "250 SIZE 1000000\r\n");
      } else if (line == "STARTTLS" && ctx_ && !ssl_) {
        say(fd, "220 2.0.0 Ready to start TLS\r\n");
        ssl_ = SSL_new(ctx_);
        SSL_set_fd(ssl_, fd);
        buffer.clear();
        if (SSL_accept(ssl_) != 1) break;
      } else if (verb == "DATA") {
        say(fd, "354 End data with <CR><LF>.<CR><LF>\r\n");
        std::string data;
        while (readline(fd, buffer, line) && line != ".") data += line + "\r\n";
        message_ = data;
        say(fd, refuse_.step == "." ? refuse_.reply + "\r\n" : std::string("250 2.0.0 Ok: queued as 42\r\n"));
      } else if (verb == "QUIT") {
        say(fd, "221 2.0.0 Bye\r\n");
        break;
      } else if (verb == "MAIL" || verb == "RCPT") {
        say(fd, "250 2.1.0 Ok\r\n");
      } else if (verb == "AUTH") {
        if (line == "AUTH PLAIN") {
          say(fd, "334 \r\n");
          if (!readline(fd, buffer, line)) break;
          commands_.push_back(line);
          if (ssl_) encrypted_.push_back(line);
        }
        say(fd, acceptlogin_ ? std::string("235 2.7.0 Authentication successful\r\n") : refusal_ + "\r\n");
      } else {
        say(fd, "250 Ok\r\n");
      }
    }
    if (ssl_) {
      SSL_shutdown(ssl_);
      SSL_free(ssl_);
      ssl_ = nullptr;
    }
    ::close(fd);
    done_ = true;
  }

  bool offerauth_;
  bool acceptlogin_;
  std::string refusal_;
  Refusal refuse_;
  SSL_CTX* ctx_ = nullptr;
  SSL* ssl_ = nullptr;
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> done_{false};
  bool accepted_ = false;
  std::vector<std::string> commands_;
  std::vector<std::string> encrypted_;
  std::string message_;
};

}  // namespace brevanth::test
