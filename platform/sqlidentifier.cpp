/*
 * Copies the name in one pass: a`b becomes `a``b`, an empty name just ``.
 */
#include "platform/sqlidentifier.h"

namespace brevanth {

std::string quoteidentifier(std::string_view name) {
  std::string out;
  out.reserve(name.size() + 2);
  out += '`';
  for (char c : name) {
    if (c == '`') out += '`';
    out += c;
  }
  out += '`';
  return out;
}

}  // namespace brevanth
