// The process's one source of random numbers.
//
// Random choices here are never secrets: unique parts of temporary names,
// message ids, the spread of retry waits, the odd housekeeping run, a new
// cipher table. Each thread draws from its own engine, seeded once from the
// system's entropy, so calls need no lock and two processes never draw alike.
#pragma once

#include <cstdint>
#include <random>

namespace brevanth {

// The calling thread's engine, for library algorithms that take one
// (std::shuffle); never shared between threads.
std::mt19937& randomengine();

// A number from 0 to below - 1, evenly spread; 0 when below is 0 or 1.
uint32_t randombelow(uint32_t below);

// A full 32-bit number (the unique part of a temporary name).
uint32_t randomword();

// True on about one call in n (always when n is 1 or less).
bool oneinn(int n);

}  // namespace brevanth
