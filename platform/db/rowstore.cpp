#include "platform/db/detail/rowstore.h"

namespace brevanth::dbdetail {

char* Arena::Alloc(size_t bytes) {
  bytes = (bytes + 3) & ~size_t{3};  // keeps the offsets of each row aligned
  if (bytes > left_) {
    size_t size = bytes > (256u << 10) ? bytes : (256u << 10);
    blocks_.emplace_back(new char[size]);
    cur_ = blocks_.back().get();
    left_ = size;
  }
  char* p = cur_;
  cur_ += bytes;
  left_ -= bytes;
  used_ += bytes;
  return p;
}

void Arena::Clear() {
  blocks_.clear();
  cur_ = nullptr;
  left_ = 0;
  used_ = 0;
}

}  // namespace brevanth::dbdetail
