// What the parts of zydataapp share inside the library.
#pragma once

#include <memory>

namespace brevanth::zyapp_internal {

// Closes and frees a table; a table that fails to close is still freed,
// later, by its owner.
template <typename T>
void closetable(std::unique_ptr<T>& t) {
  if (!t) return;
  t->close();
  t.reset();
}

}  // namespace brevanth::zyapp_internal
