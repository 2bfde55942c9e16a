// Test support: an environment variable set (or removed) for as long as the
// object lives, its old value put back when it goes, so a test that stops
// early leaves the next test of the program the environment it found.
#pragma once

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

namespace brevanth::test {

class ScopedEnv {
 public:
  // `value` empty (std::nullopt) removes the variable.
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value ? ::setenv(name, value->c_str(), 1) != 0 : ::unsetenv(name) != 0)
      throw std::runtime_error(std::string("cannot set ") + name);
  }
  ~ScopedEnv() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace brevanth::test
