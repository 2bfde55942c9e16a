// An owned member of the order session whose type belongs to a library that
// fills it in later (the catalogue, the shape traces, the jobs list...).
//
// The deleter travels with the pointer, so the session can own and free the
// object without seeing its type; an empty slot needs no deleter.
#pragma once

#include <memory>
#include <utility>

namespace brevanth {

template <class T>
using tsessionslot = std::unique_ptr<T, void (*)(T*)>;

template <class T>
tsessionslot<T> emptyslot() {
  return tsessionslot<T>(nullptr, nullptr);
}

template <class T, class... Args>
tsessionslot<T> makeslot(Args&&... args) {
  return tsessionslot<T>(new T(std::forward<Args>(args)...), [](T* p) { delete p; });
}

}  // namespace brevanth
