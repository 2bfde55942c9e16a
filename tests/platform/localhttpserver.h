// A tiny HTTP or HTTPS server on 127.0.0.1 for the web tests: each path
// answers with a canned raw reply (status line, headers and body as
// written), optionally after a pause or with its body dripped; a
// handler may answer the rest from what was asked. It records the requests
// it received, bodies included. With a certificate it speaks TLS only.
// Nothing outside the machine is ever contacted.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/ssl.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/testcertificate.h"

namespace brevanth::test {

class LocalHttpServer {
 public:
  struct Reply {
    std::string raw;
    int delayms = 0;  // a pause before the reply; kSilent: none until the client hangs up
    int dripms = 0;   // a pause before each byte of the body: never silent, yet slow
  };
  static constexpr int kSilent = -1;
  struct Request {
    std::string head;  // request line and headers
    std::string body;
    std::string method;
    std::string target;
    // The value of the first header of that name (ASCII case ignored).
    std::string header(const std::string& name) const {
      size_t pos = head.find("\r\n");
      while (pos != std::string::npos && pos + 2 < head.size()) {
        const size_t end = head.find("\r\n", pos + 2);
        const std::string line = head.substr(pos + 2, end == std::string::npos ? std::string::npos : end - pos - 2);
        const size_t colon = line.find(':');
        if (colon == name.size() && strncasecmp(line.c_str(), name.c_str(), colon) == 0) {
          size_t v = colon + 1;
          while (v < line.size() && line[v] == ' ') ++v;
          return line.substr(v);
        }
        pos = end;
      }
      return "";
    }
  };
  using Handler = std::function<Reply(const Request&)>;

  LocalHttpServer() { start(); }
  // An HTTPS server presenting `certificate`.
  explicit LocalHttpServer(const TestCertificate& certificate) {
    ctx_ = SSL_CTX_new(TLS_server_method());
    if (!ctx_ || SSL_CTX_use_certificate(ctx_, certificate.cert) != 1 ||
        SSL_CTX_use_PrivateKey(ctx_, certificate.key) != 1)
      throw std::runtime_error("cannot set up the local HTTPS server");
    start();
  }

  ~LocalHttpServer() {
    stop_ = true;
    thread_.join();
    ::close(fd_);
    if (ctx_) SSL_CTX_free(ctx_);
  }

  int port() const { return port_; }
  std::string url(const std::string& path) const {
    return std::string(ctx_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
  }

  // The reply for every request whose target ends with `path`.
  void on(const std::string& path, Reply reply) {
    std::lock_guard<std::mutex> lock(mu_);
    routes_[path] = std::move(reply);
  }
  // Answers the requests no path matches (404 without a handler).
  void handle(Handler handler) {
    std::lock_guard<std::mutex> lock(mu_);
    handler_ = std::move(handler);
  }

  // A complete 200 reply with a content length.
  static std::string ok(const std::string& body, const std::string& contenttype = "") {
    return "HTTP/1.1 200 OK\r\n" + (contenttype.empty() ? "" : "Content-Type: " + contenttype + "\r\n") +
           "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  }
  static std::string status(int code, const std::string& reason, const std::string& body,
                            const std::string& contenttype = "text/plain") {
    return "HTTP/1.1 " + std::to_string(code) + " " + reason + "\r\nContent-Type: " + contenttype +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  }

  // The request heads received.
  std::vector<std::string> requests() const {
    std::lock_guard<std::mutex> lock(mu_);
    std::vector<std::string> heads;
    for (const Request& r : received_) heads.push_back(r.head);
    return heads;
  }
  std::vector<Request> received() const {
    std::lock_guard<std::mutex> lock(mu_);
    return received_;
  }
  // Connections that were accepted, whether or not a request followed
  // (a client refusing the certificate leaves one without a request).
  int connections() const { return connections_; }

 private:
  void start() {
    // A client that hangs up while a TLS reply is written must not end the test.
    std::signal(SIGPIPE, SIG_IGN);
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(fd_, 16) != 0)
      throw std::runtime_error("cannot start the local HTTP server");
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { run(); });
  }

