/*
 * Implements the library calls with dlopen, dlsym and dlclose.
 */
#include <dlfcn.h>

#include "host/library.h"

namespace host {

void* OpenLibrary(const std::string& path, std::string* error) {
  // RTLD_NOW makes an unresolved function fail here rather than at its first call.
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) *error = dlerror();
  return library;
}

void* FindExport(void* library, const char* name) {
  return dlsym(library, name);
}

void CloseLibrary(void* library) {
  dlclose(library);
}

}  // namespace host
