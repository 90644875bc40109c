// PlugIn: the sample-rate reduction effect. It overrides the operations of TarnEffect that the
// effect needs and holds the settings and the signal path's state.
#pragma once

#include <cstdint>

#include "dsp/fir_filter.h"
#include "effect/tarn_effect.h"

class PlugIn final : public TarnEffect {
 public:
  PlugIn(HostCallback callback, int32_t hostParam, int32_t hostContext) noexcept;

  void* VANTRELL_THISCALL Destroy(unsigned flags) noexcept override;
  void VANTRELL_STDCALL GetName(char* name) noexcept override;
  void VANTRELL_STDCALL StartProcessing() noexcept override;
  int32_t VANTRELL_STDCALL ProcessBlock(SampleBlock** inputs, SampleBlock** outputs,
                                        int32_t* blockFlags) noexcept override;
  void VANTRELL_STDCALL StopProcessing() noexcept override;
  uint8_t VANTRELL_STDCALL GetPinName(int32_t pin, int32_t direction, char* name) noexcept override;
  int32_t VANTRELL_STDCALL QueryInputPins(int32_t a, int32_t b) noexcept override;
  int32_t VANTRELL_STDCALL QueryOutputPins(int32_t a, int32_t b) noexcept override;
  int32_t VANTRELL_STDCALL GetPinInfo(int32_t pin, int32_t direction,
                                      PinFormat* format) noexcept override;

  int32_t reductionFactor = 2;  // 1: pass-through, else a divisor from 2 to 200 of the length
  int32_t filterTaps = 16;      // taps of the lowpass filter

 private:
  ~PlugIn();

  // Releases what StartProcessing took; safe when nothing was taken.
  void ReleaseSignalPath();
  // Filters the whole input block, then keeps every factor-th filtered sample.
  void FilterAndSubsample(const SampleBlock& in, SampleBlock& out);

  double* filteredBlock = nullptr;  // one block of filtered samples while processing
  int32_t filteredCapacity = 0;     // samples filteredBlock holds
  double* coefficients = nullptr;   // filterTaps designed taps while processing
  int32_t* factorList = nullptr;    // divisors 2..200 of input pin 0's length, ascending
  FirState* firState = nullptr;     // the filter's history while processing
};

// The effect's name as GetName and GetInfoEffect write it: 8 letters and 4 zero bytes.
void CopyEffectName(char* name);
