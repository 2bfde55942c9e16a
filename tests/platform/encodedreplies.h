// Replies whose body is sent in a content encoding, as a server may send
// them whether or not the request asked: gzip and deflate made by zlib.
#pragma once

#include <zlib.h>

#include <algorithm>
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

// A gzip stream of `size` zero bytes, made without holding them: a small
// reply that decodes to a thousand times its size.
inline std::string gzippedzeros(size_t size) {
  z_stream z{};
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("zlib cannot start");
  const std::string zeros(size_t{1} << 20, '\0');
  std::string out;
  char buffer[65536];
  size_t left = size;
  int rc = Z_OK;
  do {
    const size_t n = std::min(left, zeros.size());
    left -= n;
    const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    z.avail_in = static_cast<uInt>(n);
    do {
      z.next_out = reinterpret_cast<Bytef*>(buffer);
      z.avail_out = sizeof buffer;
      rc = deflate(&z, flush);
      out.append(buffer, sizeof buffer - z.avail_out);
    } while (flush == Z_FINISH ? rc == Z_OK : z.avail_out == 0);
  } while (left > 0 && rc == Z_OK);
  deflateEnd(&z);
  if (rc != Z_STREAM_END) throw std::runtime_error("zlib cannot finish");
  return out;
}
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
