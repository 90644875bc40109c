/*
 * Plays both sides of the settings dialog in memory. Calls from the effect store what would be
 * shown; calls from a test change that state as a user would and report it to the listener. Open
 * must come before any user action, because those use the listener unchecked. The module functions
 * at the end supply effects built on this view, either opened at once or left shut.
 */
#include "tests/support/fake_settings_view.h"

#include <cstdlib>
#include <new>

#include "protocol/exports.h"

namespace testing_support {

void FakeSettingsView::Enable(SettingsControl control, bool enable) {
  enabled_[static_cast<int>(control)] = enable;
}

void FakeSettingsView::ShowVectorLength(const char* text) {
  vectorLength = text;
  // As an edit does, whoever changes its text.
  if (listener_) listener_->VectorLengthTyped(std::atoi(text));
}

void FakeSettingsView::ShowFactors(const int32_t* shown, int32_t count) {
  factors.assign(shown, shown + count);
  // A new list drops the selection, so pins report no factor until one is selected again.
  factor = -1;
}

void FakeSettingsView::Open(SettingsViewListener& listener) {
  // Stored before ViewOpened, so that a vector length shown during that call is already reported
  // back.
  listener_ = &listener;
  listener.ViewOpened();
}

void FakeSettingsView::ChoosePinKind(int position) {
  pinKind = position;
  ReportPins();
}

void FakeSettingsView::ChooseFactor(int position) {
  factor = position;
  ReportPins();
}

void FakeSettingsView::TypeVectorLength(const std::string& text) {
  vectorLength = text;
  listener_->VectorLengthTyped(std::atoi(text.c_str()));
}

void FakeSettingsView::CommitVectorLength() {
  ReportPins();
}

void FakeSettingsView::CommitTaps(const std::string& text) {
  taps = text;
  listener_->TapsCommitted(std::atoi(text.c_str()));
}

void FakeSettingsView::ClickConversion() {
  conversion = !conversion;
  listener_->ConversionClicked(conversion);
}

// Sends the whole pin state at once, turning list positions into values. With factors {2, 4, 8}
// and position 1 it reports 4; position -1 becomes kNoChoice. Text that is not a number reads as
// 0.
void FakeSettingsView::ReportPins() {
  const int32_t kind = pinKind >= 0 ? kPinKinds[pinKind] : kNoChoice;
  const int32_t format = sampleFormat >= 0 ? kSampleFormats[sampleFormat] : kNoChoice;
  const int32_t chosen = factor >= 0 ? factors[static_cast<size_t>(factor)] : kNoChoice;
  listener_->PinsChanged(kind, format, std::atoi(vectorLength.c_str()), chosen);
}

FakeViewEffect::FakeViewEffect(HostCallback callback, int32_t hostParam, int32_t hostContext,
                               bool open) noexcept
    : PlugIn(callback, hostParam, hostContext, fakeView) {
  // The view exists before PlugIn receives it because its holder is the first base; opening waits
  // until both are built.
  if (open) fakeView.Open(*this);
}

FakeViewEffect& FakeViewEffect::Of(EffectObject* object) {
  // The downcast holds only for effects created by the two loaders below.
  return static_cast<FakeViewEffect&>(TarnEffect::Of(object));
}

namespace {

EffectObject* VANTRELL_STDCALL LoadOpened(HostCallback callback, int32_t hostParam,
                                          int32_t hostContext) noexcept {
  FakeViewEffect* effect =
      new (std::nothrow) FakeViewEffect(callback, hostParam, hostContext, true);
  return effect ? effect->Object() : nullptr;
}

EffectObject* VANTRELL_STDCALL LoadShut(HostCallback callback, int32_t hostParam,
                                        int32_t hostContext) noexcept {
  FakeViewEffect* effect =
      new (std::nothrow) FakeViewEffect(callback, hostParam, hostContext, false);
  return effect ? effect->Object() : nullptr;
}

}  // namespace

const host::Module& FakeViewModule() {
  static const host::Module module(&LoadOpened, &GetInfoEffect);
  return module;
}

const host::Module& ShutViewModule() {
  static const host::Module module(&LoadShut, &GetInfoEffect);
  return module;
}

}  // namespace testing_support
