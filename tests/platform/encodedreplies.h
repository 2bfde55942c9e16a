// Replies whose body is sent in a content encoding, as a server may send
// them whether or not the request asked: gzip and deflate made by zlib.
#pragma once

#include <zlib.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace brevanth::test {

// `windowbits` 31: the gzip form; 15: the zlib form HTTP calls deflate;
// -15: the raw form some servers send as deflate.
inline std::string zlibencoded(const std::string& text, int windowbits) {
  z_stream z{};
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, windowbits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("zlib cannot start");
  std::string out(deflateBound(&z, static_cast<uLong>(text.size())) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  if (rc != Z_STREAM_END) throw std::runtime_error("zlib cannot finish");
  return out;
}

inline std::string gzipped(const std::string& text) { return zlibencoded(text, 31); }
inline std::string deflated(const std::string& text) { return zlibencoded(text, 15); }

// A 200 reply of `body` sent with "Content-Encoding: `encoding`", with its
// length or chunked.
inline std::string encodedreply(const std::string& encoding, const std::string& body, bool chunked) {
  std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Encoding: " + encoding + "\r\n";
  if (!chunked) return head + "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  char size[16];
  std::snprintf(size, sizeof size, "%zx", body.size());
  return head + "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n" + size + "\r\n" + body + "\r\n0\r\n\r\n";
}

}  // namespace brevanth::test
