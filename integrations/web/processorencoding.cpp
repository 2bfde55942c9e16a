/*
 * Keeps one process-wide encoding name behind a mutex and rewrites a SOAP request so that its XML
 * declaration names it. The setter stores a name only once it has passed the checks. The rewriting
 * step copies the name out under the lock and then works on the request without holding it. It
 * rebuilds the declaration from its parsed attributes and puts the rest of the request behind it,
 * unchanged or reduced to ASCII.
 */
#include "integrations/web/processorencoding.h"

#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include <fmt/core.h>

#include "platform/asciicase.h"
#include "platform/codepage.h"
#include "platform/xmldeclaration.h"

namespace brevanth {
namespace {

struct EncodingObject {
  std::mutex mu;
  std::string name;
};

EncodingObject& encodingobject() {
  static EncodingObject object;
  return object;
}

// The text with every character beyond ASCII as a character reference (a
// stray byte as the Windows-1252 character it stands for).
std::string asciionly(std::string_view text) {
  if (IsAscii(text)) return std::string(text);
  const std::string utf8 = RepairUtf8(text);
  std::string out;
  out.reserve(utf8.size() + 16);
  for (size_t i = 0; i < utf8.size();) {
    if (static_cast<unsigned char>(utf8[i]) < 0x80) {
      out += utf8[i++];
      continue;
    }
    char32_t cp = 0;
    // The two bytes C3 A9 decode to 233 and come out as "&#233;". A length of 0 still moves on one
    // byte, so the loop ends.
    const size_t len = DecodeUtf8(utf8, i, cp);
    out += fmt::format("&#{};", static_cast<uint32_t>(cp));
    i += len == 0 ? 1 : len;
  }
  return out;
}

}  // namespace

std::string processorxmlencoding() {
  EncodingObject& object = encodingobject();
  std::lock_guard<std::mutex> lock(object.mu);
  return object.name;
}

bool setprocessorxmlencoding(const std::string& encoding, std::string& error) {
  if (!encoding.empty() && (!xmlencodingname(encoding) || !AsciiCompatibleEncoding(encoding))) {
    error = fmt::format(
        "\"{}\" cannot be the encoding of the IProcessor requests: it is not the name of an encoding this system "
        "knows in which ASCII text is written and read back as it is",
        encoding);
    return false;
  }
  EncodingObject& object = encodingobject();
  std::lock_guard<std::mutex> lock(object.mu);
  object.name = encoding;
  return true;
}

void rewritexmlencoding(std::string_view /*MethodName*/, std::string& SOAPRequest) {
  const std::string encoding = processorxmlencoding();
  if (SOAPRequest.empty() || encoding.empty()) return;
  std::vector<XmlPseudoAttribute> attributes;
  size_t end = 0;
  if (!readxmldeclaration(SOAPRequest, attributes, end) || attributes.empty() || attributes[0].name != "version" ||
      attributes[0].value != "1.0")
    return;
  // XML fixes the order version, encoding, standalone, so the new encoding goes right behind the
  // version and the old one is dropped from the attributes that follow.
  std::string out = fmt::format("<?xml {} encoding=\"{}\"", attributes[0].written, encoding);
  for (size_t i = 1; i < attributes.size(); ++i)
    if (attributes[i].name != "encoding") out += fmt::format(" {}", attributes[i].written);
  out += "?>";
  const std::string_view rest = std::string_view(SOAPRequest).substr(end);
  if (asciiequalnocase(encoding, "utf-8") || asciiequalnocase(encoding, "utf8"))
    out += rest;
  else
    out += asciionly(rest);
  SOAPRequest = std::move(out);
}

}  // namespace brevanth
