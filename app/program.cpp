#include "app/program.h"

#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "app/orviksentfm.h"
#include "exchange/edibackground.h"
#include "exchange/sessionexchangeobjs.h"
#include "foundation/cmdline.h"
#include "foundation/qvrlib.h"
#include "integrations/orderstatus/externaltrack.h"
#include "lenscalc/engine/calcmessages.h"
#include "operations/common/commondata.h"
#include "operations/orders/reasoncodes.h"
#include "operations/zyoperations.h"
#include "platform/datetime.h"
#include "platform/formatsettings.h"
#include "recordtables/jarsession.h"

namespace brevanth {

namespace {

// What each library does when the program starts, lowest layer first. The
// temporary family folder is not made here: nothing the program runs puts a
// file there, and an empty folder in the shared temporary folder on every
// start helps nobody.
void startlibraries() {
  qvrlibstartup();
  installbackgroundaction();
  installsessionexchange();
  installexternaltrack();
  installzyoperations();
  zycommonstartup();
  reasoncodesstartup();
}

}  // namespace

int runprogram(int argc, char** argv) {
  setcmdlineparams(argc, argv);
  // Other programs of the family start their chasing mode with CHASE; this
  // one has none, and must not run an export in its place.
  if (cmdlineparampresent("CHASE")) {
    // A failed run's last line, in the memo's form, as every failed run's is.
    std::puts((DateTimeToStr(Now()) + " Failed: this program has no chasing mode (CHASE given): nothing is exported")
                  .c_str());
    return 1;
  }
  startlibraries();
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
  // Closes any record-table database a run left open, after the module and
  // the business database have closed their own.
  jarfinalization();
  reasoncodesfinalization();
  zycommonfinalization();
  endcalcmessages();
  return form.exitcode();
}

}  // namespace brevanth
