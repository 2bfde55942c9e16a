// Timing one step of a benchmark by wall clock and by the processor time of
// the calling thread, so that a figure on a busy machine can be told from
// the work's own cost; and the spread of the steps' figures.
#pragma once

#include <time.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace brevanth {

// Wall-clock and this thread's processor time of one step, in seconds.
struct steptime {
  double wall = 0, cpu = 0;
  steptime& operator+=(const steptime& o) {
    wall += o.wall;
    cpu += o.cpu;
    return *this;
  }
};

inline double threadcpu() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Started when made; elapsed() is the step so far.
class stepclock {
 public:
  steptime elapsed() const {
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_).count(),
            threadcpu() - cpu_};
  }

 private:
  std::chrono::steady_clock::time_point wall_ = std::chrono::steady_clock::now();
  double cpu_ = threadcpu();
};

// The figure at share p (0 to 1) of the sorted figures, nearest by rank: 0.5
// the median, 1 the largest; 0 for none.
inline double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5)];
}

// The spread of the steps' wall times (p10, median, p90, max) and the median
// of their processor times as counters named with the figures' unit
// ("median_ms").
inline void setspreadcounters(benchmark::State& state, const std::vector<double>& wall,
                              const std::vector<double>& cpu, const std::string& unit) {
  state.counters["p10_" + unit] = percentile(wall, 0.1);
  state.counters["median_" + unit] = percentile(wall, 0.5);
  state.counters["p90_" + unit] = percentile(wall, 0.9);
  state.counters["max_" + unit] = percentile(wall, 1.0);
  state.counters["median_cpu_" + unit] = percentile(cpu, 0.5);
}

}  // namespace brevanth
