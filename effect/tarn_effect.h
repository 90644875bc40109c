// TarnEffect: the effect object as the host knows it. Its table of 26 operations and the fixed
// start of the object are shared with the host; every operation here is the default a derived
// effect keeps unless it overrides it.
//
// Binary contract (32-bit): the table pointer is at offset 0. Slot 0 is a deleting destructor
// called with this-call (object in ECX, the flag on the stack); slots 1 to 25 are stdcall with
// the object as first stack argument, each taking exactly the argument words listed. There is
// no C++ virtual destructor: it would add table slots. Every operation is noexcept: no
// exception may reach the host.
#pragma once

#include <cstdint>

#include "effect/records.h"
#include "framework/callconv.h"
#include "framework/types.h"

class TarnEffect;

// The host's request function: every request of the effect goes through it.
using HostCallback = int32_t(VANTRELL_STDCALL*)(TarnEffect* effect, int32_t opcode, int32_t index,
                                                intptr_t value);

class TarnEffect {
 public:
  TarnEffect(HostCallback callback, int32_t hostParam, int32_t hostContext) noexcept;
  TarnEffect(const TarnEffect&) = delete;
  TarnEffect& operator=(const TarnEffect&) = delete;

  // Slot 0. Destroys the object; bit 0 of `flags` also releases its memory. Returns this.
  virtual void* VANTRELL_THISCALL Destroy(unsigned flags) noexcept;
  // Slot 1. Writes the effect's name into a buffer of at least 12 bytes.
  virtual void VANTRELL_STDCALL GetName(char* name) noexcept;
  // Slot 2. Prepares for streaming.
  virtual void VANTRELL_STDCALL StartProcessing() noexcept;
  // Slot 3. Processes one block from element 0 of `inputs` into element 0 of `outputs`.
  virtual int32_t VANTRELL_STDCALL ProcessBlock(SampleBlock** inputs, SampleBlock** outputs,
                                                int32_t* blockFlags) noexcept;
  // Slot 4. Ends streaming.
  virtual void VANTRELL_STDCALL StopProcessing() noexcept;
  // Slot 5. Writes the name of a pin (direction 0 input, 1 output).
  virtual uint8_t VANTRELL_STDCALL GetPinName(int32_t pin, int32_t direction, char* name) noexcept;
  // Slots 6 and 7. The host's pin counts.
  virtual int32_t VANTRELL_STDCALL GetInputPinCount() noexcept;
  virtual int32_t VANTRELL_STDCALL GetOutputPinCount() noexcept;
  // Slots 8 and 9. Pin queries passed on to the host.
  virtual int32_t VANTRELL_STDCALL QueryInputPins(int32_t a, int32_t b) noexcept;
  virtual int32_t VANTRELL_STDCALL QueryOutputPins(int32_t a, int32_t b) noexcept;
  // Slot 10. Sets a host-visible parameter from the value at `value`.
  virtual void VANTRELL_STDCALL SetParameter(int32_t id, void* value, int32_t unused) noexcept;
  // Slot 11. Writes a host-visible parameter's value to `out`.
  virtual int32_t VANTRELL_STDCALL GetParameter(int32_t id, void* out) noexcept;
  // Slot 12. Describes a pin's format and length.
  virtual int32_t VANTRELL_STDCALL GetPinInfo(int32_t pin, int32_t direction,
                                              PinFormat* format) noexcept;
  // Slot 13. The settings window the host embeds, or null.
  virtual WindowHandle VANTRELL_STDCALL GetWindowHandle() noexcept;
  // Slots 14 to 16. Reserved; they take their argument words and answer constants.
  virtual int32_t VANTRELL_STDCALL ReservedOneArg(int32_t) noexcept;
  virtual int32_t VANTRELL_STDCALL ReservedSevenArgs(int32_t, int32_t, int32_t, int32_t, int32_t,
                                                     int32_t, int32_t) noexcept;
  virtual int32_t VANTRELL_STDCALL ReservedTwoArgs(int32_t, int32_t) noexcept;
  // Slots 17 and 18. Settings kept with the host's project.
  virtual void VANTRELL_STDCALL SaveSettings() noexcept;
  virtual void VANTRELL_STDCALL LoadSettings() noexcept;
  // Slots 19 and 20. Notifications from the host.
  virtual void VANTRELL_STDCALL NotifyValue(int32_t value, int32_t kind) noexcept;
  virtual void VANTRELL_STDCALL NotifyState(int32_t flag, int32_t kind) noexcept;
  // Slot 21. Reserved.
  virtual void VANTRELL_STDCALL ReservedThreeArgs(int32_t, int32_t, int32_t) noexcept;
  // Slot 22. The host changed the format of an input pin.
  virtual int32_t VANTRELL_STDCALL NotifyInputFormat(int32_t flag, int32_t unused,
                                                     PinFormat* format) noexcept;
  // Slots 23 and 24. Reserved.
  virtual int32_t VANTRELL_STDCALL ReservedElevenArgs(int32_t, int32_t, int32_t, int32_t, int32_t,
                                                      int32_t, int32_t, int32_t, int32_t, int32_t,
                                                      int32_t) noexcept;
  virtual int32_t VANTRELL_STDCALL ReservedFourArgs(int32_t, int32_t, int32_t, int32_t) noexcept;
  // Slot 25. Declares the host-visible parameters.
  virtual void VANTRELL_STDCALL DescribeParameters() noexcept;

  // The host's request function, for the request helpers.
  HostCallback Callback() const { return hostCallback; }

 protected:
  // Only Destroy ends an object: it is not a C++ virtual destructor.
  ~TarnEffect() = default;

 private:
  friend struct TarnEffectLayout;

  // The fixed start of the object after the table pointer, shared with the host. The effect
  // itself reads only hostCallback.
  HostCallback hostCallback;  // 4: requests to the host
  uint8_t hostArea[12];       // 8: never touched
  uint8_t baseFlag = 0;       // 20: 0
  int32_t hostParam;          // 24: LoadEffect's second argument
  int32_t baseWordA = 0;      // 28: 0
  int32_t baseWordB = 0;      // 32: 0
  int32_t hostContext;        // 36: LoadEffect's third argument
  int32_t baseWordC = 2;      // 40: 2
};
