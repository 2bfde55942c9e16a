/*
 * Converts trace values between 16-bit integers and the byte or text forms they travel in. Reading
 * a coded line takes two steps: unescapetracebytes restores the raw bytes, then the decoder for
 * the line's mode appends values to the caller's vector. Writing runs the other way,
 * encodebinarytrace first and escapetracebytes on its result. The decoders keep no state between
 * calls, so each call must begin with a full first value.
 */
#include "lenscalc/shapes/tracecoding.h"

#include <algorithm>

#include "foundation/conversions.h"

namespace brevanth {

namespace {

constexpr unsigned char kEscape = 27;

bool iscontrol(unsigned char b) {
  switch (b) {
    case 6: case 10: case 13: case 17: case 19: case 21: case 26: case 27: case 28: case 29:
    case 30:
      return true;
    default:
      return false;
  }
}

// Keeps the low 16 bits and reads them as signed, so 32767 + 1 comes out as -32768.
int16_t wrap16(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFF)); }

int16_t word(unsigned char low, unsigned char high) {
  return static_cast<int16_t>(static_cast<uint16_t>(low | (high << 8)));
}

void appendword(std::string& out, int32_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

}  // namespace

std::string escapetracebytes(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (iscontrol(b)) {
      out.push_back(static_cast<char>(kEscape));
      // The control characters are all below 0x80, so the XOR sets the top bit: 13 goes out as 27,
      // 141. Byte 27 is itself in the set, so a 27 in the output is an escape and not data.
      out.push_back(static_cast<char>(b ^ 0x80));
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string unescapetracebytes(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b != kEscape) {
      out.push_back(bytes[i]);
    } else if (i + 1 < bytes.size()) {
      // The increment consumes the escaped byte here, so the loop does not look at it again as a
      // possible escape.
      out.push_back(static_cast<char>(static_cast<unsigned char>(bytes[++i]) & 0x7F));
    }
  }
  return out;
}

void decodeasciitrace(std::string_view text, std::vector<int32_t>& values) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string_view::npos) end = text.size();
    values.push_back(strtointsafe(text.substr(start, end - start)));
    // Steps past the separator. "5;;7" gives 5, 0, 7, while "5;" leaves start at the end of the
    // text and gives just 5.
    start = end + 1;
  }
}

void decodebinarytrace(std::string_view bytes, size_t limit, std::vector<int32_t>& values) {
  if (limit == 0 || bytes.size() < 2) return;
  const auto at = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  int16_t current = word(at(0), at(1));
  values.push_back(current);
  size_t taken = 1;
  for (size_t i = 2; i < bytes.size() && taken < limit; ++i) {
    // As a signed step 0x80 would be -128, so steps stop at -127. Bytes 100, 0, 5, 0x80, 0x2C,
    // 0x01 give 100, 105, 300.
    if (at(i) == 0x80) {
      if (i + 2 >= bytes.size()) break;  // a marker without its value: the data ends
      current = word(at(i + 1), at(i + 2));
      i += 2;
    } else {
      current = wrap16(current + static_cast<int8_t>(at(i)));
    }
    values.push_back(current);
    ++taken;
  }
}

void decodejtstrace(std::string_view bytes, size_t limit, std::vector<int32_t>& values) {
  if (limit == 0) return;
  const size_t comma = bytes.find(',');
  int16_t current = wrap16(ansitointsafe(bytes.substr(0, comma)));
  values.push_back(current);
  if (comma == std::string_view::npos) return;
  size_t taken = 1;
  for (size_t i = comma + 1; i < bytes.size() && taken < limit; ++i, ++taken) {
    // Byte 127 means no change; the bytes cover steps from -127 to 128.
    current = wrap16(current + static_cast<unsigned char>(bytes[i]) - 127);
    values.push_back(current);
  }
}

void decodepackedtrace(std::string_view bytes, std::vector<int32_t>& values) {
  bytes = bytes.substr(0, std::min(bytes.size(), kPackedTraceLimit));
  const size_t n = bytes.size();
  const auto at = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  int width = 16;
  size_t pos = 0;
  bool boundary = true;  // the next unit is the high half of bytes[pos]
  int16_t current = 0, increment = 0, diffsum = 0;
  // The byte that starts at the current unit and runs on into the next one.
  const auto midbyte = [&](size_t i) {
    return static_cast<unsigned char>(((at(i) & 0x0F) << 4) | (at(i + 1) >> 4));
  };
  // The n > 0 test must come first, as n - 1 would wrap for empty input. Stopping before the last
  // byte also keeps at(pos + 1) in range.
  while (n > 0 && pos < n - 1) {
    if (width == 16) {
      int16_t v;
      if (boundary) {
        v = word(at(pos), at(pos + 1));
      } else {
        // Four units: low half of this byte, the next byte, high half of the one after.
        if (pos + 2 >= n) break;
        v = word(midbyte(pos), midbyte(pos + 1));
      }
      pos += 2;
      if (static_cast<uint16_t>(v) == 0x8000) {
        width = 8;
        continue;
      }
      current = v;
      values.push_back(current);
    } else if (width == 8) {
      const auto v = static_cast<int8_t>(boundary ? at(pos) : midbyte(pos));
      pos += 1;
      if (static_cast<unsigned char>(v) == 0x80) {
        width = 4;
      } else if (static_cast<unsigned char>(v) == 0x81) {
        width = 16;
      } else {
        current = wrap16(current + v);
        // Kept for the 4-bit width, which alters this step instead of giving one of its own.
        increment = v;
        diffsum = 0;
        values.push_back(current);
      }
    } else {
      int unit;
      if (boundary) {
        unit = at(pos) >> 4;
        boundary = false;
      } else {
        unit = at(pos) & 0x0F;
        boundary = true;
        ++pos;
      }
      // Switching may leave pos in the middle of a byte, which is why the wider widths check
      // boundary.
      if (unit == 8) {
        width = 8;
        continue;
      }
      const int v = unit < 8 ? unit : unit - 16;
      // Changes add up. After 100 with step 5, units 1 and 15 (-1) give diffsum 1 then 0, hence
      // 106 and 111.
      diffsum = wrap16(diffsum + v);
      current = wrap16(current + increment + diffsum);
      values.push_back(current);
    }
  }
}

std::string encodebinarytrace(const std::vector<int32_t>& values) {
  std::string out;
  if (values.empty()) return out;
  out.reserve(values.size() + 8);
  appendword(out, values[0]);
  for (size_t i = 1; i < values.size(); ++i) {
    // Taken in 64 bits, since the difference of two 32-bit values can overflow 32.
    const int64_t step = int64_t{values[i]} - values[i - 1];
    if (step < -127 || step > 127) {
      out.push_back(static_cast<char>(0x80));
      appendword(out, values[i]);
    } else {
      out.push_back(static_cast<char>(static_cast<int8_t>(step)));
    }
  }
  return out;
}

}  // namespace brevanth
