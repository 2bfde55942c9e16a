// An outside library loaded at its first use instead of at start-up.
//
// HTTP and mail (libcurl) and drawing (cairo) pull in some forty further
// libraries whose loading and start-up code cost more than a run that never
// sends or draws anything, such as the daily export, spends on its own work.
// Their functions are defined in platform/ (curlfunctions.cpp with
// curlvariadic.c, cairofunctions.cpp) under the libraries' own names; each
// passes the call on to the library's function, found once, at its first
// call.
//
// `function` loads the library when it is not yet loaded and returns the
// named function; it raises std::runtime_error naming the library (or the
// function) and the loader's reason when it cannot. `load` does the same
// without raising and tells why not. Safe to call from several threads.
#pragma once

#include <mutex>
#include <string>

namespace brevanth {

class tlazylibrary {
 public:
  explicit tlazylibrary(const char* soname) : soname_(soname) {}
  tlazylibrary(const tlazylibrary&) = delete;
  tlazylibrary& operator=(const tlazylibrary&) = delete;

  // True when the library is loaded (now or before); otherwise `why` gets the reason.
  bool load(std::string* why = nullptr);

  template <class F>
  F function(const char* name) {
    return reinterpret_cast<F>(address(name));
  }

 private:
  void* address(const char* name);

  const char* soname_;
  std::mutex mutex_;
  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace brevanth
