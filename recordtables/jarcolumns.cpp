/*
 * Moves one column value between a table's text fields and a typed member, in either direction.
 * The member's type picks the overload when a column table is visited, and the kind then selects
 * the field access inside the string and number overloads. Character and flag overloads ignore the
 * kind, because their types leave one conversion.
 */
#include "recordtables/jarcolumns.h"

#include "foundation/encodings.h"

namespace brevanth::jarcolumn {

namespace {

// The cast has no range check: 70000 read as int32 into an int16_t member becomes 4464.
template <class N>
void readnumber(tjartable& t, int32_t i, tjarkind k, N& v) {
  switch (k) {
    case tjarkind::int32:
      v = static_cast<N>(t.getfieldasint(i));
      return;
    case tjarkind::int64:
      v = static_cast<N>(t.getfieldasint64(i));
      return;
    default:
      v = static_cast<N>(t.getfieldasreal(i));
      return;
  }
}

// An int64_t member written as real passes through double, which is exact only up to 2^53.
template <class N>
void writenumber(tjartable& t, int32_t i, tjarkind k, N v) {
  switch (k) {
    case tjarkind::int32:
      t.putfieldasint(i, static_cast<int32_t>(v));
      return;
    case tjarkind::int64:
      t.putfieldasint64(i, static_cast<int64_t>(v));
      return;
    default:
      t.putfieldasreal(i, static_cast<double>(v));
      return;
  }
}

}  // namespace

void read(tjartable& t, int32_t i, tjarkind k, std::string& v) {
  // Must mirror the escaping in write; otherwise each read and write back would add another layer
  // of escapes.
  v = k == tjarkind::escaped ? mysqlunescape(t.getfield(i)) : t.getfield(i);
}
void read(tjartable& t, int32_t i, tjarkind, char32_t& v) { v = t.getfieldaschar(i); }
void read(tjartable& t, int32_t i, tjarkind, char& v) { v = t.getfieldasansichar(i); }
void read(tjartable& t, int32_t i, tjarkind, bool& v) { v = t.getfieldasbool(i); }
void read(tjartable& t, int32_t i, tjarkind k, int16_t& v) { readnumber(t, i, k, v); }
void read(tjartable& t, int32_t i, tjarkind k, int32_t& v) { readnumber(t, i, k, v); }
void read(tjartable& t, int32_t i, tjarkind k, int64_t& v) { readnumber(t, i, k, v); }
void read(tjartable& t, int32_t i, tjarkind k, double& v) { readnumber(t, i, k, v); }

void write(tjartable& t, int32_t i, tjarkind k, const std::string& v) {
  t.putfield(i, k == tjarkind::escaped ? mysqlescape(v) : v);
}
void write(tjartable& t, int32_t i, tjarkind, char32_t v) {
  // Emptying the column keeps a NUL character out of the stored text.
  if (v == 0) {
    t.putfield(i, std::string());
  } else {
    t.putfieldaschar(i, v);
  }
}
void write(tjartable& t, int32_t i, tjarkind, char v) {
  if (v == '\0') {
    t.putfield(i, std::string());
  } else {
    t.putfieldasansichar(i, v);
  }
}
void write(tjartable& t, int32_t i, tjarkind, bool v) { t.putfieldasbool(i, v); }
void write(tjartable& t, int32_t i, tjarkind k, int16_t v) { writenumber(t, i, k, v); }
void write(tjartable& t, int32_t i, tjarkind k, int32_t v) { writenumber(t, i, k, v); }
void write(tjartable& t, int32_t i, tjarkind k, int64_t v) { writenumber(t, i, k, v); }
void write(tjartable& t, int32_t i, tjarkind k, double v) { writenumber(t, i, k, v); }

}  // namespace brevanth::jarcolumn
