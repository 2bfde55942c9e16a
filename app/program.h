// The program block: the main form's life from start to exit.
//
// The run starts once, a timer interval (one second) after start. Without
// the WATCH switch the form closes right after the run; with it the program
// stays up until SIGINT or SIGTERM and then closes the form as closing its
// window would, so the memo is saved either way. The result is the form's
// exit code.
#pragma once

namespace brevanth {

int runprogram(int argc, char** argv);

}  // namespace brevanth
