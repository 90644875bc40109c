#include "effect/plugin.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "effect/host_requests.h"
#include "framework/app.h"

namespace {
constexpr char kEffectName[] = "Vantrell";
constexpr int kEffectNameField = 12;
constexpr char kInputPinName[] = "VantrellIn";
constexpr char kOutputPinName[] = "VantrellOut";
}  // namespace

void CopyEffectName(char* name) {
  std::strncpy(name, kEffectName, kEffectNameField);
}

PlugIn::PlugIn(HostCallback callback, int32_t hostParam, int32_t hostContext) noexcept
    : TarnEffect(callback, hostParam, hostContext) {
  // The dialog's initialisation already asks the host for the block length and replaces the
  // default factor. If the window cannot be created the effect stays usable without it.
  ModuleStateGuard moduleState;
  dialog.plugIn = this;
  dialog.Create();
}

PlugIn::~PlugIn() {
  factorList.reset();
  dialog.DestroyWindow();
}

void PlugIn::GetName(char* name) noexcept {
  CopyEffectName(name);
}

uint8_t PlugIn::GetPinName(int32_t, int32_t direction, char* name) noexcept {
  if (direction == 0) std::memcpy(name, kInputPinName, sizeof kInputPinName);
  if (direction == 1) std::memcpy(name, kOutputPinName, sizeof kOutputPinName);
  return 1;
}

void* PlugIn::GetWindowHandle() noexcept {
  ModuleStateGuard moduleState;
  return dialog.GetSafeHwnd();
}

int32_t PlugIn::QueryInputPins(int32_t, int32_t) noexcept {
  return GetInputPinCount();
}
int32_t PlugIn::QueryOutputPins(int32_t, int32_t) noexcept {
  return GetOutputPinCount();
}

int32_t PlugIn::GetPinInfo(int32_t pin, int32_t direction, PinFormat* format) noexcept {
  if (direction != 0 && direction != 1) return -1;
  const int32_t pins = direction == 0 ? GetInputPinCount() : GetOutputPinCount();
  if (static_cast<int64_t>(pin) > static_cast<int64_t>(pins) - 1) return -1;
  const int32_t blockLength = HostRequests(*this).BlockLength();
  const int32_t length = direction == 0 ? blockLength : blockLength / reductionFactor;
  format->formatFlags = direction == 0 ? kPinPlayBuffer : kPinVector | kPinDouble64;
  format->inputMark = direction == 0 ? 1 : 0;
  format->length = length;
  format->lengthCopy = length;
  return direction;
}
