// The body of an HTTP reply sent in a content encoding, decoded as it
// arrives. A server may compress a reply whose request named no encoding,
// and its bytes are no text: the transfers take the body through this, so
// a reply reaches its caller as the text it encodes or not at all.
//
// gzip (and its old name x-gzip) and deflate (the zlib form, or the raw
// form some servers send under that name) are decoded; "identity", or no
// encoding, passes the bytes as they are. Any other encoding, or more than
// one applied in turn, is refused before a byte passes. A body that is not
// what its encoding says, or whose encoded stream has not ended when the
// transfer has, is no reply: `finish` tells the second. An empty body is
// empty text, whatever its encoding.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace brevanth {

class tcontentdecoder {
 public:
  // Takes the decoded text piece by piece; false stops the decoding.
  using Sink = std::function<bool(std::string_view)>;

  tcontentdecoder();
  ~tcontentdecoder();
  tcontentdecoder(const tcontentdecoder&) = delete;
  tcontentdecoder& operator=(const tcontentdecoder&) = delete;

  // Readies a decoder for `encoding`, the Content-Encoding header's value as
  // it came (headers repeated joined with ", "; empty when none). False,
  // `error` saying why, when it names one that cannot be decoded.
  bool start(std::string_view encoding);
  // Decodes the next bytes of the body into `sink`. False when they are not
  // of the encoding (`error` says so) or the sink refused a piece (`error`
  // empty).
  bool decode(std::string_view bytes, const Sink& sink);
  // At the end of the body: whether it was whole, its encoded stream ended
  // (always so without an encoding); false, `error` saying so, when not.
  bool finish();
  const std::string& error() const { return error_; }

 private:
  struct Stream;
  enum class tform { identity, gzip, deflate };
  bool open(int windowbits);
  bool inflatefrom(std::string_view bytes, const Sink& sink);

  tform form_ = tform::identity;
  std::unique_ptr<Stream> stream_;
  std::string head_;  // a deflate body's first byte, until its form shows
  bool ended_ = false;
  bool received_ = false;
  std::string shown_;  // the encoding as the reply named it, one visible line
  std::string error_;
};

}  // namespace brevanth
