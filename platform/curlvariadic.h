// libcurl's two functions that take a variable argument list,
// curl_easy_setopt and curl_easy_getinfo, are defined in C
// (platform/curlvariadic.c), where the enumeration before their "..." may
// anchor va_start: C takes an enumeration as its underlying integer type,
// which promotion leaves as it is, as libcurl's own definitions rely on;
// C++ promotes it, and va_start on it is undefined there. They pass each
// call on to the library's function of the same name, found by
// platform/curlfunctions.cpp like every other libcurl function.
#pragma once

#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef CURLcode (*brevanth_curlsetopt)(CURL* curl, CURLoption option, ...);
typedef CURLcode (*brevanth_curlgetinfo)(CURL* curl, CURLINFO info, ...);

// The library's own functions; null when it cannot be had (a failure is
// not kept: the next call looks again).
brevanth_curlsetopt brevanth_librarycurlsetopt(void);
brevanth_curlgetinfo brevanth_librarycurlgetinfo(void);

#ifdef __cplusplus
}
#endif
