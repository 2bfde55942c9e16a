// A table's column table: which member of its row record each column holds
// and how the column's text converts, read and written by one routine.
//
// An entry names a column by its 0-based number, the record's member and the
// kind of conversion, which is the layer's typed field access of that name
// (jartable.h): reading a table through its column table behaves as the
// getfield calls of its entries made one by one in the table's order, and
// writing as the putfield calls. Columns whose stored form is computed
// (keys, null dates, cipher texts) stay out of the table and are mapped by
// the table class's own code. A kind that does not suit its member's type
// does not compile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <type_traits>
#include <variant>

#include "recordtables/jartable.h"

namespace brevanth {

enum class tjarkind : uint8_t {
  text,       // getfield, putfield
  escaped,    // kept escaped for MySQL: mysqlunescape of getfield, putfield of mysqlescape
  character,  // getfieldaschar; putfieldaschar, or an empty column for no character (0)
  ansichar,   // getfieldasansichar; putfieldasansichar, or an empty column for 0
  flag,       // getfieldasbool, putfieldasbool
  int32,      // getfieldasint, putfieldasint
  int64,      // getfieldasint64, putfieldasint64
  real,       // getfieldasreal, putfieldasreal
};

template <class Row>
struct tjarcolumn {
  using membertype = std::variant<std::string Row::*, char32_t Row::*, char Row::*, bool Row::*, int16_t Row::*,
                                  int32_t Row::*, int64_t Row::*, double Row::*>;

  int32_t index;
  membertype member;
  tjarkind kind;

  consteval tjarcolumn(int32_t i, std::string Row::*m, tjarkind k = tjarkind::text) : index(i), member(m), kind(k) {
    require(k == tjarkind::text || k == tjarkind::escaped);
  }
  consteval tjarcolumn(int32_t i, char32_t Row::*m) : index(i), member(m), kind(tjarkind::character) {}
  consteval tjarcolumn(int32_t i, char Row::*m) : index(i), member(m), kind(tjarkind::ansichar) {}
  consteval tjarcolumn(int32_t i, bool Row::*m) : index(i), member(m), kind(tjarkind::flag) {}
  // A number column; its kind is the field access the column is read and
  // written through, converted to and from the member's type.
  consteval tjarcolumn(int32_t i, int16_t Row::*m, tjarkind k) : index(i), member(m), kind(k) { number(k); }
  consteval tjarcolumn(int32_t i, int32_t Row::*m, tjarkind k = tjarkind::int32) : index(i), member(m), kind(k) {
    number(k);
  }
  consteval tjarcolumn(int32_t i, int64_t Row::*m, tjarkind k = tjarkind::int64) : index(i), member(m), kind(k) {
    number(k);
  }
  consteval tjarcolumn(int32_t i, double Row::*m, tjarkind k = tjarkind::real) : index(i), member(m), kind(k) {
    number(k);
  }

 private:
  // Not a constant expression when `ok` is false: the table does not compile.
  static consteval void require(bool ok) {
    if (!ok) throw "a column's kind does not suit its member";
  }
  static consteval void number(tjarkind k) {
    require(k == tjarkind::int32 || k == tjarkind::int64 || k == tjarkind::real);
  }
};

// The conversions of one column, one per member type.
namespace jarcolumn {
void read(tjartable& t, int32_t i, tjarkind k, std::string& v);
void read(tjartable& t, int32_t i, tjarkind k, char32_t& v);
void read(tjartable& t, int32_t i, tjarkind k, char& v);
void read(tjartable& t, int32_t i, tjarkind k, bool& v);
void read(tjartable& t, int32_t i, tjarkind k, int16_t& v);
void read(tjartable& t, int32_t i, tjarkind k, int32_t& v);
void read(tjartable& t, int32_t i, tjarkind k, int64_t& v);
void read(tjartable& t, int32_t i, tjarkind k, double& v);
void write(tjartable& t, int32_t i, tjarkind k, const std::string& v);
void write(tjartable& t, int32_t i, tjarkind k, char32_t v);
void write(tjartable& t, int32_t i, tjarkind k, char v);
void write(tjartable& t, int32_t i, tjarkind k, bool v);
void write(tjartable& t, int32_t i, tjarkind k, int16_t v);
void write(tjartable& t, int32_t i, tjarkind k, int32_t v);
void write(tjartable& t, int32_t i, tjarkind k, int64_t v);
void write(tjartable& t, int32_t i, tjarkind k, double v);
}  // namespace jarcolumn

// The current row's columns into `d`.
template <class Row>
void jarreadcolumns(tjartable& t, Row& d, std::span<const tjarcolumn<std::type_identity_t<Row>>> columns) {
  for (const auto& c : columns) std::visit([&](auto m) { jarcolumn::read(t, c.index, c.kind, d.*m); }, c.member);
}

// A column whose stored text the table class computes (a key, a padded
// number) rather than reads from one member.
struct tjarcomputed {
  int32_t index;
  std::string text;
};

// `d` into the row being written, and the `computed` texts, all put in
// column order (each list ascending). With `existingonly` a column beyond
// the table's columns is left alone (an older table lacking it), else it is
// put as putfield puts it.
template <class Row>
void jarwritecolumns(tjartable& t, const Row& d, std::span<const tjarcolumn<std::type_identity_t<Row>>> columns,
                     std::initializer_list<tjarcomputed> computed = {}, bool existingonly = false) {
  const size_t count = t.fieldnames.size();
  auto wanted = [&](int32_t index) {
    return !existingonly || (index >= 0 && static_cast<size_t>(index) < count);
  };
  auto next = computed.begin();
  for (const auto& c : columns) {
    for (; next != computed.end() && next->index < c.index; ++next)
      if (wanted(next->index)) t.putfield(next->index, next->text);
    if (wanted(c.index)) std::visit([&](auto m) { jarcolumn::write(t, c.index, c.kind, d.*m); }, c.member);
  }
  for (; next != computed.end(); ++next)
    if (wanted(next->index)) t.putfield(next->index, next->text);
}

}  // namespace brevanth
