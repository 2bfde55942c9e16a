/*
 * Checks that installation makes runbackgroundaction the hook and that two process calls empty a
 * queue of two actions; the previous hook, which is global, is saved first and put back last.
 */
#include "exchange/edibackground.h"

#include <gtest/gtest.h>

#include "foundation/actionqueue.h"

namespace brevanth {
namespace {

TEST(EdiBackground, InstalledHandlerTakesActionsAndChangesNothing) {
  const backgroundactionhook saved = getbackgroundactionhook();
  installbackgroundaction();
  EXPECT_EQ(getbackgroundactionhook(), &runbackgroundaction);
  TBackgroundobj queue;
  queue.addaction('A', "order 1");
  queue.addaction('D', "order 2");
  queue.process("work.tmp");
  queue.process("work.tmp");
  EXPECT_FALSE(queue.itemstoprocess());
  EXPECT_EQ(queue.currentaction, 'D');
  EXPECT_FALSE(queue.busy);
  setbackgroundactionhook(saved);
}

}  // namespace
}  // namespace brevanth
