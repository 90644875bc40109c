// The boundary between the effect and whatever shows its settings to the user. The effect owns
// every value (factor, taps, the conversion choice, their limits, what the host was told); the
// view only shows them, hands back what the user typed or chose, and reports the user's
// changes to its listener. The effect defines both sides here; the settings dialog implements
// SettingsView and the effect implements SettingsViewListener.
#pragma once

#include <cstdint>

// The view's controls that the effect enables and disables.
enum class SettingsControl {
  kVectorLength,  // the vector length edit
  kPinKind,       // the input pin kind list
  kSampleFormat,  // the sample format list
  kApply,         // the hidden button that reconfigures
  kFactor,        // the reduction factor list
  kTaps,          // the tap count edit
  kTapsButton,    // the hidden button that commits the tap count
  kConversion,    // the output conversion check box
};

// What the effect shows through and reads back. Every call acts at once, on the calling thread.
// The lists carry their values as item data; "data" below is the item data of a list's
// selection, -1 when nothing is selected. A view without its window does nothing and reads 0.
class SettingsView {
 public:
  virtual void Enable(SettingsControl control, bool enable) = 0;

  // The input pin kind and sample format lists, whose data are PinFormat flags.
  virtual int32_t PinKindData() const = 0;
  virtual int32_t SampleFormatData() const = 0;
  virtual void SelectPinKind(int position) = 0;
  virtual void SelectSampleFormat(int position) = 0;
  // Selects the first item whose data agrees with `flags` in the bits of `mask`; when none does
  // the selection stays.
  virtual void SelectPinKindAgreeing(int32_t mask, int32_t flags) = 0;
  virtual void SelectSampleFormatAgreeing(int32_t mask, int32_t flags) = 0;

  // The two number edits: what they show now, read as a decimal integer (at most 15
  // characters, `atoi` rules), and a text shown as given and taken as committed.
  virtual int32_t TypedVectorLength() const = 0;
  virtual void ShowVectorLength(const char* text) = 0;
  virtual int32_t TypedTaps() const = 0;
  virtual void ShowTaps(const char* text) = 0;

  // The factor list: `count` factors replace its items, each shown with "%d".
  virtual void ShowFactors(const int32_t* factors, int32_t count) = 0;
  virtual int FactorItemCount() const = 0;
  // The position of the first item of value `factor`, or -1.
  virtual int FactorPosition(int32_t factor) const = 0;
  virtual void SelectFactor(int position) = 0;
  virtual int32_t SelectedFactorData() const = 0;

  virtual bool ConversionChecked() const = 0;
  virtual void CheckConversion(bool checked) = 0;

 protected:
  ~SettingsView() = default;
};

// What the view reports, on the thread that owns it, once the user's change is complete.
class SettingsViewListener {
 public:
  // The view is built and shows nothing of the effect yet.
  virtual void ViewOpened() = 0;
  // The pin kind, the sample format, the vector length or the factor changed, or the hidden
  // apply button was pressed.
  virtual void PinsChanged() = 0;
  // A tap count was committed in its edit, or the hidden taps button was pressed.
  virtual void TapsCommitted() = 0;
  // The output conversion box was clicked.
  virtual void ConversionClicked() = 0;

 protected:
  ~SettingsViewListener() = default;
};
