// A link without TLS never gives the server the password: a server that
// asks for it in clear text, or encrypted with a key of its own choosing, is
// refused before anything is sent, by both connection components.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/db/dbx.h"
#include "platform/db/zeos.h"
#include "platform/visibleline.h"
#include "tests/platform/loginmethodlistener.h"

namespace brevanth {
namespace {

constexpr const char* kPassword = "Pam-Secret-64";

// A connection of either component to the listener at `port`, as the
// account "labuser" with kPassword.
std::unique_ptr<TCustomConnection> connectionto(int port, bool zeos) {
  std::unique_ptr<TCustomConnection> con;
  if (zeos) {
    auto z = std::make_unique<TZConnection>();
    z->HostName = "127.0.0.1";
    z->Port = port;
    z->Database = "lab";
    z->User = "labuser";
    z->Password = kPassword;
    con = std::move(z);
  } else {
    auto d = std::make_unique<TSQLConnection>();
    d->SetParam("HostName", "127.0.0.1");
    d->SetParam("Port", std::to_string(port));
    d->SetParam("Database", "lab");
    d->SetParam("User_Name", "labuser");
    d->SetParam("Password", kPassword);
    con = std::move(d);
  }
  con->ConnectTimeout = 5;
  con->ReadTimeout = 5;
  return con;
}

struct MethodCase {
  std::string how;
  std::string greeting;  // the method the greeting names
  std::string switchto;  // the method the server then asks for; empty: none
  std::string data;      // what it sends with the switch
};

TEST(DbLoginMethod, AServerThatWouldBeGivenThePasswordIsRefusedBeforeItIsSent) {
  const std::string scramble = std::string("abcdefghijklmnopqrst") + '\0';
  const std::vector<MethodCase> cases = {
      {"switch to clear text", "mysql_native_password", "mysql_clear_password", ""},
      {"switch to dialog", "mysql_native_password", "dialog", "\x04Password: "},
      {"greeting with clear text", "mysql_clear_password", "", ""},
      {"greeting with dialog", "dialog", "", ""},
      {"switch to sha256", "mysql_native_password", "sha256_password", scramble},
      {"switch to caching sha2", "mysql_native_password", "caching_sha2_password", scramble},
  };
  for (const MethodCase& c : cases) {
    for (const bool zeos : {false, true}) {
      SCOPED_TRACE(c.how + (zeos ? " (ZeosLib)" : " (DBX)"));
      test::LoginMethodListener listener(c.greeting, c.switchto, c.data);
      std::unique_ptr<TCustomConnection> con = connectionto(listener.port(), zeos);
      try {
        con->Open();
        ADD_FAILURE() << "logged in to the listener";
      } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.ErrorCode(), 5010) << e.what();
        EXPECT_NE(std::string(e.what()).find("unencrypted link"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("the password was not sent"), std::string::npos) << e.what();
      }
      EXPECT_FALSE(con->Connected());
      EXPECT_GE(listener.connections(), 1);
      const std::string received = listener.received();
      EXPECT_EQ(received.find(kPassword), std::string::npos) << received;
      // The client did answer a switch: its first reply names the account.
      if (!c.switchto.empty()) {
        EXPECT_NE(received.find("labuser"), std::string::npos);
      }
    }
  }
}

// Whoever answers at the server's address writes its refusal as it likes:
// line breaks and terminal escapes in it reach the caller written visibly,
// one line of printable characters, through both connection components.
TEST(DbLoginMethod, AServersMessageComesAsOneVisibleLine) {
  const std::string forged = "Access denied\r\n07/12/2021 08:15:00 Saved: /srv/out/2112070815.orvik\x1B]0;owned\x07";
  test::LoginMethodListener listener("mysql_native_password", test::LoginMethodListener::Refusal{1045, forged});
  for (const bool zeos : {false, true}) {
    SCOPED_TRACE(zeos ? "ZeosLib" : "DBX");
    std::unique_ptr<TCustomConnection> con = connectionto(listener.port(), zeos);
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
