#include "app/program.h"

#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <thread>

#include "app/orviksentfm.h"
#include "foundation/cmdline.h"

namespace brevanth {

int runprogram(int argc, char** argv) {
  setcmdlineparams(argc, argv);
  const bool watch = cmdlineparampresent("WATCH");

  // With WATCH the stop signals are taken in turn below instead of ending
  // the process, so that the memo is still saved as the window's close would.
  sigset_t stopsignals;
  sigemptyset(&stopsignals);
  sigaddset(&stopsignals, SIGINT);
  sigaddset(&stopsignals, SIGTERM);
  if (watch) pthread_sigmask(SIG_BLOCK, &stopsignals, nullptr);

  TOrvikSentfm form;
  std::this_thread::sleep_for(std::chrono::milliseconds(form.Timer1Interval));
  form.Timer1Timer();
  if (watch) {
    int signal = 0;
    sigwait(&stopsignals, &signal);
  }
  form.FormClose();
  return form.exitcode();
}

}  // namespace brevanth
