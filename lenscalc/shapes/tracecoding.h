// The coded forms of the values in a VCA record's trace data lines (R, A, Z,
// ZA), as bytes after the "=".
//
// Mode '1' is decimal text; modes '3' (binary), '4' (packed) and 'B' (the
// JTS byte form) are bytes in which every record control character (6, 10,
// 13, 17, 19, 21, 26, 27, 28, 29, 30) travels as byte 27 followed by the
// byte with its top bit set. Values are signed 16-bit integers and all
// arithmetic on them wraps at 16 bits.
//
// Every decoder reads only the bytes it is given: data that ends early (a
// 0x80 marker without its two bytes, a packed value cut short) ends the
// values there, and the caller sees fewer values than declared. Nothing
// throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brevanth {

// Packed data beyond this many bytes of one line is not decoded.
inline constexpr size_t kPackedTraceLimit = 50000;

// Each control character becomes 27 and the byte XOR 128.
std::string escapetracebytes(std::string_view bytes);
// Every 27 is dropped and the top bit of the byte after it cleared (that byte
// is not an escape itself); a 27 at the very end is dropped.
std::string unescapetracebytes(std::string_view bytes);

// Mode '1': ";"-separated decimal integers; an empty or unreadable field is
// 0, but a ";" at the very end adds no value.
void decodeasciitrace(std::string_view text, std::vector<int32_t>& values);
// Mode '3': the first value in two bytes (low first), then per byte a signed
// step, or 0x80 and a new value in two bytes. At most `limit` values.
void decodebinarytrace(std::string_view bytes, size_t limit, std::vector<int32_t>& values);
// Mode 'B': the decimal text up to the first "," is the first value, then per
// byte the byte plus the previous value minus 127. At most `limit` values.
void decodejtstrace(std::string_view bytes, size_t limit, std::vector<int32_t>& values);
// Mode '4': 4-bit units read in a width of 16, 8 or 4 bits (16 at the start);
// 0x8000 (16 bits) switches to 8, 0x80 (8 bits) to 4 and 0x81 to 16, 8 (4
// bits) to 8. 16-bit values are new values, 8-bit ones steps, 4-bit ones
// changes of the step. A unit that would begin in the last byte is not read.
void decodepackedtrace(std::string_view bytes, std::vector<int32_t>& values);

// Mode '3' bytes of the values, not yet escaped: a step outside -127..127
// is written as 0x80 and the value.
std::string encodebinarytrace(const std::vector<int32_t>& values);

}  // namespace brevanth
