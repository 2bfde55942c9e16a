/*
 * Runs a download through urlgetfile and copies its outcome into the client's public fields,
 * reading the shared log list to tell whether a request went out at all.
 */
#include "integrations/qvrpost.h"

#include "foundation/urldownload.h"

namespace brevanth {

TQVRPost::TQVRPost() = default;
TQVRPost::~TQVRPost() = default;

std::unique_ptr<TQVRPost> TQVRPost::Create() { return std::make_unique<TQVRPost>(); }

bool TQVRPost::GetFile(std::string_view aSourceURL, const std::string& aFileName) {
  // The log grows from call to call, so only lines added after this point belong to this download.
  const size_t before = pLogList.size();
  HttpDownloadResult r = urlgetfile(aSourceURL, aFileName, &pLogList);
  ResponseCode = static_cast<int>(r.status);
  ResponseText = r.statusline;
  if (!r.error.empty()) {
    pErrstr = r.error;
    // A failure before the request was sent is also the request's error.
    bool asked = false;
    for (size_t i = before; i < pLogList.size(); ++i)
      if (pLogList[i].rfind("Asking for: ", 0) == 0) asked = true;
    if (!asked) ErrorStr = r.error;
  }
  return r.ok;
}

}  // namespace brevanth
