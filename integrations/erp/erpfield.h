// One field of an ERP message: its value and whether it was set. The ERP's
// pages read a field that is absent from a message as "leave unchanged",
// so a field goes on the wire only once set, and then even when empty.
#pragma once

#include <string>
#include <utility>

#include "platform/datetime.h"

namespace brevanth {

// A decimal as the text the ERP reads ("12.50"); written as it stands.
struct TErpDecimal {
  std::string text;
};
// A date (days as the platform counts them; the time of day is ignored).
struct TErpDate {
  TDateTime value = 0;
};
struct TErpDateTime {
  TDateTime value = 0;
};

template <class T>
class TErpField {
 public:
  void set(T value) {
    value_ = std::move(value);
    specified_ = true;
  }
  const T& get() const { return value_; }
  bool specified() const { return specified_; }
  void clear() {
    value_ = T{};
    specified_ = false;
  }

 private:
  T value_{};
  bool specified_ = false;
};

}  // namespace brevanth
