// The application object's start-up and shut-down, run by the module's entry point.
#pragma once

// Runs InitInstance of the application object; false when it fails. When the object is not
// constructed yet (on Linux a library linked after the entry constructs its static objects
// later), the start waits for the first ModuleStateGuard, the first entry from the host that
// reaches a window. True when there is nothing to start.
bool StartApplication();

// Runs ExitInstance of a started application object.
void StopApplication();
