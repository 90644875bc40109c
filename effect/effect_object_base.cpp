/*
 * Ties a C++ effect to the record the host sees. The constructor fills that record with the
 * operation table, the callback and the host's own values. Object hands out its address, and Of
 * finds the effect again when a call comes in. The operations here are defaults: pin counts and
 * pin queries go to the host, the rest do nothing or return a fixed answer.
 */
#include "effect/effect_object_base.h"

#include "effect/effect_table.h"

EffectObjectBase::EffectObjectBase(HostCallback callback, int32_t hostParam,
                                   int32_t hostContext) noexcept
    : instance_{} {
  instance_.start.table = &EffectObjectTable();
  instance_.start.hostCallback = callback;
  instance_.start.hostParam = hostParam;
  instance_.start.hostContext = hostContext;
  instance_.start.baseWordC = 2;
  // Of reads this pointer, so the object has to stay at the address where it was built.
  instance_.self = this;
}

EffectObjectBase::~EffectObjectBase() = default;

EffectObject* EffectObjectBase::Object() noexcept {
  return reinterpret_cast<EffectObject*>(&instance_);
}

// Undoes the cast in Object; nothing checks the address, so it must be one that Object returned.
EffectObjectBase& EffectObjectBase::Of(EffectObject* object) noexcept {
  return *reinterpret_cast<Instance*>(object)->self;
}

void EffectObjectBase::GetName(char*) noexcept {}
void EffectObjectBase::StartProcessing() noexcept {}
int32_t EffectObjectBase::ProcessBlock(SampleBlock**, SampleBlock**, int32_t*) noexcept {
  return 1;
}
void EffectObjectBase::StopProcessing() noexcept {}
uint8_t EffectObjectBase::GetPinName(int32_t, int32_t, char*) noexcept {
  return 0;
}
int32_t EffectObjectBase::GetInputPinCount() noexcept {
  return Host().InputPinCount();
}
int32_t EffectObjectBase::GetOutputPinCount() noexcept {
  return Host().OutputPinCount();
}

int32_t EffectObjectBase::QueryInputPins(int32_t a, int32_t b) noexcept {
  return Host().QueryInputPins(a, b);
}

int32_t EffectObjectBase::QueryOutputPins(int32_t a, int32_t b) noexcept {
  return Host().QueryOutputPins(a, b);
}

void EffectObjectBase::SetParameter(int32_t, void*) noexcept {}
int32_t EffectObjectBase::GetParameter(int32_t, void*) noexcept {
  return 0;
}
int32_t EffectObjectBase::GetPinInfo(int32_t, int32_t, PinFormat*) noexcept {
  return 0;
}
void* EffectObjectBase::GetWindowHandle() noexcept {
  return nullptr;
}
void EffectObjectBase::SaveSettings() noexcept {}
void EffectObjectBase::LoadSettings() noexcept {}
void EffectObjectBase::NotifyValue(int32_t, int32_t) noexcept {}
void EffectObjectBase::NotifyState(int32_t, int32_t) noexcept {}
int32_t EffectObjectBase::NotifyInputFormat(int32_t, PinFormat*) noexcept {
  return 0;
}
void EffectObjectBase::DescribeParameters() noexcept {}
