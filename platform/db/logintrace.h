// What the server sent while a link logged in.
//
// The client library's own words for a refused login method name a stale
// buffer once the server has switched methods, so a link reads the switch
// itself. A trace keeps the reads of the one link it watches, on the thread
// that logs in, while it lives; logins on other threads, at the same time
// or not, keep their own. Internal to platform/db.
#pragma once

#include <mysql.h>

#include <string>

namespace brevanth::dbdetail {

class LoginTrace {
 public:
  // Watches `link` from here to the end of the login; `link` must outlive it.
  explicit LoginTrace(MYSQL* link);
  ~LoginTrace();
  LoginTrace(const LoginTrace&) = delete;
  LoginTrace& operator=(const LoginTrace&) = delete;

  // The method the server's last switch asked for; "" when it sent none (or
  // the trace saw nothing) or named it in more than a method's letters.
  std::string SwitchedTo() const;
  // What is wrong with the server's greeting, the first packet of the
  // login: "" when nothing is, or the trace saw none. The client library
  // reads a greeting cut short before the server's capabilities as one of
  // a server older than MySQL 4.1, which asks for MySQL 3.23's method.
  std::string GreetingFault() const;
  // Whether the greeting is a whole one of a server older than MySQL 4.1,
  // which logs in with MySQL 3.23's method only.
  bool GreetingIsOld() const;
  // What shows that the program that answered is no database server: its
  // first bytes, read as a packet's header, announce more than any greeting
  // holds (a text banner's first letters read as megabytes); "" when they do
  // not, or the trace saw too few. Such a link is cut as soon as the header
  // is read, so the login ends at once instead of waiting out the time-out
  // for bytes that never come.
  std::string NoServer() const;
  // The server's version as its greeting gives it ("8.0.36",
  // "5.5.5-10.11.6-MariaDB"); "" when the trace saw no whole greeting.
  std::string ServerVersion() const;

  // The client library's read hook calls this for every read of any link.
  void Read(MYSQL* mysql, const unsigned char* buffer, size_t length) noexcept;
  // The trace of the calling thread's login; null outside one.
  static LoginTrace* Current() noexcept;

 private:
  MYSQL* link_;
  LoginTrace* outer_;
  std::string read_;
  bool whole_ = true;  // every read of the link was kept
  bool cut_ = false;   // the link was cut on the first packet's header
};

}  // namespace brevanth::dbdetail
