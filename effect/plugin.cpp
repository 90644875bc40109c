/*
 * Names the effect and its pins, describes the pins to the host and keeps the reduction factor in
 * step with the input length. ShowFactorsOf fills the view's list for a length and finds the old
 * factor in it; ChooseFactor takes that position, selects an item and reads reductionFactor back
 * from the selection. RebuildFactorList separately builds the list meant for the host, from the
 * input format the host reports.
 */
#include "effect/plugin.h"

#include <cstring>

#include "effect/decimal_text.h"
#include "effect/effect_constants.h"
#include "effect/factor_rule.h"

namespace {
constexpr char kEffectName[] = "Vantrell";
constexpr int kEffectNameField = 12;
constexpr char kInputPinName[] = "VantrellIn";
constexpr char kOutputPinName[] = "VantrellOut";
}  // namespace

// strncpy fills the rest of the field with zeros, so name needs room for all 12 bytes.
void CopyEffectName(char* name) {
  std::strncpy(name, kEffectName, kEffectNameField);
}

PlugIn::PlugIn(HostCallback callback, int32_t hostParam, int32_t hostContext,
               SettingsView& view) noexcept
    : TarnEffect(callback, hostParam, hostContext),
      view(view),
      states(Host()),
      filterTaps(kDefaultTaps) {}

PlugIn::~PlugIn() = default;

void PlugIn::ViewOpened() {
  // The view offers the factors of the host's block length, the smallest chosen.
  view.ShowTaps(DecimalText(filterTaps).text);
  // No factor is 0, so nothing is kept.
  ShowFactorsOf(Host().BlockLength(), 0);
  ChooseFactor(-1);
}

void PlugIn::GetName(char* name) noexcept {
  CopyEffectName(name);
}

// The copies include the closing zero byte, so name needs 11 bytes for the input pin and 12 for
// the output pin.
uint8_t PlugIn::GetPinName(int32_t, int32_t direction, char* name) noexcept {
  if (direction == 0) std::memcpy(name, kInputPinName, sizeof kInputPinName);
  if (direction == 1) std::memcpy(name, kOutputPinName, sizeof kOutputPinName);
  return 1;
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
  // Widened to 64 bits so that subtracting 1 cannot overflow, whatever count the host gives. With
  // no pins, pin 0 is refused because 0 > -1.
  if (static_cast<int64_t>(pin) > static_cast<int64_t>(pins) - 1) return -1;
  const int32_t blockLength = Host().BlockLength();
  // A block of 512 with factor 4 gives an output length of 128.
  const int32_t length = direction == 0 ? blockLength : blockLength / reductionFactor;
  format->formatFlags = direction == 0 ? kPinPlayBuffer : kPinDoubleVector;
  format->inputMark = direction == 0 ? 1 : 0;
  format->length = length;
  format->lengthCopy = length;
  return direction;
}

void PlugIn::RebuildFactorList() {
  factorList.reset();
  const PinFormat input = Host().InputFormat();
  int32_t factors[kMaxFactorCount];
  const int32_t count = FactorsOf(input.length, factors);
  if (count == 0) {
    states.Announce(kParamFactor, false);
    return;
  }
  try {
    factorList = std::make_shared<const std::vector<int32_t>>(factors, factors + count);
  } catch (const std::bad_alloc&) {
    // Offered to the host as an empty list, like a length without factors.
  }
}

// For length 12 the factors are 2, 3, 4, 6 and 12: keeping 4 returns 2, keeping 5 returns -1.
int PlugIn::ShowFactorsOf(int32_t length, int32_t keep) {
  int32_t factors[kMaxFactorCount];
  const int32_t count = FactorsOf(length, factors);
  view.ShowFactors(factors, count);
  for (int32_t k = 0; k < count; ++k) {
    if (factors[k] == keep) return k;
  }
  return -1;
}

// Callers that enable the factor list must do so before this call, since it may withdraw the list
// again.
void PlugIn::ChooseFactor(int position) {
  if (position >= 0) {
    view.SelectFactor(position);
  } else if (view.FactorItemCount() > 0) {
    view.SelectFactor(0);
  } else {
    // No factor divides the length: the effect passes its input through.
    view.Enable(SettingsControl::kFactor, false);
    states.Announce(kParamFactor, false);
    const int32_t passThrough = 1;
    view.ShowFactors(&passThrough, 1);
    view.SelectFactor(0);
  }
  reductionFactor = view.SelectedFactorData();
}
