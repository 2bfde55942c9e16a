/*
 * Checks how a session comes by its CSV options and how the customer reference flag is kept in the
 * features text. The session factory outlives a single session, so the first test clears it before
 * and after. sessioncsvformat returns a reference to options the session holds, which is why a
 * changed value is seen on the next call.
 */
#include "exchange/sessionexchangeobjs.h"

#include <gtest/gtest.h>

#include "orderrules/session/qvrdatadefn.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

TEST(SessionExchange, InstalledFactoryGivesEverySessionItsCsvOptions) {
  test::TempDir files;
  setsessionexchangefactory(nullptr);
  tQVRDatadefn before(files.path().string());
  EXPECT_EQ(before.exchangeobjs, nullptr);
  // A session made before the factory gets its objects on first use.
  EXPECT_EQ(sessioncsvformat(before).radiipoints, 36);
  EXPECT_NE(before.exchangeobjs, nullptr);

  installsessionexchange();
  tQVRDatadefn after(files.path().string());
  ASSERT_NE(dynamic_cast<texchangeobjs*>(after.exchangeobjs.get()), nullptr);
  tcsvformatdefn& csv = sessioncsvformat(after);
  EXPECT_FALSE(csv.ordno2required || csv.drophtdirection || csv.includecomments || csv.includeopticaldia ||
               csv.stopatuv);
  EXPECT_EQ(csv.features, "");
  csv.radiipoints = 90;
  EXPECT_EQ(sessioncsvformat(after).radiipoints, 90);
  setsessionexchangefactory(nullptr);
}

TEST(SessionExchange, CustomerInReferenceIsTheLetterU) {
  tcsvformatdefn csv;
  csv.features = "AB";
  EXPECT_FALSE(csv.getcustomerreference());
  csv.setcustomerreference(true);
  EXPECT_EQ(csv.features, "ABU");
  csv.setcustomerreference(true);
  EXPECT_EQ(csv.features, "ABU");
  csv.features = "UxU";
  EXPECT_TRUE(csv.getcustomerreference());
  // Clearing takes out only the first U, so UxU becomes xU.
  csv.setcustomerreference(false);
  EXPECT_EQ(csv.features, "xU");
}

}  // namespace
}  // namespace brevanth
