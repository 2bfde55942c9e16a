#include "platform/curlreplyhead.h"

#include <fmt/core.h>

#include <vector>

#include "platform/asciicase.h"
#include "platform/visibleline.h"

namespace brevanth {
namespace {

// libcurl takes a line of a head of at most this size (7.88's
// DYN_HTTP_HEADER) and answers "Out of memory" past it.
constexpr int kMostLineKiB = 100;
// Headers that frame the reply, repeated more often than this, are no head
// to read: looking each one up runs through the whole head.
constexpr size_t kMostRepeats = 8;
// How much of a line an error quotes.
constexpr size_t kShownBytes = 60;

// A character of an HTTP token, the only form of a header's name.
bool tokenchar(char c) {
  return asciiletter(c) || asciidigit(c) || std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool istoken(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (!tokenchar(c)) return false;
  return true;
}

bool isdigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (!asciidigit(c)) return false;
  return true;
}

// A line without its line end, LF or CR LF.
std::string_view withoutend(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

std::string shown(std::string_view text) {
  return text.size() <= kShownBytes ? VisibleLine(text) : VisibleLine(text.substr(0, kShownBytes)) + "...";
}

std::string_view trimmed(std::string_view value) {
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  return value;
}

// The members of a header's comma-separated list, trimmed, empty ones
// included.
std::vector<std::string_view> members(std::string_view value) {
  std::vector<std::string_view> list;
  for (size_t pos = 0;;) {
    const size_t comma = value.find(',', pos);
    list.push_back(trimmed(value.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos)));
    if (comma == std::string_view::npos) return list;
    pos = comma + 1;
  }
}

// Counts a "Transfer-Encoding" value's codings that are chunked into
// `chunked`; false when it names another.
bool chunkedonly(std::string_view value, size_t& chunked) {
  for (const std::string_view coding : members(value)) {
    if (asciiequalnocase(coding, "chunked"))
      ++chunked;
    else if (!coding.empty())
      return false;
  }
  return true;
}

std::string_view withoutleadingzeros(std::string_view digits) {
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  return digits;
}

}  // namespace

bool tcurlreplyhead::refuse(std::string why) {
  refusal = std::move(why);
  return false;
}

bool tcurlreplyhead::take(CURL* curl, std::string_view line, tline& kind) {
  long redirects = 0;
  if (curl_easy_getinfo(curl, CURLINFO_REDIRECT_COUNT, &redirects) != CURLE_OK)
    return refuse("libcurl could not tell which reply a header line belongs to");
  // After a redirect was followed, the next reply's status line comes.
  if (redirects > request_) awaitingstatus_ = true;
  if (awaitingstatus_) {
    kind = tline::status;
    awaitingstatus_ = false;
    headended_ = false;
    request_ = redirects;
    bodybegun = false;
    encoding.clear();
    lastname_.clear();
    // The peer's words, for lines and errors.
    statusline = VisibleLine(withoutend(line));
    status = 0;
    if (curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK)
      return refuse("libcurl could not tell the reply's status");
    return true;
  }
  if (!line.empty() && (line.front() == '\r' || line.front() == '\n')) {
    kind = tline::end;
    return headended_ || endhead(curl, line);
  }
  kind = headended_ ? tline::trailer : tline::header;
  return takeheader(line, headended_);
}

bool tcurlreplyhead::takeheader(std::string_view line, bool trailer) {
  const char* where = trailer ? "trailer" : "header";
  if (line.front() == ' ' || line.front() == '\t') {
    return refuse(
        lastname_.empty()
            ? fmt::format("the reply's {} lines begin with a folded line, a form HTTP no longer allows", where)
            : fmt::format("the reply's header \"{}\" is folded onto a further line, a form HTTP no longer allows",
                          lastname_));
  }
  const std::string_view text = withoutend(line);
  const size_t colon = text.find(':');
  const std::string_view name = text.substr(0, colon);
  if (colon == std::string_view::npos || !istoken(name))
    return refuse(
        fmt::format("the reply's {} line \"{}\" does not begin with a header name and a colon", where, shown(text)));
  if (text.find('\r') != std::string_view::npos)
    return refuse(fmt::format("the reply's {} line \"{}\" holds a carriage return within it", where, shown(text)));
  lastname_ = std::string(name);
  return true;
}

bool tcurlreplyhead::endhead(CURL* curl, std::string_view line) {
  if (!withoutend(line).empty())
    return refuse(fmt::format(
        "a line of the reply's head, \"{}\", begins with a carriage return that no line feed follows: the head's end "
        "for one reader, a header for another",
        shown(withoutend(line))));
  if (curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK)
    return refuse("libcurl could not tell the reply's status");
  // The head of a "100 Continue": the reply's own follows.
  if (status / 100 == 1 || status == 0) {
    awaitingstatus_ = true;
    return true;
  }
  headended_ = true;
  return readstored(curl);
}

bool tcurlreplyhead::stored(CURL* curl, const char* name, std::vector<std::string>& values) {
  values.clear();
  curl_header* header = nullptr;
  CURLHcode code = curl_easy_header(curl, name, 0, CURLH_HEADER, -1, &header);
  if (code == CURLHE_MISSING || code == CURLHE_NOHEADERS) return true;
  for (size_t index = 0; code == CURLHE_OK;) {
    // The header is libcurl's to overwrite at the next call.
    const size_t amount = header->amount;
    if (amount > kMostRepeats) return refuse(fmt::format("the reply repeats its header \"{}\" {} times", name, amount));
    // libcurl leaves the line's CR as the value of a header without one.
    std::string_view value = header->value;
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n')) value.remove_suffix(1);
    values.emplace_back(trimmed(value));
    if (++index >= amount) return true;
    code = curl_easy_header(curl, name, index, CURLH_HEADER, -1, &header);
  }
  return refuse(code == CURLHE_NOT_BUILT_IN
                    ? std::string("the libcurl loaded cannot tell a reply's headers: version 7.83 or later is needed")
                    : fmt::format("libcurl could not tell the reply's header \"{}\" (its code {})", name,
                                  static_cast<int>(code)));
}

bool tcurlreplyhead::readstored(CURL* curl) {
  std::vector<std::string> values;
  if (!stored(curl, "Content-Encoding", values)) return false;
  for (const std::string& value : values) {
    if (!encoding.empty()) encoding += ", ";
    encoding += value;
  }

  if (!stored(curl, "Transfer-Encoding", values)) return false;
  std::string codings;
  size_t chunked = 0;
  for (const std::string& value : values) {
    if (!chunkedonly(value, chunked))
      return refuse(
          fmt::format("the reply's transfer coding \"{}\" was not asked for: only chunked may be used", shown(value)));
    codings += (codings.empty() ? "" : ", ") + value;
  }
  if (!values.empty() && chunked == 0)
    return refuse(
        fmt::format("the reply's header \"Transfer-Encoding: {}\" names no transfer coding: only chunked "
                    "may be used",
                    shown(codings)));
  if (chunked > 1)
    return refuse(fmt::format("the reply's transfer coding \"{}\" names chunked more than once: it may be applied once",
                              shown(codings)));

  if (!stored(curl, "Content-Length", values)) return false;
  // A proxy that joins repeated headers writes one length as a list of it
  // ("48, 48"), which HTTP lets a recipient take, as libcurl does, for that
  // length; the digits before the first comma are all libcurl reads.
  std::string_view length;
  for (const std::string& value : values) {
    for (const std::string_view member : members(value)) {
      if (!isdigits(member))
        return refuse(fmt::format("the reply's length \"Content-Length: {}\" is no number of bytes", shown(value)));
      if (length.empty()) length = member;
      if (withoutleadingzeros(member) != withoutleadingzeros(length))
        return refuse(fmt::format("the reply names two lengths, {} and {} bytes", shown(length), shown(member)));
    }
  }
  return true;
}

std::string tcurlreplyhead::failure(CURLcode code) const {
  // libcurl refuses these lines before they are handed over.
  if (code == CURLE_BAD_FUNCTION_ARGUMENT)
    return headended_ ? "the reply's trailer holds a line that is no header line"
                      : "the reply's header lines begin with a folded line, a form HTTP no longer allows";
  if (code == CURLE_OUT_OF_MEMORY && !headended_)
    return fmt::format("a line of the reply's head is longer than {} KiB, the most libcurl reads", kMostLineKiB);
  return {};
}

}  // namespace brevanth
