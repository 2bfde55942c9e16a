#include <gtest/gtest.h>

#include "platform/db/dberror.h"
#include "platform/db/dbx.h"
#include "platform/db/zeos.h"

namespace brevanth {
namespace {

// A connection nobody configured must not fall back to the local server and
// the current user: with no host it refuses before any login is tried.
TEST(DbUnconfigured, ConnectionWithoutAHostRefusesToLogIn) {
  TZConnection zeos;
  zeos.User = "root";
  try {
    zeos.Connect();
    FAIL() << "an unconfigured connection logged in";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("host name is empty"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(zeos.Connected());

  TSQLConnection dbx;
  EXPECT_THROW(dbx.Open(), EDatabaseError);
  EXPECT_FALSE(dbx.Connected());
}

}  // namespace
}  // namespace brevanth
