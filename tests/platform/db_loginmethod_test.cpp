// A link without TLS never gives the server the password: it answers every
// greeting with mysql_native_password, and a server that then asks for the
// password in clear text, encrypted with a key of its own choosing, or for
// MySQL 3.23's weak scramble, is refused without an answer by both
// connection components, in words that name the method and the server.
#include <gtest/gtest.h>
#include <mysql.h>
#include <openssl/evp.h>

#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/db/dbx.h"
#include "platform/db/zeos.h"
#include "platform/visibleline.h"
#include "tests/platform/loginmethodlistener.h"
#include "tests/support/privateserver.h"

namespace brevanth {
namespace {

using test::LoginMethodListener;

// The client library's type number of a login method's plugin (its
// client_plugin.h, which names it, does not compile on its own here).
constexpr int kLoginPlugin = 2;

constexpr const char* kPassword = "Pam-Secret-64";

// A closed connection of either component to `user` at 127.0.0.1:`port`.
std::unique_ptr<TCustomConnection> connection(bool zeos, unsigned port, const std::string& user,
                                              const std::string& password) {
  std::unique_ptr<TCustomConnection> con;
  if (zeos) {
    auto z = std::make_unique<TZConnection>();
    z->HostName = "127.0.0.1";
    z->Port = static_cast<int>(port);
    z->Database = "lab";
    z->User = user;
    z->Password = password;
    con = std::move(z);
  } else {
    auto d = std::make_unique<TSQLConnection>();
    d->SetParam("HostName", "127.0.0.1");
    d->SetParam("Port", std::to_string(port));
    d->SetParam("Database", "lab");
    d->SetParam("User_Name", user);
    d->SetParam("Password", password);
    con = std::move(d);
  }
  con->ConnectTimeout = 5;
  con->ReadTimeout = 5;
  return con;
}

std::string sha1(const std::string& data) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned size = 0;
  EXPECT_EQ(EVP_Digest(data.data(), data.size(), out, &size, EVP_sha1(), nullptr), 1);
  return std::string(reinterpret_cast<const char*>(out), size);
}

// What mysql_native_password answers to `salt`.
std::string nativescramble(const std::string& password, const std::string& salt) {
  const std::string once = sha1(password);
  std::string out = sha1(salt + sha1(once));
  for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<char>(out[i] ^ once[i]);
  return out;
}

struct MethodCase {
  std::string how;
  std::string greeting;              // the method the greeting names
  std::vector<std::string> replies;  // the server's answers to the client's packets
  std::string named;                 // the method the refusal names; empty: none
  bool givespassword;                // a method that would give the server the password
};

TEST(DbLoginMethod, AServerThatWouldBeGivenThePasswordIsRefusedBeforeItIsSent) {
  const std::string scramble = std::string("abcdefghijklmnopqrst") + '\0';
  const auto to = &LoginMethodListener::switchrequest;
  const std::vector<MethodCase> cases = {
      {"switch to clear text", "mysql_native_password", {to("mysql_clear_password", "")}, "mysql_clear_password", true},
      {"switch to dialog", "mysql_native_password", {to("dialog", "\x04Password: ")}, "dialog", true},
      // The answer to the greeting is a native one, so the server must switch.
      {"greeting with clear text", "mysql_clear_password", {to("mysql_clear_password", "")}, "mysql_clear_password",
       true},
      {"greeting with dialog", "dialog", {to("dialog", "\x04Password: ")}, "dialog", true},
      {"switch to sha256", "mysql_native_password", {to("sha256_password", scramble)}, "sha256_password", true},
      {"switch to caching sha2",
       "mysql_native_password",
       {to("caching_sha2_password", scramble)},
       "caching_sha2_password",
       true},
      // MySQL 8's greeting, then an account on its default method, whose
      // full authentication asks for the password ("\x01\x04").
      {"MySQL 8, caching sha2's full authentication",
       "caching_sha2_password",
       {to("caching_sha2_password", scramble), std::string("\x01\x04")},
       "caching_sha2_password",
       true},
      {"MySQL 8, clear text", "caching_sha2_password", {to("mysql_clear_password", "")}, "mysql_clear_password", true},
      {"MySQL 8, sha256 with no key", "caching_sha2_password", {to("sha256_password", scramble)}, "sha256_password",
       true},
      {"switch to the old method",
       "mysql_native_password",
       {to("mysql_old_password", std::string("abcdefgh") + '\0')},
       "mysql_old_password",
       false},
      // What a server from before methods had names sends for the old one.
      {"the old short-scramble request", "mysql_native_password", {std::string("\xfe")}, "mysql_old_password", false},
      {"a method it does not know", "mysql_native_password", {to("foo_password", "")}, "foo_password", false},
      // A name that is no method's name is not repeated.
      {"a name with escapes", "mysql_native_password", {to("x\x1b]0;title\x07", "")}, "", false},
  };
  for (const MethodCase& c : cases) {
    for (const bool zeos : {false, true}) {
      SCOPED_TRACE(c.how + (zeos ? " (ZeosLib)" : " (DBX)"));
      LoginMethodListener listener(c.greeting, c.replies);
      std::unique_ptr<TCustomConnection> con = connection(zeos, listener.port(), "labuser", kPassword);
      try {
        con->Open();
        ADD_FAILURE() << "logged in to the listener";
      } catch (const EDatabaseError& e) {
        const std::string what = e.what();
        EXPECT_EQ(e.ErrorCode(), 5010) << what;
        const std::string server = "The database server at 127.0.0.1:" + std::to_string(listener.port());
        if (c.named.empty()) {
          EXPECT_EQ(what.rfind(server + " asked for a login method that would give it the password on this "
                                        "unencrypted link or one other than the program's: ",
                               0),
                    0u)
              << what;
          EXPECT_EQ(what.find_first_of("\x1b\x07"), std::string::npos) << what;
        } else {
          EXPECT_EQ(what.rfind(server + " asked for the login method " + c.named + ", ", 0), 0u) << what;
        }
        if (c.givespassword) {
          EXPECT_NE(what.find("unencrypted link"), std::string::npos) << what;
        }
        EXPECT_NE(what.find("the password was not sent"), std::string::npos) << what;
      }
      EXPECT_FALSE(con->Connected());
      EXPECT_GE(listener.connections(), 1);
      const std::string received = listener.received();
      EXPECT_EQ(received.find(kPassword), std::string::npos) << received;
      // Each connection sent its first answer, a native one that names the
      // account, and did not answer the switch.
      const std::vector<std::string> packets = listener.packets();
      EXPECT_EQ(packets.size(), static_cast<size_t>(listener.connections()));
      for (const std::string& p : packets) {
        EXPECT_NE(p.find("labuser"), std::string::npos);
        EXPECT_NE(p.find(std::string("mysql_native_password") + '\0'), std::string::npos);
      }
    }
  }
}

// A greeting cut short, or shorter than its header says, reads to the
// client library as one of a server older than MySQL 4.1, whose method it
// refuses: the refusal says what is wrong with the greeting, not that a
// method was asked for. A whole greeting of such a server names the method.
TEST(DbLoginMethod, AMalformedGreetingIsSaidAsSuch) {
  const std::string whole = LoginMethodListener::greetingpayload("mysql_native_password");
  const size_t versionend = whole.find('\0');
  const auto packet = [](const std::string& payload) { return LoginMethodListener::packet(0, payload); };
  // A greeting of MySQL 4.0: the fixed fields, with capabilities that lack
  // the 4.1 protocol.
  const std::string old = whole.substr(0, versionend + 14) + std::string("\x0c\x00", 2);
  struct Case {
    std::string how;
    std::string bytes;  // what the server sends
    std::string said;   // after "The greeting of the database server at HOST:PORT is malformed: "; or the refusal
  };
  const std::vector<Case> cases = {
      {"the protocol's number alone", packet(whole.substr(0, 1)), "it ends inside the server's version"},
      {"cut inside the version", packet(whole.substr(0, 8)), "it ends inside the server's version"},
      {"cut after the version", packet(whole.substr(0, versionend + 1)),
       "it ends 0 bytes after the server's version, where the connection's number, the scramble and the capabilities "
       "take 15"},
      {"cut inside the scramble", packet(whole.substr(0, versionend + 9)),
       "it ends 8 bytes after the server's version, where the connection's number, the scramble and the capabilities "
       "take 15"},
      // The header gives fewer bytes than the greeting has.
      {"a length too short", packet(whole.substr(0, versionend + 3)).substr(0, 4) + whole,
       "it ends 2 bytes after the server's version, where the connection's number, the scramble and the capabilities "
       "take 15"},
      {"a server older than MySQL 4.1", packet(old), ""},
  };
  for (const Case& c : cases) {
    for (const bool zeos : {false, true}) {
      SCOPED_TRACE(c.how + (zeos ? " (ZeosLib)" : " (DBX)"));
      LoginMethodListener listener(LoginMethodListener::RawGreeting{c.bytes});
      std::unique_ptr<TCustomConnection> con = connection(zeos, listener.port(), "labuser", kPassword);
      try {
        con->Open();
        ADD_FAILURE() << "logged in to the listener";
      } catch (const EDatabaseError& e) {
        const std::string what = e.what();
        const std::string server = "127.0.0.1:" + std::to_string(listener.port());
        EXPECT_EQ(e.ErrorCode(), 5010) << what;
        if (c.said.empty()) {
          EXPECT_EQ(what.rfind("The database server at " + server + " asked for the login method mysql_old_password, ",
                               0),
                    0u)
              << what;
        } else {
          EXPECT_EQ(what, "The greeting of the database server at " + server + " is malformed: " + c.said +
                              ": refused, the password was not sent");
        }
      }
      EXPECT_FALSE(con->Connected());
      EXPECT_EQ(listener.received().find(kPassword), std::string::npos);
    }
  }
}

// A program that is no database server (a mail or SSH server, a web server,
// anything) at the server's address: its first bytes, read as a greeting's
// header, announce megabytes that never come. The login ends at once, on
// the one connection, saying what answered and showing its first bytes;
// nothing is sent to it. The connect time-out is longer than the listener
// waits, so a login that waited for the megabytes would be ended by the
// listener instead of ending it.
TEST(DbLoginMethod, AProgramThatIsNoDatabaseServerIsSaidAsSuchAtOnce) {
  struct Case {
    std::string how;
    std::string bytes;  // what the program sends first
    std::string shown;  // how the message shows them, with the header's length
  };
  const std::string page =
      "HTTP/1.1 400 Bad Request\r\nServer: nginx\r\nContent-Type: text/html\r\nContent-Length: 150\r\n\r\n<html>";
  const std::vector<Case> cases = {
      {"an SSH server", "SSH-2.0-OpenSSH_9.2p1\r\n",
       R"(its first bytes, "SSH-2.0-OpenSSH_9.2p1\r\n", read as a greeting's header, announce 4739923 bytes)"},
      {"a mail server", "220 mail.example ESMTP\r\n",
       R"(its first bytes, "220 mail.example ESMTP\r\n", read as a greeting's header, announce 3158578 bytes)"},
      // More than the message shows.
      {"a web server", page,
       R"(its first 64 bytes, "HTTP/1.1 400 Bad Request\r\nServer: nginx\r\nContent-Type: text/html" and more, )"
       R"(read as a greeting's header, announce 5526600 bytes)"},
      {"bytes of no text", std::string("\x9c\x3f\xe1\x07\x00\x1b[2J\xff", 10),
       R"(its first bytes, "\x9C?\xE1\x07\x00\x1B[2J\xFF", read as a greeting's header, announce 14761884 bytes)"},
      // A header that is a first packet's in all but its length: the client
      // library would wait for the rest.
      {"a first packet of 64 KiB", std::string("\x00\x00\x01\x00\x0a", 5),
       R"(its first bytes, "\x00\x00\x01\x00\n", read as a greeting's header, announce 65536 bytes)"},
  };
  for (const Case& c : cases) {
    for (const bool zeos : {false, true}) {
      SCOPED_TRACE(c.how + (zeos ? " (ZeosLib)" : " (DBX)"));
      LoginMethodListener listener(LoginMethodListener::RawGreeting{c.bytes});
      std::unique_ptr<TCustomConnection> con = connection(zeos, listener.port(), "labuser", kPassword);
      con->ConnectTimeout = 60;
      con->ReadTimeout = 60;
      try {
        con->Open();
        ADD_FAILURE() << "logged in to the listener";
      } catch (const EDatabaseError& e) {
        // The code of a malformed greeting, which no wait mends.
        EXPECT_EQ(e.ErrorCode(), 5010) << e.what();
        EXPECT_EQ(std::string(e.what()), "The program at 127.0.0.1:" + std::to_string(listener.port()) +
                                             " is no database server: " + c.shown +
                                             ", where a greeting takes a few hundred: refused, the password was "
                                             "not sent");
      }
      EXPECT_FALSE(con->Connected());
      listener.finish();
      EXPECT_EQ(listener.connections(), 1);
      EXPECT_EQ(listener.hangups(), 1);
      EXPECT_EQ(listener.received(), "");
    }
  }
}

// A server that asks for caching_sha2_password is told what its release
// has for the program's account: MySQL 8.0 to 8.3 mysql_native_password,
// MySQL 8.4 that method once it is switched on, MySQL 9 none (the program
// cannot log in there). MariaDB's versions, also those past 9, are no
// MySQL releases.
TEST(DbLoginMethod, ACachingSha2RefusalAdvisesWhatTheServersReleaseHas) {
  const std::string eight = "MySQL 8's default: give the program's account mysql_native_password";
  const std::string eightfour =
      "MySQL 8.4's default: start the server with --mysql-native-password=ON and give the program's account "
      "mysql_native_password";
  const std::string nine =
      "MySQL 9's default, and MySQL 9 has no mysql_native_password: the program cannot log in to this server on a "
      "link without TLS; it logs in to MariaDB, or to MySQL 8 with an account on mysql_native_password";
  struct Case {
    std::string version;  // in the greeting
    std::string advice;   // in the refusal's parentheses
  };
  const std::vector<Case> cases = {
      {"8.0.36", eight},
      {"8.3.0", eight},
      {"8.4.3", eightfour},
      {"9.1.0", nine},
      {"9.0.1-commercial", nine},
      {"5.5.5-10.11.6-MariaDB", eight},
      {"11.4.2-MariaDB-log", eight},
  };
  const std::string scramble = std::string("abcdefghijklmnopqrst") + '\0';
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    LoginMethodListener listener(
        "caching_sha2_password",
        std::vector<std::string>{LoginMethodListener::switchrequest("caching_sha2_password", scramble)}, c.version);
    std::unique_ptr<TCustomConnection> con = connection(false, listener.port(), "labuser", kPassword);
    try {
      con->Open();
      ADD_FAILURE() << "logged in to the listener";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.ErrorCode(), 5010) << e.what();
      const std::string what = e.what();
      EXPECT_EQ(what.rfind("The database server at 127.0.0.1:" + std::to_string(listener.port()) +
                               " asked for the login method caching_sha2_password, which can give it the password "
                               "on this unencrypted link, under a key the server itself sends (" +
                               c.advice + "): refused, the password was not sent",
                           0),
                0u)
          << what;
    }
    EXPECT_EQ(listener.received().find(kPassword), std::string::npos);
  }
}

