// The shared object's start-up and shut-down, the counterpart of the DLL's entry point. A
// constructor function cannot refuse the load, so a failed InitInstance goes unheeded. It may
// also run before the application object is constructed (constructors run in link order); the
// start then waits for the host's first entry (see StartApplication). The destructor runs
// before the static objects are destroyed.
#include "framework/headless/window_system.h"
#include "framework/module_start.h"

namespace {

__attribute__((constructor)) void StartModule() {
  try {
    StartApplication();
  } catch (...) {
  }
}

__attribute__((destructor)) void StopModule() {
  try {
    StopApplication();
    // The windows' code goes with the module, so their memory goes too.
    ReleaseWindowSystem();
  } catch (...) {
  }
}

}  // namespace
