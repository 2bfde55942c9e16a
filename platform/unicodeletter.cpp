/*
 * Settles A-Z and a-z by comparison and passes only code points from 0x80 on to iswalpha_l.
 */
#include "platform/unicodeletter.h"

#include <locale.h>
#include <wctype.h>

namespace brevanth {

namespace {

locale_t utf8classes() {
  // Created once and kept; a failed creation is not tried again.
  static const locale_t classes = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return classes;
}

}  // namespace

bool IsUnicodeLetter(char32_t cp) {
  if ((cp >= U'A' && cp <= U'Z') || (cp >= U'a' && cp <= U'z')) return true;
  const locale_t classes = utf8classes();
  return cp >= 0x80 && classes != static_cast<locale_t>(0) &&
         iswalpha_l(static_cast<wint_t>(cp), classes) != 0;
}

}  // namespace brevanth
