// A reply's head read once: as libcurl read it.
//
// libcurl frames the reply (where its head ends, how long its body is, which
// line is a status line) and the transfers must not frame it again their
// own way, or a reply cut short could pass for a whole one. So the status is
// the code libcurl parsed, and what the transfers act on (the content
// encoding; the transfer coding and length, checked) are the values libcurl
// stored for the last reply's head (curl_easy_header), taken when that head
// ends, before any of its body. A trailer after a chunked body is read by the
// same checks and changes nothing of the head.
//
// A head that two readers could read differently is refused:
// - a transfer coding other than chunked, none at all (an empty
//   "Transfer-Encoding"), or chunked twice: the request names none, and
//   libcurl would undo another by itself or read to the close;
// - a "Content-Length" that is not decimal digits, or two that differ (one
//   length repeated in a list, "48, 48", is that length; a list with an
//   empty member is none);
// - a header folded onto a further line (a form HTTP has not allowed since
//   2014), a header name that is no HTTP token ("HTTP/1.1 200 OK: x"), a
//   carriage return inside a line, and a line beginning with a carriage
//   return not followed by its line feed (the end of the head for libcurl, a
//   header line for other readers);
// - one header among those above repeated more than eight times.
// Only platform/ sources include this header.
#pragma once

#include <curl/curl.h>

#include <string>
#include <string_view>
#include <vector>

namespace brevanth {

struct tcurlreplyhead {
  // What a line handed over was.
  enum class tline { status, header, end, trailer };

  std::string statusline;  // the last reply's, one visible line
  long status = 0;         // its code as libcurl parsed it; 0 until one came
  // The last reply's "Content-Encoding" values, repeated ones joined with
  // ", "; known once its head has ended.
  std::string encoding;
  // The last reply's body has begun to come (the transfers' to set).
  bool bodybegun = false;
  // Why the reply is refused; empty while it is not.
  std::string refusal;

  // Takes one line of `curl`'s header callback, its line end included,
  // and says in `kind` what it was. False, `refusal` saying why, when the
  // line makes the reply one to refuse.
  bool take(CURL* curl, std::string_view line, tline& kind);
  // Words for a transfer libcurl ended with `code` while it read a head or
  // a trailer, where its own would name no fault of the reply ("A libcurl
  // function was given a bad argument", "Out of memory"); empty otherwise.
  std::string failure(CURLcode code) const;

 private:
  bool refuse(std::string why);
  bool takeheader(std::string_view line, bool trailer);
  bool endhead(CURL* curl, std::string_view line);
  bool readstored(CURL* curl);
  // Every value libcurl stored for the last reply's header `name`.
  bool stored(CURL* curl, const char* name, std::vector<std::string>& values);

  bool awaitingstatus_ = true;  // the next line is a status line
  bool headended_ = false;      // the last reply's head has ended: trailers follow
  long request_ = 0;            // the redirects followed before the last reply
  std::string lastname_;        // the name of the last header line
};

}  // namespace brevanth
