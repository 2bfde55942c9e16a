// Web transfers with the installation's settings.
//
// The proxy comes from "ProxySettings.ini" in the local data folder when
// that file exists (section "PROXY": "HOST" trimmed, no proxy when empty;
// "PORT", default 3128; "USER" trimmed; "PASS" as cipher hex text, trimmed
// after deciphering). Certificate authorities beyond the system's may be
// trusted for HTTPS through one process-wide setting, as SMTP has its own
// (foundation/mail.h); checks stay on either way. urlgetfile is the one way
// the system fetches a URL into a file: platform/httpdownload.h's transfer,
// with its read time-out of 5000 ms. What it fetches (a list given by its
// address) is read whole afterwards, so it is bounded as a reply kept in
// memory is: its body at most HttpOptions::kReplyLimitBytes (unless the
// setting below raises every download's bound), the whole transfer within
// HttpOptions' read time-out.
#pragma once

#include <string>
#include <string_view>

#include "foundation/delimited.h"
#include "platform/httpdownload.h"

namespace brevanth {

// The proxy of a settings file; an empty host when the file has none.
HttpProxy readproxysettings(const std::string& filename);

// Certificate authorities trusted for HTTPS beyond the system's (a PEM
// file), for servers whose certificate comes from the laboratory's own
// authority. Empty (the default): the system's store only.
void sethttptrustedcafile(std::string_view pemfile);
const std::string& httptrustedcafile();

// The trusted CA file, and the proxy of "ProxySettings.ini" when
// `withproxy` and the file exists; the other values are HttpOptions'.
HttpOptions installationhttpoptions(bool withproxy);

// Every download's bound on its decoded body: 64 MiB
// (HttpOptions::kReplyLimitBytes), or as many MiB as the setting
// BREVANTH_DOWNLOAD_LIMIT_MIB gives in decimal digits (1 to 1048576) where a
// lab's files are larger. The bound's error names the setting, and a value
// it cannot take, for which the default stands; such a value is also told
// to the program's notices (foundation/notices.h) at the first download
// that meets it, once for each value.
constexpr const char* kDownloadLimitSetting = "BREVANTH_DOWNLOAD_LIMIT_MIB";
void applydownloadlimit(HttpDownloadOptions& options);

// The options urlgetfile downloads with, the bound above among them.
HttpDownloadOptions urldownloadoptions();

// Downloads `url` into `target`; log lines go to `log`. ok only for a
// complete transfer.
HttpDownloadResult urlgetfile(std::string_view url, const std::string& target, StringList* log);

}  // namespace brevanth
