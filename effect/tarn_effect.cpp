/*
 * Links the object start that the host addresses to the C++ effect behind it, and gives the
 * answers of an effect that overrides nothing. The constructor fills the start and a back pointer;
 * Object hands out that address and Of follows the pointer back to the effect. Pin counts and pin
 * queries are passed on to the host, while the other defaults do nothing or answer a constant.
 */
#include "effect/tarn_effect.h"

#include "effect/effect_table.h"

TarnEffect::TarnEffect(HostCallback callback, int32_t hostParam, int32_t hostContext) noexcept
    : instance_{} {
  instance_.start.table = &TarnEffectTable();
  instance_.start.hostCallback = callback;
  instance_.start.hostParam = hostParam;
  instance_.start.hostContext = hostContext;
  instance_.start.baseWordC = 2;
  // Holds only while the effect stays at this address; a copied instance_ would still lead Of to
  // the old one.
  instance_.self = this;
}

TarnEffect::~TarnEffect() = default;

EffectObject* TarnEffect::Object() noexcept {
  // start is the first member of Instance, so this address serves as both, and Of can cast it
  // back.
  return reinterpret_cast<EffectObject*>(&instance_);
}

TarnEffect& TarnEffect::Of(EffectObject* object) noexcept {
  return *reinterpret_cast<Instance*>(object)->self;
}

void TarnEffect::GetName(char*) noexcept {}
void TarnEffect::StartProcessing() noexcept {}
int32_t TarnEffect::ProcessBlock(SampleBlock**, SampleBlock**, int32_t*) noexcept {
  return 1;
}
void TarnEffect::StopProcessing() noexcept {}
uint8_t TarnEffect::GetPinName(int32_t, int32_t, char*) noexcept {
  return 0;
}
int32_t TarnEffect::GetInputPinCount() noexcept {
  return Host().InputPinCount();
}
int32_t TarnEffect::GetOutputPinCount() noexcept {
  return Host().OutputPinCount();
}

int32_t TarnEffect::QueryInputPins(int32_t a, int32_t b) noexcept {
  return Host().QueryInputPins(a, b);
}

int32_t TarnEffect::QueryOutputPins(int32_t a, int32_t b) noexcept {
  return Host().QueryOutputPins(a, b);
}

void TarnEffect::SetParameter(int32_t, void*) noexcept {}
int32_t TarnEffect::GetParameter(int32_t, void*) noexcept {
  return 0;
}
int32_t TarnEffect::GetPinInfo(int32_t, int32_t, PinFormat*) noexcept {
  return 0;
}
void* TarnEffect::GetWindowHandle() noexcept {
  return nullptr;
}
void TarnEffect::SaveSettings() noexcept {}
void TarnEffect::LoadSettings() noexcept {}
void TarnEffect::NotifyValue(int32_t, int32_t) noexcept {}
void TarnEffect::NotifyState(int32_t, int32_t) noexcept {}
int32_t TarnEffect::NotifyInputFormat(int32_t, PinFormat*) noexcept {
  return 0;
}
void TarnEffect::DescribeParameters() noexcept {}
