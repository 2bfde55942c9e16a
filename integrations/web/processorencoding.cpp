#include "integrations/web/processorencoding.h"

#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include <fmt/core.h>

#include "platform/asciicase.h"
#include "platform/codepage.h"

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

// XML's production for an encoding name, so the name cannot end the
// attribute it stands in.
bool encodingname(std::string_view name) {
  if (name.empty() || !asciiletter(name[0])) return false;
  for (char c : name)
    if (!asciiletter(c) && !asciidigit(c) && c != '.' && c != '_' && c != '-') return false;
  return true;
}

constexpr bool xmlspace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

struct Pseudo {
  std::string name;
  std::string value;
  std::string_view written;  // as the declaration has it, quotes included
};

// The pseudo-attributes of the XML declaration that starts `text`, and the
// position just after it; false when it starts with none.
bool readdeclaration(std::string_view text, std::vector<Pseudo>& attributes, size_t& end) {
  constexpr std::string_view kStart = "<?xml";
  if (text.substr(0, kStart.size()) != kStart || text.size() == kStart.size() || !xmlspace(text[kStart.size()]))
    return false;
  size_t i = kStart.size();
  auto skipspace = [&] {
    while (i < text.size() && xmlspace(text[i])) ++i;
  };
  for (;;) {
    skipspace();
    if (text.substr(i, 2) == "?>") {
      end = i + 2;
      return true;
    }
    const size_t name = i;
    while (i < text.size() && asciiletter(text[i])) ++i;
    if (i == name) return false;
    Pseudo attribute{std::string(text.substr(name, i - name)), "", {}};
    skipspace();
    if (i >= text.size() || text[i] != '=') return false;
    ++i;
    skipspace();
    if (i >= text.size() || (text[i] != '"' && text[i] != '\'')) return false;
    const size_t close = text.find(text[i], i + 1);
    if (close == std::string_view::npos) return false;
    attribute.value = std::string(text.substr(i + 1, close - i - 1));
    attribute.written = text.substr(name, close + 1 - name);
    attributes.push_back(std::move(attribute));
    i = close + 1;
  }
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
  if (!encoding.empty() && (!encodingname(encoding) || !AsciiCompatibleEncoding(encoding))) {
    error = fmt::format(
        "\"{}\" cannot be the encoding of the IProcessor requests: it is not the name of an encoding this system "
        "knows in which ASCII text stays as it is",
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
  std::vector<Pseudo> attributes;
  size_t end = 0;
  if (!readdeclaration(SOAPRequest, attributes, end) || attributes.empty() || attributes[0].name != "version" ||
      attributes[0].value != "1.0")
    return;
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
