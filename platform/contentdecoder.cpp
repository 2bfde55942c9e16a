/*
 * Turns the body of an HTTP reply into its plain bytes piece by piece, through zlib's streaming
 * inflate or, without an encoding, by passing it on. `start` clears what an earlier body left and
 * chooses the form, `decode` follows for each piece received, and `finish` tells a complete stream
 * from one cut short. `ended_` links the last two: set at the end of a compressed stream, cleared
 * when a further gzip member begins. Pieces reach the sink before the rest is checked, so the text
 * is whole only once `finish` returns true.
 */
#include "platform/contentdecoder.h"

#include <fmt/core.h>
#include <zlib.h>

#include "platform/asciicase.h"
#include "platform/visibleline.h"

namespace brevanth {

struct tcontentdecoder::Stream {
  z_stream z{};
  // Set once inflateInit2 has succeeded, since inflateEnd needs a stream that was set up.
  bool open = false;
  ~Stream() {
    if (open) inflateEnd(&z);
  }
};

namespace {

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

tcontentdecoder::tcontentdecoder() = default;
tcontentdecoder::~tcontentdecoder() = default;

bool tcontentdecoder::start(std::string_view encoding) {
  form_ = tform::identity;
  stream_.reset();
  head_.clear();
  ended_ = false;
  received_ = false;
  error_.clear();
  shown_ = VisibleLine(encoding);
  std::string_view named;
  int count = 0;
  for (size_t pos = 0; pos <= encoding.size();) {
    const size_t comma = encoding.find(',', pos);
    const std::string_view token =
        trimmed(encoding.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos));
    // Empty members and identity are not counted: "identity, gzip" leaves one coding, gzip, while
    // "gzip, gzip" counts two and is refused below.
    if (!token.empty() && !asciiequalnocase(token, "identity")) {
      named = token;
      ++count;
    }
    if (comma == std::string_view::npos) break;
    pos = comma + 1;
  }
  if (count == 0) return true;
  if (count == 1 && (asciiequalnocase(named, "gzip") || asciiequalnocase(named, "x-gzip"))) {
    form_ = tform::gzip;
    // Adding 16 to the window bits makes zlib expect the gzip wrapper.
    return open(16 + MAX_WBITS);
  }
  if (count == 1 && asciiequalnocase(named, "deflate")) {
    // Opened once its first two bytes tell the zlib form from the raw one.
    form_ = tform::deflate;
    return true;
  }
  error_ = fmt::format("the reply's content encoding \"{}\" cannot be decoded", shown_);
  return false;
}

bool tcontentdecoder::open(int windowbits) {
  stream_ = std::make_unique<Stream>();
  if (inflateInit2(&stream_->z, windowbits) != Z_OK) {
    stream_.reset();
    error_ = fmt::format("the reply's content encoding \"{}\" cannot be decoded: out of memory", shown_);
    return false;
  }
  stream_->open = true;
  return true;
}

bool tcontentdecoder::decode(std::string_view bytes, const Sink& sink) {
  if (bytes.empty()) return true;
  received_ = true;
  if (form_ == tform::identity) {
    if (sink(bytes)) return true;
    error_.clear();
    return false;
  }
  if (!stream_) {
    head_.append(bytes);
    // One byte cannot settle the form; if no more comes, `finish` reports the stream as ended
    // early.
    if (head_.size() < 2) return true;
    const auto b0 = static_cast<unsigned char>(head_[0]);
    const auto b1 = static_cast<unsigned char>(head_[1]);
    // A zlib header has the method in its low four bits, a window size of at most 7 above them,
    // and is a multiple of 31 as a big-endian number: 78 9C is 30876, or 31 * 996. Negative window
    // bits select raw deflate.
    const bool zlibform = (b0 & 0x0F) == Z_DEFLATED && (b0 >> 4) <= 7 && ((b0 << 8) | b1) % 31 == 0;
    if (!open(zlibform ? MAX_WBITS : -MAX_WBITS)) return false;
    const std::string first = std::move(head_);
    head_.clear();
    return inflatefrom(first, sink);
  }
  return inflatefrom(bytes, sink);
}

bool tcontentdecoder::inflatefrom(std::string_view bytes, const Sink& sink) {
  z_stream& z = stream_->z;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  char out[16384];
  for (;;) {
    if (ended_) {
      if (z.avail_in == 0) return true;
      // gzip members may follow one another; a deflate stream is one.
      if (form_ != tform::gzip || inflateReset(&z) != Z_OK) {
        error_ = fmt::format("the reply's content encoding \"{}\" cannot be decoded: bytes follow its end", shown_);
        return false;
      }
      ended_ = false;
    }
    z.next_out = reinterpret_cast<Bytef*>(out);
    z.avail_out = sizeof out;
    const int rc = inflate(&z, Z_NO_FLUSH);
    const size_t made = sizeof out - z.avail_out;
    if (made > 0 && !sink(std::string_view(out, made))) {
      error_.clear();
      return false;
    }
    if (rc == Z_STREAM_END) {
      ended_ = true;
      continue;
    }
    if (rc == Z_BUF_ERROR) return true;  // all taken; more must come
    if (rc != Z_OK) {
      error_ = fmt::format("the reply's content encoding \"{}\" cannot be decoded: {}", shown_,
                           z.msg ? VisibleLine(z.msg) : std::string("its bytes are not of it"));
      return false;
    }
    // A full output buffer may mean zlib holds more, so the loop goes round again even with no
    // input left; a round that can do nothing returns Z_BUF_ERROR.
    if (z.avail_in == 0 && z.avail_out != 0) return true;
  }
}

bool tcontentdecoder::finish() {
  if (form_ == tform::identity || ended_ || !received_) return true;
  error_ = fmt::format("the reply's content encoding \"{}\" cannot be decoded: its stream ends early", shown_);
  return false;
}

}  // namespace brevanth
