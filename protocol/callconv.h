// Calling conventions of the host's binary interface. On 32-bit Windows the host calls the
// effect's destructor slot with this-call and every other operation, export and callback with
// stdcall; elsewhere there is one convention and the attributes would only warn.
#pragma once

#if defined(_WIN32) && defined(__i386__)
#define VANTRELL_STDCALL __attribute__((stdcall))
#define VANTRELL_THISCALL __attribute__((thiscall))
// The binary interface's own target: its layouts are asserted here, where they are the contract.
#define VANTRELL_I686_ABI 1
#else
#define VANTRELL_STDCALL
#define VANTRELL_THISCALL
#define VANTRELL_I686_ABI 0
#endif

// Marks the module's two exported functions. The Windows build exports through its .def file;
// elsewhere every other symbol of the module is hidden.
#if defined(_WIN32)
#define VANTRELL_EXPORT
#else
#define VANTRELL_EXPORT __attribute__((visibility("default")))
#endif
