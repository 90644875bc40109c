// The platform's dynamic library calls, one source file per platform.
#pragma once

#include <string>

namespace host {

// The opened library, or null with `error` set.
void* OpenLibrary(const std::string& path, std::string* error);
// The address of an export by name, or null.
void* FindExport(void* library, const char* name);
void CloseLibrary(void* library);

}  // namespace host
