// tradiiitems: the points of a frame shape held as numbers, read as the list
// of "radii items" they stand for.
//
// An item is 12 characters: the angle in degrees with three decimals right-
// aligned in 7, then the value right-aligned in 5 ("  0.000 2345"). A point
// holds its angle as its item reads (thousandths, rounded as the item rounds
// them) and its value, and its item is written only when asked, so the
// operations on a shape work on numbers. An item read in that is not the
// text its numbers would make (blank or odd angle text, an unreadable value,
// an angle too wide for 7 characters) keeps its own text, and its numbers
// are what that text reads as, until the point is changed.
//
// Readers see a list of item texts: size, [], iteration, comparison and
// conversion to a StringList. Only tradiilist changes the points.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/delimited.h"

namespace brevanth {

class tradiiitems {
 public:
  struct item {
    double angle = 0;   // as the item's angle text reads
    int32_t value = 0;  // as the item's value text reads
    std::string text;   // the item as read when its numbers would not write it; else empty
  };

  class const_iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = std::string;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string;
    const_iterator() = default;
    const_iterator(const tradiiitems* list, size_t i) : list_(list), i_(i) {}
    std::string operator*() const { return (*list_)[i_]; }
    const_iterator& operator++() {
      ++i_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++i_;
      return old;
    }
    bool operator==(const const_iterator& o) const { return i_ == o.i_; }

   private:
    const tradiiitems* list_ = nullptr;
    size_t i_ = 0;
  };
  using iterator = const_iterator;
  using value_type = std::string;
  using size_type = size_t;
  using reference = std::string;
  using const_reference = std::string;

  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  std::string operator[](size_t i) const { return itemtext(items_[i]); }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, items_.size()}; }
  operator StringList() const;

  friend bool operator==(const tradiiitems& a, const tradiiitems& b);
  friend bool operator==(const tradiiitems& a, const StringList& b);

  // The value right-aligned in 5 characters (longer when it does not fit).
  static std::string valuetext(int32_t value);
  // The angle's 7 characters as written: three decimals, no "-0.000" or "nan".
  static std::string angletext(double angle);
  // The angle as its written text reads back.
  static double itemangle(double angle);
  // Characters 1-7 as a number and 8-12 as an integer; 0 when not a number.
  static double readangle(std::string_view text);
  static int32_t readvalue(std::string_view text);

  // The point of an angle and a value that fits its field.
  static item make(double angle, int32_t value);
  // The point an item text reads as.
  static item fromtext(std::string_view text);
  static std::string itemtext(const item& p);
  // Whether p's item sorts before q's as sorted lines do (case folded, then as written).
  static bool before(const item& p, const item& q);
  // p's angle text (its first 7 characters, padded) with a new value that fits.
  static void setvalue(item& p, int32_t value);

 private:
  friend class tradiilist;
  std::vector<item> items_;
};

}  // namespace brevanth
