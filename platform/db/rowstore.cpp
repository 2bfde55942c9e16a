#include "platform/db/detail/rowstore.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>

namespace brevanth::dbdetail {

namespace {
constexpr size_t kFirstBlock = 64u << 10;
constexpr size_t kHugePage = 2u << 20;
constexpr size_t kMaxBlock = 8u << 20;
}  // namespace

char* Arena::Alloc(size_t bytes) {
  bytes = (bytes + 3) & ~size_t{3};  // keeps the offsets of each row aligned
  if (bytes > left_) {
    // Blocks grow with the result, so a large result costs few allocations;
    // the large ones ask for huge pages, since touching fresh memory page by
    // page is most of the cost of loading 100,000 rows.
    size_t size = blocks_.empty() ? kFirstBlock : std::min(kMaxBlock, blockSize_ * 2);
    if (size < bytes) size = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    char* p;
    if (size >= kHugePage) {
      p = static_cast<char*>(std::aligned_alloc(kHugePage, size));
      if (p) madvise(p, size, MADV_HUGEPAGE);
    } else {
      p = static_cast<char*>(std::malloc(size));
    }
    if (!p) throw std::bad_alloc();
    std::unique_ptr<char, Free> block(p);  // freed should the list fail to grow
    blocks_.push_back(std::move(block));
    blockSize_ = size;
    cur_ = p;
    left_ = size;
  }
  char* p = cur_;
  cur_ += bytes;
  left_ -= bytes;
  used_ += bytes;
  return p;
}

void Arena::Rewind() {
  if (blocks_.empty()) return;
  if (blocks_.size() > 1) {
    std::unique_ptr<char, Free> last = std::move(blocks_.back());
    blocks_.clear();
    blocks_.push_back(std::move(last));
  }
  cur_ = blocks_.back().get();
  left_ = blockSize_;
  used_ = 0;
}

void Arena::Clear() {
  blocks_.clear();
  cur_ = nullptr;
  left_ = 0;
  used_ = 0;
  blockSize_ = 0;
}

}  // namespace brevanth::dbdetail
