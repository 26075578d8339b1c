// Ending the program by a signal (the session ends, `kill`) goes through the normal quit, so
// the canvas's clean-up still runs: settings written, the default printer given back.
#pragma once

namespace tavlo {

// SIGTERM, SIGINT and SIGHUP make the running QCoreApplication quit once its event loop gets
// to it. Call once, after the application object exists.
void QuitOnTerminationSignals();

} // namespace tavlo
