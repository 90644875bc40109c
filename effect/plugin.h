// PlugIn: the sample-rate reduction effect. It owns the settings (reduction factor, tap count,
// what the host was told about each parameter) and the processing run, and negotiates every
// change with the host. Its settings are shown through a SettingsView, whose user changes come
// back to it as the view's listener.
#pragma once

#include <cstdint>

#include "effect/host_requests.h"
#include "effect/parameter_states.h"
#include "effect/settings_view.h"
#include "effect/signal_path.h"
#include "effect/tarn_effect.h"
#include "effect/value_list.h"

class PlugIn : public TarnEffect, public SettingsViewListener {
 public:
  // `view` must outlive the effect; it may be asked for nothing before the view reports
  // ViewOpened.
  PlugIn(HostCallback callback, int32_t hostParam, int32_t hostContext,
         SettingsView& view) noexcept;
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
  void SetParameter(int32_t id, void* value) noexcept override;
  int32_t GetParameter(int32_t id, void* out) noexcept override;
  void SaveSettings() noexcept override;
  void LoadSettings() noexcept override;
  void NotifyState(int32_t flag, int32_t kind) noexcept override;
  int32_t NotifyInputFormat(int32_t flag, PinFormat* format) noexcept override;
  void DescribeParameters() noexcept override;

  // The user's changes, reported by the view.
  void ViewOpened() override;
  void PinsChanged() override;
  void TapsCommitted() override;
  void ConversionClicked() override;

  // What the settings are now, for tests that check the effect against what the host saw.
  int32_t Factor() const { return reductionFactor; }
  int32_t Taps() const { return filterTaps; }
  const ParameterStates& States() const { return states; }

 private:
  // The factor list: rebuilt from input pin 0's length; without a factor it is absent and
  // parameter 1 is withdrawn.
  void RebuildFactorList();
  // Shows the factors `length` allows; returns the position of `keep` among them, or -1.
  int ShowFactorsOf(int32_t length, int32_t keep);
  // Selects the item at `position`, else the first, else the pass-through item "1" with the
  // list disabled and parameter 1 withdrawn; the selection becomes the factor.
  void ChooseFactor(int position);

  // Turns the view's choices into the pin formats, factor lists and factor the host is told.
  void Reconfigure();
  // The vector length typed into the view; below 2 it becomes 2, also in the view.
  int32_t ReadVectorLength();
  // Announces the pins, rebuilds the factor lists and decides the output conversion.
  void ReconfigurePins(int32_t inputFlags, int32_t inputLength, int32_t blockLength);
  // Switches output pin 0 between a vector of doubles and the host's play buffer.
  void ApplyOutputConversion();
  // Takes the tap count the view shows: above 0 as typed, else the default.
  void CommitTaps();

  // Apply a new value of parameter 0, 1, 2 or 3.
  void SetPinTypeParameter(const PinFormat* format);
  void SetFactorParameter(int32_t factor);
  void SetTapsParameter(int32_t taps);
  void SetConversionParameter(uint8_t value);

  // While processing, the settings are locked: every control disabled, every parameter
  // withdrawn. Unlocking restores them by the current pin formats.
  void LockSettings();
  void UnlockSettings();

  SettingsView& view;           // shows the settings; outlives the effect
  ParameterStates states;       // what the host was told about each parameter
  int32_t reductionFactor = 2;  // 1: pass-through, else a divisor from 2 to 200 of the length
  int32_t filterTaps;           // taps of the lowpass filter
  FactorList factorList;        // divisors 2..200 of input pin 0's length, or null
  SignalPath signalPath;        // the processing run, from StartProcessing to StopProcessing
};

// The effect's name as GetName and GetInfoEffect write it: 8 letters and 4 zero bytes.
void CopyEffectName(char* name);
