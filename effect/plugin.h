// PlugIn: the sample-rate reduction effect. It overrides the operations of TarnEffect that the
// effect needs and holds the settings and the signal path's state.
#pragma once

#include <cstdint>

#include "effect/signal_path.h"
#include "effect/tarn_effect.h"
#include "effect/value_list.h"
#include "panel/dialog_plug.h"

class PlugIn final : public TarnEffect {
 public:
  PlugIn(HostCallback callback, int32_t hostParam, int32_t hostContext) noexcept;

  ~PlugIn() override;

  void GetName(char* name) noexcept override;
  void StartProcessing() noexcept override;
  int32_t ProcessBlock(SampleBlock** inputs, SampleBlock** outputs,
                       int32_t* blockFlags) noexcept override;
  void StopProcessing() noexcept override;
  uint8_t GetPinName(int32_t pin, int32_t direction, char* name) noexcept override;
  int32_t QueryInputPins(int32_t a, int32_t b) noexcept override;
  int32_t QueryOutputPins(int32_t a, int32_t b) noexcept override;
  int32_t GetPinInfo(int32_t pin, int32_t direction, PinFormat* format) noexcept override;
  void* GetWindowHandle() noexcept override;
  void SetParameter(int32_t id, void* value) noexcept override;
  int32_t GetParameter(int32_t id, void* out) noexcept override;
  void SaveSettings() noexcept override;
  void LoadSettings() noexcept override;
  void NotifyState(int32_t flag, int32_t kind) noexcept override;
  int32_t NotifyInputFormat(int32_t flag, PinFormat* format) noexcept override;
  void DescribeParameters() noexcept override;

  // Rebuilds factorList from input pin 0's length. With no factor the list is absent and
  // parameter 1 is withdrawn.
  void RebuildFactorList();
  const FactorList& Factors() const { return factorList; }

  // Announce every parameter disabled (1, 3, 0, 2), or parameters 1, 0, 2 enabled.
  void DisableParameters();
  void EnableParameters();
  // Apply a new value of parameter 0, 1, 2 or 3.
  void SetPinTypeParameter(const PinFormat* format);
  void SetFactorParameter(int32_t factor);
  void SetTapsParameter(int32_t taps);
  void SetConversionParameter(uint8_t value);

  DialogPlug dialog;            // the settings panel, created with the effect
  int32_t reductionFactor = 2;  // 1: pass-through, else a divisor from 2 to 200 of the length
  int32_t filterTaps = 16;      // taps of the lowpass filter

 private:
  // While processing, the settings are locked: every control disabled, every parameter
  // withdrawn. Unlocking restores them by the current pin formats.
  void LockSettings();
  void UnlockSettings();

  FactorList factorList;  // divisors 2..200 of input pin 0's length, or null
  SignalPath signalPath;  // the processing run, from StartProcessing to StopProcessing
};

// The effect's name as GetName and GetInfoEffect write it: 8 letters and 4 zero bytes.
void CopyEffectName(char* name);
