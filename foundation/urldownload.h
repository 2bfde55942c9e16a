// Downloads with the installation's proxy settings.
//
// The one way the system fetches a URL into a file: the proxy comes from
// "ProxySettings.ini" in the local data folder when that file exists (section
// "PROXY": "HOST" trimmed, no proxy when empty; "PORT", default 3128; "USER"
// trimmed; "PASS" as cipher hex text, trimmed after deciphering), and the
// transfer is platform/httpdownload.h's, with its read time-out of 5000 ms.
#pragma once

#include <string>
#include <string_view>

#include "foundation/delimited.h"
#include "platform/httpdownload.h"

namespace brevanth {

// The proxy of a settings file; an empty host when the file has none.
HttpProxy readproxysettings(const std::string& filename);

// Downloads `url` into `target`; log lines go to `log`. ok only for a
// complete transfer.
HttpDownloadResult urlgetfile(std::string_view url, const std::string& target, StringList* log);

}  // namespace brevanth