// Logins on many threads at once, the process's first: each reads its own
// server's switch, and none sees another's, whichever registers the trace.
TEST(DbLoginMethod, ManyFirstLoginsAtOnceEachNameTheirOwnMethod) {
  const std::vector<std::string> methods = {"mysql_clear_password", "dialog", "sha256_password",
                                            "caching_sha2_password", "foo_password", "bar_password"};
  constexpr size_t kThreads = 12;
  std::vector<std::unique_ptr<LoginMethodListener>> listeners;
  for (size_t i = 0; i < kThreads; ++i)
    listeners.push_back(
        std::make_unique<LoginMethodListener>("mysql_native_password", methods[i % methods.size()], "data"));
  std::vector<std::string> said(kThreads);
  std::latch ready(kThreads);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      std::unique_ptr<TCustomConnection> con =
          connection(i % 2 == 1, static_cast<unsigned>(listeners[i]->port()), "labuser", kPassword);
      ready.arrive_and_wait();
      try {
        con->Open();
        said[i] = "logged in";
      } catch (const EDatabaseError& e) {
        said[i] = e.what();
      }
    });
  }
  for (std::thread& t : threads) t.join();
  for (size_t i = 0; i < kThreads; ++i) {
    EXPECT_EQ(said[i].rfind("The database server at 127.0.0.1:" + std::to_string(listeners[i]->port()) +
                                " asked for the login method " + methods[i % methods.size()] + ", ",
                            0),
              0u)
        << said[i];
    EXPECT_EQ(listeners[i]->received().find(kPassword), std::string::npos);
  }
}

