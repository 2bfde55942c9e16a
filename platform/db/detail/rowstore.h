// Compact row storage shared by queries and client datasets.
//
// Each row is one block in an arena: a null bitmap, one end offset per
// column, then the cell bytes one after another. A cell is never a
// std::string of its own, so 100,000 rows of 26 columns cost a few large
// allocations instead of millions of small ones. Rows are immutable: an edit
// builds a new block and the old one stays until the store is cleared (the
// change log points at it as the row's original values).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

namespace brevanth::dbdetail {

class Arena {
 public:
  Arena() = default;
  Arena(Arena&&) = default;
  Arena& operator=(Arena&&) = default;
  char* Alloc(size_t bytes);
  void Clear();
  // Drops every row but keeps the current block for the next ones, so a
  // result read one row at a time touches no fresh memory per row.
  void Rewind();
  size_t Used() const { return used_; }

 private:
  struct Free {
    void operator()(char* p) const { std::free(p); }
  };
  std::vector<std::unique_ptr<char, Free>> blocks_;
  char* cur_ = nullptr;
  size_t left_ = 0;
  size_t used_ = 0;
  size_t blockSize_ = 0;
};

struct RowFormat {
  int ncols = 0;
  uint32_t bitmap = 0;  // bytes of the null bitmap, rounded up to 4
  uint32_t header = 0;  // bitmap + offsets

  void Set(int n) {
    ncols = n;
    bitmap = ((static_cast<uint32_t>(n) + 7) / 8 + 3) & ~3u;
    header = bitmap + 4u * static_cast<uint32_t>(n);
  }
  bool IsNull(const char* row, int i) const {
    return (static_cast<unsigned char>(row[i >> 3]) >> (i & 7)) & 1;
  }
  std::string_view Cell(const char* row, int i) const {
    uint32_t end, start = 0;
    std::memcpy(&end, row + bitmap + 4u * static_cast<uint32_t>(i), 4);
    if (i > 0) std::memcpy(&start, row + bitmap + 4u * static_cast<uint32_t>(i - 1), 4);
    return std::string_view(row + header + start, end - start);
  }
};

// Builds one row into an arena from cells given in column order.
class RowBuilder {
 public:
  void Start(const RowFormat& f) {
    fmt_ = &f;
    buf_.assign(f.header, '\0');
    col_ = 0;
  }
  void Add(const char* data, size_t len, bool null) {
    if (null) buf_[static_cast<size_t>(col_ >> 3)] |= static_cast<char>(1 << (col_ & 7));
    else buf_.insert(buf_.end(), data, data + len);
    uint32_t end = static_cast<uint32_t>(buf_.size() - fmt_->header);
    std::memcpy(buf_.data() + fmt_->bitmap + 4u * static_cast<uint32_t>(col_), &end, 4);
    ++col_;
  }
  const char* Finish(Arena& arena) {
    char* p = arena.Alloc(buf_.size());
    std::memcpy(p, buf_.data(), buf_.size());
    return p;
  }

 private:
  const RowFormat* fmt_ = nullptr;
  std::vector<char> buf_;
  int col_ = 0;
};

}  // namespace brevanth::dbdetail