  void run() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) continue;
      ++connections_;
      timeval timeout{2, 0};
      ::setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
      ::setsockopt(c, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
      SSL* ssl = nullptr;
      if (ctx_) {
        ssl = SSL_new(ctx_);
        SSL_set_fd(ssl, c);
        if (SSL_accept(ssl) != 1) {
          SSL_free(ssl);
          ::close(c);
          continue;
        }
      }
      serve(c, ssl);
      if (ssl) {
        SSL_shutdown(ssl);
        SSL_free(ssl);
      }
      ::close(c);
    }
  }

  ssize_t receive(int c, SSL* ssl, char* buf, size_t size) {
    if (ssl) return SSL_read(ssl, buf, static_cast<int>(size));
    pollfd p{c, POLLIN, 0};
    if (::poll(&p, 1, 2000) <= 0) return -1;
    return ::recv(c, buf, size, 0);
  }

  void serve(int c, SSL* ssl) {
    std::string data;
    char buf[4096];
    while (data.find("\r\n\r\n") == std::string::npos) {
      ssize_t n = receive(c, ssl, buf, sizeof buf);
      if (n <= 0) return;
      data.append(buf, static_cast<size_t>(n));
    }
    const size_t headend = data.find("\r\n\r\n");
    Request request;
    request.head = data.substr(0, headend + 4);
    request.body = data.substr(headend + 4);
    const size_t length = static_cast<size_t>(std::atoll(request.header("Content-Length").c_str()));
    while (request.body.size() < length) {
      ssize_t n = receive(c, ssl, buf, sizeof buf);
      if (n <= 0) break;
      request.body.append(buf, static_cast<size_t>(n));
    }
    size_t sp1 = request.head.find(' ');
    size_t sp2 = request.head.find(' ', sp1 + 1);
    if (sp1 != std::string::npos && sp2 != std::string::npos) {
      request.method = request.head.substr(0, sp1);
      request.target = request.head.substr(sp1 + 1, sp2 - sp1 - 1);
    }
    Reply reply{"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n", 0};
    Handler handler;
    bool routed = false;
    {
      std::lock_guard<std::mutex> lock(mu_);
      received_.push_back(request);
      const std::string& target = request.target;
      for (const auto& [path, r] : routes_)
        if (target.size() >= path.size() && target.compare(target.size() - path.size(), path.size(), path) == 0) {
          reply = r;
          routed = true;
        }
      handler = handler_;
    }
    if (!routed && handler) reply = handler(request);
    if (reply.delayms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayms));
    if (reply.delayms == kSilent) {
      // Silence until the client gives up (at most ten seconds), then nothing.
      pollfd p{c, POLLIN, 0};
      ::poll(&p, 1, 10000);
      return;
    }
    // With a drip, the head goes at once and the body a byte at a time.
    const size_t replyhead = reply.raw.find("\r\n\r\n");
    const size_t bodyat = reply.dripms > 0 && replyhead != std::string::npos ? replyhead + 4 : reply.raw.size();
    size_t sent = 0;
    while (sent < reply.raw.size() && !stop_) {
      if (sent >= bodyat) std::this_thread::sleep_for(std::chrono::milliseconds(reply.dripms));
      const size_t left = sent >= bodyat ? 1 : bodyat - sent;
      ssize_t n = ssl ? SSL_write(ssl, reply.raw.data() + sent, static_cast<int>(left))
                      : ::send(c, reply.raw.data() + sent, left, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<size_t>(n);
    }
  }

  int fd_ = -1;
  int port_ = 0;
  SSL_CTX* ctx_ = nullptr;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::thread thread_;
  mutable std::mutex mu_;
  std::map<std::string, Reply> routes_;
  Handler handler_;
  std::vector<Request> received_;
};

}  // namespace brevanth::test