// A MySQL 8 server names its default method in its greeting, before it
// knows the account, and switches an account on mysql_native_password to it
// after the client's first answer: that account logs in, and the first
// answer carries the user name and no scramble.
TEST(DbLoginMethod, ANativeAccountLogsInWhereTheGreetingNamesAnotherMethod) {
  const std::string salt = "0123456789ABCDEFGHIJ";
  for (const std::string greeting : {"caching_sha2_password", "sha256_password"}) {
    for (const bool zeos : {false, true}) {
      SCOPED_TRACE(greeting + (zeos ? " (ZeosLib)" : " (DBX)"));
      LoginMethodListener listener(
          greeting, {LoginMethodListener::switchrequest("mysql_native_password", salt + '\0'), LoginMethodListener::ok()});
      std::unique_ptr<TCustomConnection> con = connection(zeos, listener.port(), "labuser", kPassword);
      try {
        con->Open();
      } catch (const EDatabaseError& e) {
        ADD_FAILURE() << e.what();
      }
      EXPECT_TRUE(con->Connected());
      con->Close();
      const std::vector<std::string> packets = listener.packets();
      ASSERT_GE(packets.size(), 2u);
      // The user, an empty answer, the database, the method.
      const std::string first = std::string("labuser") + '\0' + '\0' + "lab" + '\0' + "mysql_native_password" + '\0';
      EXPECT_NE(packets[0].find(first), std::string::npos);
      EXPECT_EQ(packets[1], nativescramble(kPassword, salt));
      EXPECT_EQ(listener.received().find(kPassword), std::string::npos);
    }
  }
}

