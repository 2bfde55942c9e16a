/*
 * Opens a shared library on demand and looks up its functions, with one mutex guarding the handle
 * and the error text. Once opened, the handle is kept and later calls reuse it.
 */
#include "platform/lazylibrary.h"

#include <dlfcn.h>

#include <stdexcept>

namespace brevanth {

bool tlazylibrary::load(std::string* why) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!handle_) {
    // A library missing now may be installed before the next try: a failure is not kept.
    handle_ = dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
      const char* reason = dlerror();
      error_ = std::string("cannot load ") + soname_ + ": " + (reason ? reason : "unknown reason");
    }
  }
  if (!handle_ && why) *why = error_;
  return handle_ != nullptr;
}

void* tlazylibrary::address(const char* name) {
  std::string why;
  // load takes and releases the same mutex, which is not recursive, so the lock below must come
  // after it.
  if (!load(&why)) throw std::runtime_error(why);
  std::lock_guard<std::mutex> lock(mutex_);
  // Clears any older error, so the reason read below belongs to this lookup.
  dlerror();
  void* f = dlsym(handle_, name);
  if (!f) {
    const char* reason = dlerror();
    throw std::runtime_error(std::string("no function ") + name + " in " + soname_ + ": " +
                             (reason ? reason : "unknown reason"));
  }
  return f;
}

}  // namespace brevanth
