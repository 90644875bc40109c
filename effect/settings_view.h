// The boundary between the effect and whatever shows its settings to the user. The effect owns
// every value (EffectSettings, and what the host was told); the view only shows what it is
// given and reports what the user did, with the values the user left in its controls. The
// effect defines both sides here; the settings dialog implements SettingsView and the effect
// implements SettingsViewListener. Nothing the effect calls returns anything from the view.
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

// What the effect shows through. Enable may be called from any thread and acts at once on the
// view's own thread, else as soon as that thread handles its messages; every other call is made
// on the view's thread and acts at once. A view without its window does nothing.
class SettingsView {
 public:
  virtual void Enable(SettingsControl control, bool enable) = 0;

  // Selects an item of the pin kind list (kPinKinds) or of the sample format list
  // (kSampleFormats).
  virtual void SelectPinKind(int position) = 0;
  virtual void SelectSampleFormat(int position) = 0;

  // The two number edits: a text shown as given and taken as committed.
  virtual void ShowVectorLength(const char* text) = 0;
  virtual void ShowTaps(const char* text) = 0;

  // The factor list: `count` factors replace its items, each shown with "%d", none selected.
  virtual void ShowFactors(const int32_t* factors, int32_t count) = 0;
  virtual void SelectFactor(int position) = 0;

  virtual void CheckConversion(bool checked) = 0;

 protected:
  ~SettingsView() = default;
};

// What the view reports, on the thread that owns it. The lists give their selection's value,
// kNoChoice (-1) for none; the edits their text read as a decimal integer (at most 15
// characters, `atoi` rules).
class SettingsViewListener {
 public:
  // The view is built and shows nothing of the effect yet.
  virtual void ViewOpened() = 0;
  // The pin kind, the sample format, the vector length or the factor changed, or the hidden
  // apply button was pressed: what the four controls hold now.
  virtual void PinsChanged(int32_t kind, int32_t format, int32_t typedLength, int32_t factor) = 0;
  // The vector length edit's text changed, by typing or by being shown; nothing is committed.
  virtual void VectorLengthTyped(int32_t typedLength) = 0;
  // A tap count was committed in its edit, or the hidden taps button was pressed.
  virtual void TapsCommitted(int32_t typedTaps) = 0;
  // The output conversion box was clicked and is now `checked` or not.
  virtual void ConversionClicked(bool checked) = 0;

 protected:
  ~SettingsViewListener() = default;
};
