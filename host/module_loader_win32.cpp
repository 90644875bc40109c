/*
 * Implements the library calls with the Win32 loader, carrying the HMODULE through the interface
 * as a plain void pointer.
 */
#include <windows.h>

#include "host/library.h"

namespace host {

void* OpenLibrary(const std::string& path, std::string* error) {
  HMODULE library = LoadLibraryA(path.c_str());
  if (library == nullptr) {
    *error = path + ": LoadLibraryA failed with error " + std::to_string(GetLastError());
  }
  return reinterpret_cast<void*>(library);
}

void* FindExport(void* library, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void CloseLibrary(void* library) {
  // Drops one reference; Windows unloads the library once its count reaches zero.
  FreeLibrary(static_cast<HMODULE>(library));
}

}  // namespace host
