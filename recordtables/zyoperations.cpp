/*
 * Keeps one atomic factory pointer for the calendar and one per business kind; setters replace
 * them, makers call them or return null.
 */
#include "recordtables/zyoperations.h"

#include <array>
#include <atomic>

namespace brevanth {

namespace {

// Relies on returns staying the last enumerator: a kind added after it would index past the array.
constexpr size_t kBusinessKinds = static_cast<size_t>(tzybusiness::returns) + 1;

std::atomic<tzyworkdayfactory> workdayfactory{nullptr};
std::array<std::atomic<tzybusinessfactory>, kBusinessKinds> businessfactories{};

}  // namespace

void setzyworkdayfactory(tzyworkdayfactory factory) { workdayfactory.store(factory); }

std::unique_ptr<tzyoperationobject> makezyworkday() {
  // Loaded once, so the pointer tested is the one called.
  const tzyworkdayfactory factory = workdayfactory.load();
  return factory ? factory() : nullptr;
}

void setzybusinessfactory(tzybusiness kind, tzybusinessfactory factory) {
  businessfactories[static_cast<size_t>(kind)].store(factory);
}

std::unique_ptr<tzybusinessobject> makezybusiness(tzybusiness kind, zydataapp& caller) {
  const tzybusinessfactory factory = businessfactories[static_cast<size_t>(kind)].load();
  return factory ? factory(caller) : nullptr;
}

}  // namespace brevanth
