#include "platform/curlvariadic.h"

#include <stdarg.h>

/* The value's type follows from the option's number, as the library itself
   reads it. A library that cannot be had fails the call as libcurl fails
   one it cannot start. */
CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
  const brevanth_curlsetopt real = brevanth_librarycurlsetopt();
  if (!real) return CURLE_FAILED_INIT;
  va_list ap;
  va_start(ap, option);
  CURLcode result;
  if (option < CURLOPTTYPE_OBJECTPOINT)
    result = real(curl, option, va_arg(ap, long));
  else if (option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB)
    result = real(curl, option, va_arg(ap, curl_off_t));
  else
    result = real(curl, option, va_arg(ap, void*));
  va_end(ap);
  return result;
}

/* Every item is read through a pointer. */
CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
  const brevanth_curlgetinfo real = brevanth_librarycurlgetinfo();
  if (!real) return CURLE_FAILED_INIT;
  va_list ap;
  va_start(ap, info);
  const CURLcode result = real(curl, info, va_arg(ap, void*));
  va_end(ap);
  return result;
}