// A method of the program's whose plugin the client library here lacks
// (gssapi without its package, parsec on an older library) is said as
// that, with the method, the server and the library's reason, under the
// library's code for it, which no wait mends: the library's own code would
// read as a lost link, tried again and said to be a time-out.
TEST(DbLoginMethod, AMethodTheClientLibraryCannotLoadIsSaidAsSuch) {
  std::vector<std::string> lacking;
  for (const char* method : {"auth_gssapi_client", "parsec"}) {
    MYSQL* probe = mysql_init(nullptr);
    ASSERT_NE(probe, nullptr);
    if (!mysql_client_find_plugin(probe, method, kLoginPlugin)) lacking.push_back(method);
    mysql_close(probe);
  }
  if (lacking.empty()) GTEST_SKIP() << "the client library here loads every method of the program's";
  const std::string salt = std::string("0123456789ABCDEFGHIJ") + '\0';
  for (const std::string& method : lacking) {
    // What the server says to the library's empty answers after the switch.
    for (const std::string& then :
         {LoginMethodListener::error(1045, "Access denied for user 'labuser'@'localhost'"), LoginMethodListener::ok()}) {
      for (const bool zeos : {false, true}) {
        SCOPED_TRACE(method + (then[0] == '\0' ? ", then OK" : ", then denied") + (zeos ? " (ZeosLib)" : " (DBX)"));
        LoginMethodListener listener("mysql_native_password",
                                     {LoginMethodListener::switchrequest(method, salt), then, then});
        std::unique_ptr<TCustomConnection> con = connection(zeos, listener.port(), "labuser", kPassword);
        try {
          con->Open();
          ADD_FAILURE() << "logged in to the listener";
        } catch (const EDatabaseError& e) {
          const std::string what = e.what();
          EXPECT_EQ(e.ErrorCode(), 2059) << what;
          EXPECT_EQ(what.rfind("The database server at 127.0.0.1:" + std::to_string(listener.port()) +
                                   " asked for the login method " + method +
                                   ", which the client library here cannot load (",
                               0),
                    0u)
              << what;
          EXPECT_NE(what.find(method), what.rfind(method)) << what;  // the library's reason names it too
          EXPECT_EQ(what.find("time-out"), std::string::npos) << what;
        }
        EXPECT_FALSE(con->Connected());
        EXPECT_EQ(listener.received().find(kPassword), std::string::npos);
      }
    }
  }
}

