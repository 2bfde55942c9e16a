/*
 * Fills the quick-entry lists by splitting constant texts at "|", and empties them again. A list
 * added to the struct must be added to both methods, since each names the lists one by one.
 */
#include "orderdb/popularlists.h"

namespace brevanth {

void tPopularlistsdefn::init() {
  // One text serves spheres and plus cylinders, so a change here alters both; minus cylinders have
  // their own text with the signs written out.
  const char* plus = "0.00|0.25|0.50|0.75|1.00|1.25|1.50|1.75";
  // Shared by the heights and the DBL list.
  const char* heights = "14|15|16|17|18|19|20|21";
  splitdelimited(plus, PopSphslist, '|');
  splitdelimited(plus, PopPlusCylslist, '|');
  splitdelimited("0.00|-0.25|-0.50|-0.75|-1.00|-1.25|-1.50|-1.75", PopMinusCylslist, '|');
  splitdelimited("0|5|80|90|100|170|175|180|", PopAxislist, '|');
  splitdelimited("1.25|1.50|1.75|2.00|2.25|2.50|2.75|3.00", PopAddslist, '|');
  splitdelimited("55|60|65|70|75|80", PopDiaslist, '|');
  splitdelimited("29.50|30.00|30.50|31.00|31.50|32.00|32.50|33.00", PopPDslist, '|');
  splitdelimited("28.00|28.50|29.00|29.50|30.00|30.50|31.00|31.50", PopNearPDslist, '|');
  splitdelimited(heights, PopHtslist, '|');
  splitdelimited(heights, PopDBLlist, '|');
  splitdelimited("0.00|0.50|1.00|1.50|2.00|2.50|3.00|3.50", PopPrismlist, '|');
  splitdelimited("48|49|50|51|52|53|54|55", PopAlist, '|');
  splitdelimited("25|26|27|28|29|30|31|32", PopBlist, '|');
}

void tPopularlistsdefn::done() {
  // The loop runs over pointers, because an initializer list of the lists themselves would hold
  // copies and clear only those.
  for (StringList* l : {&PopSphslist, &PopPlusCylslist, &PopMinusCylslist, &PopAxislist,
                        &PopAddslist, &PopDiaslist, &PopPrismlist, &PopAlist, &PopBlist,
                        &PopDBLlist, &PopPDslist, &PopNearPDslist, &PopHtslist}) {
    l->clear();
  }
}

}  // namespace brevanth
