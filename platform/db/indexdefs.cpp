/*
 * Finds index definitions by name and reloads them through a hook.
 */
#include "platform/db/indexdefs.h"

#include "platform/asciicase.h"

namespace brevanth {

const TIndexDef* TIndexDefs::Find(std::string_view name) const {
  int i = IndexOf(name);
  // Points into the vector: Add, Remove or Clear can invalidate it.
  return i < 0 ? nullptr : &items_[static_cast<size_t>(i)];
}

int TIndexDefs::IndexOf(std::string_view name) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (asciiequalnocase(items_[i].Name, name)) return static_cast<int>(i);
  return -1;
}

void TIndexDefs::Update() {
  if (reload_) reload_();
}

}  // namespace brevanth
