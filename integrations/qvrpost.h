// The HTTP client: downloads a URL into a file.
//
// Create makes a client; GetFile fetches through the installation's proxy
// settings with the download rules of foundation/urldownload.h (TLS 1.2 or
// later with certificate checks, the old file kept until a transfer
// completed, read time-out 5000 ms); Free (or the destructor) releases it.
// The client's log list collects "Asking for: ", "Reply: " and "Exception:"
// lines; the last failure message is kept as the error text.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "foundation/delimited.h"

namespace brevanth {

class TQVRPost {
 public:
  TQVRPost();
  ~TQVRPost();
  TQVRPost(const TQVRPost&) = delete;
  TQVRPost& operator=(const TQVRPost&) = delete;

  static std::unique_ptr<TQVRPost> Create();
  static void Free(std::unique_ptr<TQVRPost>& client) { client.reset(); }

  // True after a complete transfer; false after any failure and for a 200
  // reply without (or with another) content length.
  bool GetFile(std::string_view aSourceURL, const std::string& aFileName);
  std::string ReportError() const { return pErrstr; }

  StringList pLogList;
  std::string pErrstr;
  std::string ErrorStr;
  int ResponseCode = 0;
  std::string ResponseText;
};

}  // namespace brevanth
