// The module's windows when the module is unloaded while some are still alive (a host that
// never destroyed an effect): none may be left whose procedure is code of the module.
#pragma once

namespace win32 {

// Destroys every window this module created that the calling thread can destroy, and takes the
// module's procedures out of every other window of the process that still has them. Run by
// the module's entry point when FreeLibrary unloads it.
void ReleaseModuleWindows();

}  // namespace win32
