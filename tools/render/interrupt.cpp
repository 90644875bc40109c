#include "tools/render/interrupt.h"

#include <unistd.h>

#include <atomic>
#include <csignal>

namespace render {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kTemporarySlots = 256;

// Written by the handler, read by the renders: lock-free atomics are safe in both places.
std::atomic<int> firstSignal{0};
std::atomic<const char*> temporaries[kTemporarySlots];

extern "C" void OnStopSignal(int signal) {
  int none = 0;
  if (firstSignal.compare_exchange_strong(none, signal)) return;
  // Asked twice: no more waiting for a block to end.
  for (std::atomic<const char*>& slot : temporaries) {
    if (const char* path = slot.load()) unlink(path);
  }
  _exit(128 + firstSignal.load());
}

}  // namespace

void HandleStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : kSignals)
    sigaction(signal, &action, nullptr);
}

bool StopRequested() {
  return firstSignal.load(std::memory_order_relaxed) != 0;
}

int StopExitCode() {
  const int signal = firstSignal.load();
  return signal == 0 ? 0 : 128 + signal;
}

void RegisterTemporary(const char* path) {
  for (std::atomic<const char*>& slot : temporaries) {
    const char* empty = nullptr;
    if (slot.compare_exchange_strong(empty, path)) return;
  }
}

void UnregisterTemporary(const char* path) {
  for (std::atomic<const char*>& slot : temporaries) {
    const char* expected = path;
    if (slot.compare_exchange_strong(expected, nullptr)) return;
  }
}

}  // namespace render
