/*
 * Loads the message table by expanding the field list once as statements, so that each X entry
 * passes its field and English default to the translator, or stores the default when the pointer
 * is null.
 */
#include "orderrules/input/messages.h"

#include "foundation/language.h"

namespace brevanth {

void readmessages(tmessagesdefn& messdata, langmessdefn* translator) {
  userconstdefn& m = messdata.inpmess;
// The expansion is a complete if/else, so the list needs no separators between entries, and the
// null test is repeated for each field.
#define BREVANTH_MESS_READ(name, text)        \
  if (translator != nullptr) {                \
    translator->readmessage(m.name, text);    \
  } else {                                    \
    m.name = text;                            \
  }
// Y entries expand to nothing here, so those two fields keep whatever they held before the call
// and are empty only because nothing has set them.
#define BREVANTH_MESS_SKIP(name)
  BREVANTH_USERCONST_MESSAGES(BREVANTH_MESS_READ, BREVANTH_MESS_SKIP)
#undef BREVANTH_MESS_READ
#undef BREVANTH_MESS_SKIP
}

}  // namespace brevanth
