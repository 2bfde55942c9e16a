// The libcurl functions the platform's HTTP and mail code use, passed on to
// the library loaded at the first of them (platform/lazylibrary.h).
// `newcurlhandle` loads it before any other call and reports when it cannot,
// so these never meet a library that is not there. The two that take a
// variable argument list are in platform/curlvariadic.c.
#include "platform/curlvariadic.h"

#include <exception>

#include "platform/curltransfer.h"
#include "platform/lazylibrary.h"

namespace brevanth {

tlazylibrary& curllibrary() {
  static tlazylibrary library("libcurl.so.4");
  return library;
}

}  // namespace brevanth

// The library's function of the same name, found once.
#define BREVANTH_CURL(name) \
  static const auto real = brevanth::curllibrary().function<decltype(&name)>(#name)

extern "C" {

CURLcode curl_global_init(long flags) {
  BREVANTH_CURL(curl_global_init);
  return real(flags);
}

CURL* curl_easy_init(void) {
  BREVANTH_CURL(curl_easy_init);
  return real();
}

void curl_easy_cleanup(CURL* curl) {
  BREVANTH_CURL(curl_easy_cleanup);
  real(curl);
}

// A lookup that failed leaves the static unset, so the next call looks
// again; the C callers get null rather than an exception.
brevanth_curlsetopt brevanth_librarycurlsetopt(void) {
  try {
    BREVANTH_CURL(curl_easy_setopt);
    return real;
  } catch (const std::exception&) {
    return nullptr;
  }
}

brevanth_curlgetinfo brevanth_librarycurlgetinfo(void) {
  try {
    BREVANTH_CURL(curl_easy_getinfo);
    return real;
  } catch (const std::exception&) {
    return nullptr;
  }
}

CURLcode curl_easy_perform(CURL* curl) {
  BREVANTH_CURL(curl_easy_perform);
  return real(curl);
}

const char* curl_easy_strerror(CURLcode code) {
  BREVANTH_CURL(curl_easy_strerror);
  return real(code);
}

curl_slist* curl_slist_append(curl_slist* list, const char* data) {
  BREVANTH_CURL(curl_slist_append);
  return real(list, data);
}

void curl_slist_free_all(curl_slist* list) {
  BREVANTH_CURL(curl_slist_free_all);
  real(list);
}

curl_mime* curl_mime_init(CURL* easy) {
  BREVANTH_CURL(curl_mime_init);
  return real(easy);
}

void curl_mime_free(curl_mime* mime) {
  BREVANTH_CURL(curl_mime_free);
  real(mime);
}

curl_mimepart* curl_mime_addpart(curl_mime* mime) {
  BREVANTH_CURL(curl_mime_addpart);
  return real(mime);
}

CURLcode curl_mime_data(curl_mimepart* part, const char* data, size_t datasize) {
  BREVANTH_CURL(curl_mime_data);
  return real(part, data, datasize);
}

CURLcode curl_mime_filedata(curl_mimepart* part, const char* filename) {
  BREVANTH_CURL(curl_mime_filedata);
  return real(part, filename);
}

CURLcode curl_mime_name(curl_mimepart* part, const char* name) {
  BREVANTH_CURL(curl_mime_name);
  return real(part, name);
}

CURLcode curl_mime_type(curl_mimepart* part, const char* mimetype) {
  BREVANTH_CURL(curl_mime_type);
  return real(part, mimetype);
}

// A library older than 7.83 has no header lookup: its callers are told so.
CURLHcode curl_easy_header(CURL* easy, const char* name, size_t index, unsigned int origin, int request,
                           curl_header** hout) {
  try {
    BREVANTH_CURL(curl_easy_header);
    return real(easy, name, index, origin, request, hout);
  } catch (const std::exception&) {
    return CURLHE_NOT_BUILT_IN;
  }
}

CURLcode curl_mime_encoder(curl_mimepart* part, const char* encoding) {
  BREVANTH_CURL(curl_mime_encoder);
  return real(part, encoding);
}

}  // extern "C"
