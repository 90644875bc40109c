// The DLL's entry point: the application object's start-up and shut-down. MinGW's start-up
// code has constructed the module's static objects, the application object among them, before
// it calls DllMain, and destroys them only after.
#include "framework/module_start.h"
#include "framework/win32/user32.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  try {
    if (reason == DLL_PROCESS_ATTACH) return StartApplication() ? TRUE : FALSE;
    if (reason == DLL_PROCESS_DETACH) StopApplication();
    return TRUE;
  } catch (...) {
    return reason == DLL_PROCESS_ATTACH ? FALSE : TRUE;
  }
}
