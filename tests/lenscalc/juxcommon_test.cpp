/*
 * Checks the shared calculation settings and the state of a batch run. Juxcommondatadefn starts
 * zeroed, init fills in its defaults and creates its helper objects, and done frees them.
 * JuxBatchmodedefn keeps the job, the status text and the time of the last status, from which it
 * judges whether a run has stalled.
 */
#include <gtest/gtest.h>

#include "foundation/folders.h"
#include "lenscalc/engine/calcdefaults.h"
#include "lenscalc/engine/juxcommon.h"
#include "lenscalc/vca/vcamacros.h"
#include "platform/datetime.h"

namespace brevanth {
namespace {

// This holds as long as no test in the same program calls init on the shared object or starts a
// batch on it.
TEST(JuxCommon, ProcessWideInstancesStayZeroed) {
  EXPECT_TRUE(juxcommondata.logfolder.empty());
  EXPECT_EQ(juxcommondata.usemacroobj, nullptr);
  EXPECT_EQ(juxcommondata.MaxBlockPrism, 0);
  EXPECT_FALSE(juxbatchmode.BatchActive);
}

TEST(JuxCommon, InitSetsItsTableAndLeavesTheRest) {
  resetcalcdefaults();
  // Has to be set before init, since init takes its value over. The check on EdgeSupraFrameHigh
  // shows that the same 190 goes there too.
  calcdefaults.StdEdgeSupra = 190;  // copied as it stands at init
  Juxcommondatadefn c;
  c.init();
  EXPECT_EQ(c.logfolder, getfilesfolder() + "logs");
  EXPECT_EQ(c.ShapeIDstr, "Shape");
  EXPECT_EQ(c.BaseMatchwithin, 400);
  EXPECT_TRUE(c.RoundsegRotate);
  EXPECT_TRUE(c.SetOCondatum);
  EXPECT_EQ(c.GlazingAllowanceMetal, 100);
  EXPECT_EQ(c.EdgeSupraFrameStd, 190);
  EXPECT_EQ(c.EdgeSupraFrameHigh, 190);
  EXPECT_EQ(c.EdgeRimlessFrameHigh, 220);
  EXPECT_EQ(c.IOTClickablecode, '0');
  EXPECT_EQ(c.GlassToolMaterialCodes, "GP");
  EXPECT_EQ(c.MaxBlockPrism, 9999);
  EXPECT_EQ(c.JuxMaxSph, 40);
  ASSERT_NE(c.usemacroobj, nullptr);
  // The macro object exists after init but finds nothing yet, and -1 is its answer for no match.
  EXPECT_EQ(c.usemacroobj->findmacro(1498, 'O', 70), -1);
  ASSERT_NE(c.omafieldlist, nullptr);
  EXPECT_TRUE(c.omafieldlist->empty());
  // Fields init does not set stay zero, false or empty.
  EXPECT_FALSE(c.UseVexlan);
  EXPECT_FALSE(c.Toolselconfig.matchtobase);
  EXPECT_FALSE(c.Toolselconfig.forcekeepcyl);
  EXPECT_EQ(c.EdgeThickRimlessFrameStd, 0);
  EXPECT_EQ(c.DefToolBaseRounding, 0);
  EXPECT_TRUE(c.PrescriptorFolder.empty());
  EXPECT_EQ(c.RightDurnevelcalcdata, nullptr);
  // calcdefaults is shared by the whole program, so the changed value is put back for the tests
  // that follow.
  resetcalcdefaults();

  c.done();
  EXPECT_EQ(c.usemacroobj, nullptr);
  EXPECT_EQ(c.Engmarklist, nullptr);
  EXPECT_EQ(c.MaxBlockPrism, 9999);  // done frees, it does not reset
}

TEST(JuxCommon, BatchSeemsStoppedAfterThreeSecondsOrAWarning) {
  JuxBatchmodedefn b;
  b.SetActive("123456", "Calculating");
  EXPECT_TRUE(b.BatchActive);
  EXPECT_EQ(b.BatchJob, "123456");
  EXPECT_EQ(b.BatchStatus, "Calculating");
  EXPECT_FALSE(b.ResultsVisible);
  const double second = 1.0 / 86400.0;
  // Times are counted in days, hence the division by 86400. Two and four seconds each lie a full
  // second from the limit, so a short delay in the test does not tip the result.
  b.StatusTime = Now() - 2 * second;
  EXPECT_FALSE(b.Seemstohavestopped());
  b.StatusTime = Now() - 4 * second;
  EXPECT_TRUE(b.Seemstohavestopped());
  // A new status renews the time, which is why the run no longer seems stopped.
  b.SetStatus("Drawing");
  EXPECT_FALSE(b.Seemstohavestopped());
  b.Warning("Blank too small");
  // The warning takes effect at once, although the status is only moments old.
  EXPECT_TRUE(b.Seemstohavestopped());
  b.SetCompleted("ignored");
  EXPECT_FALSE(b.BatchActive);
  // Neither the warning nor the text given on completion replaces the last status.
  EXPECT_EQ(b.BatchStatus, "Drawing");
}

}  // namespace
}  // namespace brevanth
