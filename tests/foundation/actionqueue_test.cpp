/*
 * Checks the queue of background actions, in which a letter and a text are added and process hands
 * one action at a time to an installed hook. The hook here records its arguments in the global
 * calls, which the tests compare with what they queued. One hook serves the whole program, so the
 * fixture saves it before each test and puts it back afterwards.
 */
#include "foundation/actionqueue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/testdb.h"

namespace brevanth {
namespace {

using ::testing::ElementsAre;

struct Call {
  std::string data;
  int code;
  std::string file;
  bool operator==(const Call&) const = default;
};

std::vector<Call> calls;
// When set, the hook calls back into this queue while an action is still running.
TBackgroundobj* reentered = nullptr;

void recordinghook(const std::string& data, int code, const std::string& file) {
  calls.push_back({data, code, file});
  if (reentered) {
    EXPECT_TRUE(reentered->busy);
    // A busy queue reports no next action, even with a second one waiting.
    EXPECT_EQ(reentered->findnextaction(), ' ');
    reentered->process("again");  // must not start a second action
  }
}

class ActionQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    calls.clear();
    reentered = nullptr;
    saved_ = getbackgroundactionhook();
    setbackgroundactionhook(&recordinghook);
  }
  void TearDown() override { setbackgroundactionhook(saved_); }
  backgroundactionhook saved_ = nullptr;
};

TEST_F(ActionQueue, EachLetterReachesTheHookWithItsCode) {
  TBackgroundobj queue;
  EXPECT_EQ(queue.findnextaction(), ' ');
  queue.addaction('A', " job 1 ");
  queue.addaction('D', "job=2");
  queue.addaction('E', "job 3");
  EXPECT_EQ(queue.findnextaction(), 'A');
  while (queue.itemstoprocess()) queue.process("work.tmp");
  // The text arrives trimmed. Only A is given the file name passed to process; D comes with code
  // 10 and, like E, with an empty name.
  EXPECT_THAT(calls, ElementsAre(Call{"job 1", 0, "work.tmp"}, Call{"job=2", 10, ""},
                                 Call{"job 3", 0, ""}));
  EXPECT_EQ(queue.currentaction, 'E');
  EXPECT_FALSE(queue.busy);
}

TEST_F(ActionQueue, UnknownLetterIsDroppedWithoutACall) {
  TBackgroundobj queue;
  queue.addaction('Z', "x");
  queue.addaction('A', "y");
  // One call takes off one entry, known or not, so the A behind it waits for the next call.
  queue.process("f");
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(queue.currentaction, 'Z');
  queue.process("f");
  EXPECT_THAT(calls, ElementsAre(Call{"y", 0, "f"}));
  queue.process("f");  // empty queue: nothing
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(ActionQueue, ProcessInsideTheHookStartsNothing) {
  TBackgroundobj queue;
  reentered = &queue;
  queue.addaction('A', "first");
  queue.addaction('A', "second");
  queue.process("f");
  EXPECT_THAT(calls, ElementsAre(Call{"first", 0, "f"}));
  EXPECT_EQ(queue.actionlist.size(), 1u);
  EXPECT_FALSE(queue.busy);
}

TEST_F(ActionQueue, WithoutAHookActionsAreOnlyTakenOff) {
  setbackgroundactionhook(nullptr);
  TBackgroundobj queue;
  queue.addaction('A', "x");
  queue.process("f");
  EXPECT_FALSE(queue.itemstoprocess());
  EXPECT_TRUE(calls.empty());
}

TEST(BackgroundFiles, CountsFilesMatchingEveryMask) {
  test::TempDir dir;
  for (const char* name : {"a.xfr", "b.XFR", "c.edi", "d.txt"}) dir.write(name, "x");
  TBackgroundobj queue;
  // Masks are divided by semicolons and ignore case: a.xfr, b.XFR and c.edi make 3.
  EXPECT_EQ(queue.howmanyfilestosendbyftp(dir.path().string(), "*.xfr;*.edi"), 3);
  EXPECT_EQ(queue.howmanyfilestosendbyftp(dir.path().string(), "*.pdf"), 0);
}

}  // namespace
}  // namespace brevanth
