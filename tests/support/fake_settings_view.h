// A settings view without windows: it keeps what the effect shows, and plays the user by
// reporting to the effect what the user did, as the settings dialog does. With it the effect's
// rules can be checked without the dialog, and the effect can be given a view that shows
// something other than what it was told, to see that it never asks the view.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "effect/plugin.h"
#include "effect/settings_view.h"
#include "host/module.h"

namespace testing_support {

class FakeSettingsView final : public SettingsView {
 public:
  void Enable(SettingsControl control, bool enable) override;
  void SelectPinKind(int position) override { pinKind = position; }
  void SelectSampleFormat(int position) override { sampleFormat = position; }
  void ShowVectorLength(const char* text) override;
  void ShowTaps(const char* text) override { taps = text; }
  void ShowFactors(const int32_t* shown, int32_t count) override;
  void SelectFactor(int position) override { factor = position; }
  void CheckConversion(bool checked) override { conversion = checked; }

  // The user's part; each reports to `listener` what the controls then hold.
  void Open(SettingsViewListener& listener);
  void ChoosePinKind(int position);
  void ChooseFactor(int position);
  // Types into the vector length edit without committing; then commits it.
  void TypeVectorLength(const std::string& text);
  void CommitVectorLength();
  void CommitTaps(const std::string& text);
  void ClickConversion();

  bool IsEnabled(SettingsControl control) const { return enabled_[static_cast<int>(control)]; }

  // What is shown: list positions (-1 none), edit texts, factor items, the check box.
  int pinKind = -1;
  int sampleFormat = -1;
  std::string vectorLength;
  std::string taps;
  std::vector<int32_t> factors;
  int factor = -1;
  bool conversion = false;

 private:
  void ReportPins();

  SettingsViewListener* listener_ = nullptr;  // the effect, once the view is open
  bool enabled_[8] = {};                      // by SettingsControl
};

// Holds the view ahead of the effect, which is built on it.
struct FakeSettingsViewHolder {
  FakeSettingsView fakeView;  // the effect's view
};

// The effect with a FakeSettingsView in place of its dialog, the view opened at construction
// unless it stays shut (as a dialog whose window could not be created).
class FakeViewEffect final : private FakeSettingsViewHolder, public PlugIn {
 public:
  FakeViewEffect(HostCallback callback, int32_t hostParam, int32_t hostContext, bool open) noexcept;

  FakeSettingsView& View() { return fakeView; }
  // The effect at an address the host holds.
  static FakeViewEffect& Of(EffectObject* object);
};

// The exports of a module whose effects have a FakeSettingsView, opened or left shut.
const host::Module& FakeViewModule();
const host::Module& ShutViewModule();

}  // namespace testing_support
