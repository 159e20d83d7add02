#pragma once

namespace qv {

// The program: picks the run mode from the command line, builds that mode's delegate and runs
// the event loop. Returns the exit status: 2 when a recording test mode rejects its arguments, 1
// when the application finds no X display, else 0.
int quilloraMain(int argc, char** argv);

} // namespace qv
