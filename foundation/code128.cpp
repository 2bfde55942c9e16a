/*
 * Builds the string a Code 128 font draws: the data framed by start and stop characters, with a
 * check character computed from the weighted symbol values.
 */
#include "foundation/code128.h"

namespace brevanth {

namespace {

constexpr int kStartBValue = 104;
constexpr char32_t kStartB = 204;
constexpr char32_t kStop = 206;

void appendlatin1(std::string& out, char32_t code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

char32_t fontcharacter(int value) {
  return static_cast<char32_t>(value <= 94 ? value + 32 : value + 100);
}

}  // namespace

std::string makecode128text(std::string_view data) {
  if (data.empty()) return {};
  int sum = kStartBValue;
  int position = 0;
  for (char c : data) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 32 || code > 125) return {};
    ++position;
    // For "AB" the values are 33 and 34: (104 + 1*33) % 103 = 34, then (34 + 2*34) % 103 = 102,
    // which fontcharacter() turns into code 202.
    sum = (sum + position * (code - 32)) % 103;
  }
  std::string out;
  out.reserve(data.size() + 6);
  appendlatin1(out, kStartB);
  out.append(data);
  appendlatin1(out, fontcharacter(sum));
  appendlatin1(out, kStop);
  return out;
}

}  // namespace brevanth
