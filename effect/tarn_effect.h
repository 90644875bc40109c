// TarnEffect: the base that lays out the object the host sees. The host holds the address
// of its object start (protocol/effect_table.h), whose table is one static table of small
// forwarding functions (effect_table.cpp); each forwards to the overridable method of the same
// name below, after applying the slot's null rules. So the methods never see a null pointer where
// the contract needs one, and every default here is what an effect keeps unless it overrides
// it. No method may let an exception out.
#pragma once

#include <cstdint>

#include "effect/host_requests.h"
#include "protocol/effect_table.h"
#include "protocol/records.h"

class TarnEffect {
 public:
  TarnEffect(HostCallback callback, int32_t hostParam, int32_t hostContext) noexcept;
  // Slot 0 ends the object through this destructor, releasing its memory when asked.
  virtual ~TarnEffect();
  TarnEffect(const TarnEffect&) = delete;
  TarnEffect& operator=(const TarnEffect&) = delete;

  // The address the host holds, and the effect at an address the host passes.
  EffectObject* Object() noexcept;
  static TarnEffect& Of(EffectObject* object) noexcept;

  // The operations by slot; their contracts are those of EffectTable.
  virtual void GetName(char* name) noexcept;  // 1
  virtual void StartProcessing() noexcept;    // 2
  virtual int32_t ProcessBlock(SampleBlock** inputs, SampleBlock** outputs,
                               int32_t* blockFlags) noexcept;                              // 3
  virtual void StopProcessing() noexcept;                                                  // 4
  virtual uint8_t GetPinName(int32_t pin, int32_t direction, char* name) noexcept;         // 5
  virtual int32_t GetInputPinCount() noexcept;                                             // 6
  virtual int32_t GetOutputPinCount() noexcept;                                            // 7
  virtual int32_t QueryInputPins(int32_t a, int32_t b) noexcept;                           // 8
  virtual int32_t QueryOutputPins(int32_t a, int32_t b) noexcept;                          // 9
  virtual void SetParameter(int32_t id, void* value) noexcept;                             // 10
  virtual int32_t GetParameter(int32_t id, void* out) noexcept;                            // 11
  virtual int32_t GetPinInfo(int32_t pin, int32_t direction, PinFormat* format) noexcept;  // 12
  virtual void* GetWindowHandle() noexcept;                                                // 13
  virtual void SaveSettings() noexcept;                                                    // 17
  virtual void LoadSettings() noexcept;                                                    // 18
  virtual void NotifyValue(int32_t value, int32_t kind) noexcept;                          // 19
  virtual void NotifyState(int32_t flag, int32_t kind) noexcept;                           // 20
  virtual int32_t NotifyInputFormat(int32_t flag, PinFormat* format) noexcept;             // 22
  virtual void DescribeParameters() noexcept;                                              // 25
  // The reserved slots 14 to 16, 21, 23 and 24 take their words and answer constants.

  // The requests this effect makes of its host.
  HostRequests Host() noexcept { return HostRequests(instance_.start.hostCallback, Object()); }

 private:
  // What the host's pointer addresses: the fixed start it reads, then the way back to here.
  struct Instance {
    ObjectStart start;  // shared with the host
    TarnEffect* self;   // the effect the start belongs to
  };

  Instance instance_;
};
