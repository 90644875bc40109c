// Stopping a run by a signal. The first SIGINT, SIGTERM or SIGHUP asks every render to stop at
// its next block or channel, so the run can clean up and exit with 128 plus the signal's
// number; a second one ends the process at once, after removing the hidden temporary files that
// are still registered.
#pragma once

namespace render {

// Installs the handlers; from now on the signals above stop renders instead of killing them.
void HandleStopSignals();

// Whether a stop was asked for.
bool StopRequested();
// The exit status for the signal that asked for it (130 for SIGINT, 143 for SIGTERM), or 0.
int StopExitCode();

// Names of temporary files that a second signal removes before the process ends. `path` must
// stay valid until unregistered; a full table only loses that last-moment removal.
void RegisterTemporary(const char* path);
void UnregisterTemporary(const char* path);

}  // namespace render
