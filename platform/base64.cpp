/*
 * Encodes and decodes Base64 with OpenSSL's block routines. These work on whole groups only, so
 * the decoder filters and pads its input first and trims the result afterwards.
 */
#include "platform/base64.h"

#include <openssl/evp.h>

namespace brevanth {

namespace {

bool inalphabet(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/';
}

}  // namespace

std::string base64encode(std::string_view bytes) {
  // Four characters for each group of three bytes begun, plus one for the NUL that EVP_EncodeBlock
  // writes: 5 bytes give 4 * 2 + 1 = 9, and the resize below drops the NUL.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()),
                                static_cast<int>(bytes.size()));
  out.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return out;
}

std::string base64decode(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text) {
    if (c == '=') break;
    if (inalphabet(c)) clean.push_back(c);
  }
  // A last group of one character holds only 6 bits: no byte.
  const size_t tail = clean.size() % 4;
  // `tail` keeps its value 1, so `extra` becomes 0 and only whole groups remain.
  if (tail == 1) clean.pop_back();
  // EVP_DecodeBlock wants whole groups; pad with "A" and drop the bytes it made.
  const size_t extra = tail == 2 ? 2 : tail == 3 ? 1 : 0;
  clean.append(extra, 'A');
  if (clean.empty()) return {};
  std::string out(clean.size() / 4 * 3, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(clean.data()),
                                static_cast<int>(clean.size()));
  if (n < 0) return {};
  // The padding counts as data in n: "QUI" becomes "QUIA", n is 3, and taking off 1 leaves "AB".
  out.resize(static_cast<size_t>(n) - extra);
  return out;
}

}  // namespace brevanth
