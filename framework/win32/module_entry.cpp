// The DLL's entry point: the application object's start-up and shut-down. MinGW's start-up
// code has constructed the module's static objects, the application object among them, before
// it calls DllMain, and destroys them only after.
#include "framework/module_start.h"
#include "framework/win32/module_windows.h"
#include "framework/win32/user32.h"

// libstdc++'s release of what it allocates for itself when it is loaded: the reserve from
// which exceptions are thrown when memory runs out (19 KB on i686). It lives as long as the
// process unless given back; the runtime exports this for leak checkers.
namespace __gnu_cxx {
void __freeres();
}

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
  try {
    if (reason == DLL_PROCESS_ATTACH) return StartApplication() ? TRUE : FALSE;
    if (reason == DLL_PROCESS_DETACH) {
      StopApplication();
      // Unloaded by FreeLibrary (not at the process's exit, when nothing needs giving back):
      // no window may keep code of the module, and a host that loads and unloads the module
      // all day must end with the memory it began with. Nothing of the module throws after.
      if (!reserved) {
        win32::ReleaseModuleWindows();
        __gnu_cxx::__freeres();
      }
    }
    return TRUE;
  } catch (...) {
    return reason == DLL_PROCESS_ATTACH ? FALSE : TRUE;
  }
}