// The same on a real server: an account on MySQL 3.23's method (which a
// server takes with secure_auth off) is refused, the method named.
TEST(DbLoginMethod, ARealServerThatSwitchesToTheOldMethodIsRefused) {
  test::PrivateServer server;
  server.exec("CREATE DATABASE lab; SET GLOBAL secure_auth = 0; SET SESSION old_passwords = 1; "
              "CREATE USER 'oldpw'@'%' IDENTIFIED BY 'old-secret'; GRANT SELECT ON lab.* TO 'oldpw'@'%'");
  ASSERT_EQ(server.cell("SELECT plugin FROM mysql.user WHERE user = 'oldpw'"), "mysql_old_password");
  for (const bool zeos : {false, true}) {
    SCOPED_TRACE(zeos ? "ZeosLib" : "DBX");
    std::unique_ptr<TCustomConnection> con = connection(zeos, server.address().port, "oldpw", "old-secret");
    try {
      con->Open();
      ADD_FAILURE() << "logged in with the old method";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.ErrorCode(), 5010) << e.what();
      EXPECT_EQ(std::string(e.what()).rfind("The database server at 127.0.0.1:" +
                                                std::to_string(server.address().port) +
                                                " asked for the login method mysql_old_password, ",
                                            0),
                0u)
          << e.what();
    }
    EXPECT_FALSE(con->Connected());
  }
}

