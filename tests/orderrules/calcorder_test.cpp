// An order from its input record to the calculated results of both eyes,
// written as a results file and compared with the expected file.
#include <gtest/gtest.h>

#include <string>

#include "foundation/conversions.h"
#include "lenscalc/engine/calcresults.h"
#include "orderrules/calc/calculateeyes.h"
#include "platform/atomicfile.h"
#include "tests/orderrules/calcorderexpected.h"
#include "tests/orderrules/calcorderfixture.h"

namespace brevanth {
namespace {

// One line per figure: name, "=", the right eye's value, ";", the left's.
std::string resultsfile(const tcalcresults& results) {
  // Both eyes are dereferenced unchecked, so the calculation must have supplied them. The figures
  // go out in a fixed order because the file is compared as one text: a line added, dropped or
  // moved here needs the same change in kCalcOrderExpected.
  const teyeCalcresults& r = *results.righteye;
  const teyeCalcresults& l = *results.lefteye;
  std::string text;
  // Both helpers capture by reference, number calling line and line appending to text, so they
  // must not outlive this call.
  auto line = [&text](const char* name, const std::string& right, const std::string& left) {
    text += std::string(name) + "=" + right + ";" + left + "\n";
  };
  auto number = [&line](const char* name, int right, int left) {
    line(name, inttostrsafe(right), inttostrsafe(left));
  };
  line("errorstr", r.errorstr, l.errorstr);
  line("centstr", r.centstr, l.centstr);
  line("thinstr", r.thinstr, l.thinstr);
  line("thickstr", r.thickstr, l.thickstr);
  line("thinanglestr", r.thinanglestr, l.thinanglestr);
  line("thickanglestr", r.thickanglestr, l.thickanglestr);
  line("msustr", r.msustr, l.msustr);
  // From here the engine's integers are written unscaled: DesignMSU appears as 5786 where msustr
  // above reads 57.86.
  number("actual", r.actual, l.actual);
  number("nominal", r.nominal, l.nominal);
  number("blankdia", r.blankdia, l.blankdia);
  number("curve1", r.curve1, l.curve1);
  number("curve2", r.curve2, l.curve2);
  number("Hmove", r.Hmove, l.Hmove);
  number("Vmove", r.Vmove, l.Vmove);
  number("PD", r.PD, l.PD);
  number("HCLOC", r.HCLOC, l.HCLOC);
  number("OCAboveseg", r.OCAboveseg, l.OCAboveseg);
  number("WorkPrism", r.WorkPrism, l.WorkPrism);
  number("CalcAllowance", r.CalcAllowance, l.CalcAllowance);
  number("LongShapeRadius", r.LongShapeRadius, l.LongShapeRadius);
  number("LongShapeAngle", r.LongShapeAngle, l.LongShapeAngle);
  number("DesignMSU", r.DesignMSU, l.DesignMSU);
  number("cat55", r.CatResults.subs(55), l.CatResults.subs(55));
  number("cat70", r.CatResults.subs(70), l.CatResults.subs(70));
  number("cat80", r.CatResults.subs(80), l.CatResults.subs(80));
  // This flag belongs to the order, not to an eye, so the left column stays empty and the line
  // reads "WorkedtoDia=0;".
  line("WorkedtoDia", results.WorkedtoDia ? "1" : "0", "");
  return text;
}

using CalcOrder = test::CalcOrderTest;

TEST_F(CalcOrder, FromInputToBothEyesResults) {
  tcalcresults results;
  // The session is passed twice over, as the owner of the range list and as the settings.
  calculateeyes(inp(), trace(), &session().inprangedatalist, session(), results, false);
  // A failed write must end the test here, or the comparison below would run without a results
  // file.
  ASSERT_TRUE(WriteFileAtomic(dir_.path().string() + "/order.results", resultsfile(results)));
  // Reading the file back makes the comparison cover what reached the disk, not just the text
  // built in memory.
  EXPECT_EQ(dir_.read("order.results"), test::kCalcOrderExpected);
}

}  // namespace
}  // namespace brevanth
