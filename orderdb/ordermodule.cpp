/*
 * Keeps one hook and calls it on each request, so the answer is as current as the hook's own.
 */
#include "orderdb/ordermodule.h"

namespace brevanth {

namespace {

tordermodule* (*runmodulehook)() = nullptr;

}  // namespace

tordermodule* runordermodule() { return runmodulehook ? runmodulehook() : nullptr; }

void setrunordermodulehook(tordermodule* (*hook)()) { runmodulehook = hook; }

}  // namespace brevanth
