// Index definitions: the indexes of a query's table (read from the server)
// or of a client dataset (made with AddIndex).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace brevanth {

enum TIndexOption : unsigned {
  ixPrimary = 1,
  ixUnique = 2,
  ixDescending = 4,
  ixCaseInsensitive = 8,
};
using TIndexOptions = unsigned;

struct TIndexDef {
  std::string Name;
  std::string Fields;      // field names separated by ";"
  TIndexOptions Options = 0;
  std::string DescFields;  // fields sorted descending ("" = all when ixDescending)
};

class TIndexDefs {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  const TIndexDef& operator[](int i) const { return items_.at(static_cast<size_t>(i)); }
  const TIndexDef& Items(int i) const { return (*this)[i]; }
  const TIndexDef* Find(std::string_view name) const;  // by name, without regard to case
  int IndexOf(std::string_view name) const;            // -1 when missing
  // Reads the definitions again where they come from the server; a client
  // dataset's own definitions are always current.
  void Update();

  void Add(TIndexDef def) { items_.push_back(std::move(def)); }
  void Clear() { items_.clear(); }
  void Remove(int i) { items_.erase(items_.begin() + i); }

 private:
  friend class TCustomQuery;
  std::vector<TIndexDef> items_;
  // Set by a query whose definitions are read from the server on demand.
  std::function<void()> reload_;
};

}  // namespace brevanth
