// libFuzzer target: each input drives one effect through its table of operations and its
// dialog (EffectSession). A broken promise prints the steps that led to it and aborts, so
// libFuzzer keeps the input; crashes, undefined behaviour and leaks are caught by the
// sanitizers the target is built with. Input encoding: effect_session.h and fuzz_input.h.
//
// Built by the fuzz preset with clang: -fsanitize=address,undefined and libFuzzer's coverage,
// less -fsanitize=function. The host declares the effect's binary interface with its own types
// (an effect is an address, its operations slots of a table), so every call between host and
// effect goes through a pointer of another function type by design.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/fuzz/effect_session.h"

// Allocations above 64 MiB fail. A host can announce lengths whose buffers would not fit the
// 32-bit module's address space, and the effect has to live without them; failing early also
// keeps every input fast, since the sanitizer touches a large block's shadow when it is freed.
extern "C" const char* __asan_default_options() {
  return "allocator_may_return_null=1:max_allocation_size_mb=64:detect_leaks=1";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::EffectSession session([](const std::string& report) {
    std::fputs(report.c_str(), stderr);
    std::abort();
  });
  session.Run(data, size);
  return 0;
}
