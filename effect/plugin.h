// PlugIn: the sample-rate reduction effect. It owns its settings (an EffectSettings), what the
// host was told about each parameter and the processing run, and negotiates every change with
// the host. It shows its settings through a SettingsView and hears what the user did as the
// view's listener. Its methods live in files by job: what the host calls
// (host_operations.cpp), and the settings turned into announcements to the host and into what
// the view shows (settings_announcements.cpp); the settings' own rules are effect_settings.h.
#pragma once

#include <cstdint>

#include "effect/effect_settings.h"
#include "effect/host_requests.h"
#include "effect/parameter_states.h"
#include "effect/settings_view.h"
#include "effect/signal_path.h"
#include "effect/tarn_effect.h"
#include "effect/value_list.h"

class PlugIn : public TarnEffect, public SettingsViewListener {
 public:
  // `view` must outlive the effect; it is given nothing before it reports ViewOpened.
  PlugIn(HostCallback callback, int32_t hostParam, int32_t hostContext,
         SettingsView& view) noexcept;
  ~PlugIn() override;

  // What the host calls.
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

  // What the user did, reported by the view.
  void ViewOpened() override;
  void PinsChanged(int32_t kind, int32_t format, int32_t typedLength, int32_t factor) override;
  void VectorLengthTyped(int32_t typedLength) override;
  void TapsCommitted(int32_t typedTaps) override;
  void ConversionClicked(bool checked) override;

  // What the settings are now, for tests that check the effect against what the host saw.
  int32_t Factor() const { return settings.reductionFactor; }
  int32_t Taps() const { return settings.filterTaps; }
  const ParameterStates& States() const { return states; }

 private:
  // The factor list: rebuilt from input pin 0's length; without a factor it is absent and
  // parameter 1 is withdrawn.
  void RebuildFactorList();
  // Offers and shows the factors `length` allows; returns the position of `keep`, or -1.
  int OfferFactorsOf(int32_t length, int32_t keep);
  // Chooses the factor at `position`, else the first, else the pass-through factor 1 with the
  // list disabled and parameter 1 withdrawn; the choice becomes the factor.
  void ChooseFactor(int position);

  // Turns the settings' choices into the pin formats, factor lists and factor the host is told.
  void Reconfigure();
  // The vector length in use; a typed one below the shortest becomes it, also in the view.
  int32_t ReadVectorLength();
  // Announces the pins, rebuilds the factor lists and decides the output conversion.
  void ReconfigurePins(int32_t inputFlags, int32_t inputLength, int32_t blockLength);
  // Switches output pin 0 between a vector of doubles and the host's play buffer.
  void ApplyOutputConversion();
  // Takes a typed tap count by CommittedTaps, shows it and tells the host.
  void CommitTaps(int32_t typedTaps);
  // The settings brought in line with saved words the host gave back, and announced.
  void ApplyLoadedSettings(int32_t savedFactor, int32_t savedTaps, int32_t conversionWord);

  // Apply a new value of parameter 0, 1, 2 or 3.
  void SetPinTypeParameter(const PinFormat* format);
  void SetFactorParameter(int32_t factor);
  void SetTapsParameter(int32_t taps);
  void SetConversionParameter(uint8_t value);

  // Each sets one setting and shows it.
  void ShowPinKind(int position);
  void ShowSampleFormat(int position);
  void ShowVectorLength(int32_t length);
  void ShowTaps();
  void ShowConversion(bool conversion);

  // While processing, the settings are locked: every control disabled, every parameter
  // withdrawn. Unlocking restores them by the settings and the current pin formats.
  void LockSettings();
  void UnlockSettings();

  SettingsView& view;       // shows the settings; outlives the effect
  ParameterStates states;   // what the host was told about each parameter
  EffectSettings settings;  // every setting of the effect
  FactorList factorList;    // divisors 2..200 of input pin 0's length, or null
  SignalPath signalPath;    // the processing run, from StartProcessing to StopProcessing
};

// The effect's name as GetName and GetInfoEffect write it: 8 letters and 4 zero bytes.
void CopyEffectName(char* name);
