#include "foundation/notices.h"

#include <memory>
#include <mutex>
#include <utility>

namespace brevanth {

namespace {

struct tnotices {
  std::mutex lock;
  // Shared, so that a line being told keeps its listener while another
  // thread installs the next one.
  std::shared_ptr<const tnoticelistener> listener;
};

tnotices& notices() {
  static tnotices state;
  return state;
}

}  // namespace

void setnoticelistener(tnoticelistener listener) {
  auto next = listener ? std::make_shared<const tnoticelistener>(std::move(listener)) : nullptr;
  tnotices& state = notices();
  const std::lock_guard<std::mutex> hold(state.lock);
  state.listener = std::move(next);
}

void tellnotice(const std::string& line) {
  std::shared_ptr<const tnoticelistener> listener;
  {
    tnotices& state = notices();
    const std::lock_guard<std::mutex> hold(state.lock);
    listener = state.listener;
  }
  if (listener) (*listener)(line);
}

}  // namespace brevanth