// Whoever answers at the server's address writes its refusal as it likes:
// line breaks and terminal escapes in it reach the caller written visibly,
// one line of printable characters, through both connection components.
TEST(DbLoginMethod, AServersMessageComesAsOneVisibleLine) {
  const std::string forged = "Access denied\r\n07/12/2021 08:15:00 Saved: /srv/out/2112070815.orvik\x1B]0;owned\x07";
  LoginMethodListener listener("mysql_native_password",
                               std::vector<std::string>{LoginMethodListener::error(1045, forged)});
  for (const bool zeos : {false, true}) {
    SCOPED_TRACE(zeos ? "ZeosLib" : "DBX");
    std::unique_ptr<TCustomConnection> con = connection(zeos, listener.port(), "labuser", kPassword);
    try {
      con->Open();
      ADD_FAILURE() << "logged in to the listener";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.ErrorCode(), 1045) << e.what();
      EXPECT_NE(std::string(e.what()).find(
                    "Access denied\\r\\n07/12/2021 08:15:00 Saved: /srv/out/2112070815.orvik\\x1B]0;owned\\x07"),
                std::string::npos)
          << e.what();
      EXPECT_TRUE(IsVisibleLine(e.what())) << e.what();
    }
  }
}

}  // namespace
}  // namespace brevanth
