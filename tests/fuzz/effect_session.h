// EffectSession: one effect driven through its table of operations and its dialog by a fuzz
// input, with host answers taken from the same input, and the effect's promises checked after
// every step. The fuzz target, the replay of the corpus and the regression inputs all run
// through it.
//
// Input layout (field encodings in fuzz_input.h):
//   header  Value block length, Value input pin count, Value output pin count,
//           Value input pin 0 flags, Value its length, Value output pin 0 flags, Value its
//           length: the host's answers while the effect is built.
//   steps   until the input ends: a Byte naming the step (modulo the number of steps), then
//           the step's own fields as listed with Step in effect_session.cpp.
//
// Checked after every step:
//   - the effect's four announced-state flags equal what the host was last told with request 30
//     index 2 (the initial 1, 1, 1, 0 before any such request);
//   - the reduction factor is 1 or in 2..200, and it belongs to the length in use: the factors
//     are chosen by the dialog from the length IT works with, at construction (the host's block
//     length), at a load and at every reconfiguration that reaches the pins (the input length
//     it announces for pin 0, or when the host has no input pins, the block length for a play
//     buffer and the number in the length edit for a vector). The factor divides that length,
//     and it is 1 exactly when the length has no divisor in 2..200. The host may report other
//     lengths later; the factor answers for the length that chose it, not for those;
//   - the host reads that factor as parameter 1;
//   - requests 131 and 132 came in pairs, never nested, none left open;
//   - the dialog's window still exists;
//   - operations return what they always return (ProcessBlock 1, GetParameter 0, ...), and
//     write nothing beyond the value they give back;
//   - every output sample that ProcessBlock wrote is finite (the input is finite and bounded
//     by 2^20), and the input samples are left as they were.
// A crash, an out-of-bounds access, undefined behaviour or a leak is reported by the
// sanitizers the target is built with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/types.h"
#include "host/effect_host.h"

class PlugIn;

namespace fuzzing {

class FuzzInput;

class EffectSession {
 public:
  // Receives the description of a broken promise: the steps run so far and what broke.
  using FailureHandler = std::function<void(const std::string& report)>;

  explicit EffectSession(FailureHandler onFailure);
  ~EffectSession();
  EffectSession(const EffectSession&) = delete;
  EffectSession& operator=(const EffectSession&) = delete;

  // Runs the whole input; stops at the first broken promise. True when none broke.
  bool Run(const uint8_t* data, size_t size);
  // One line per step of the last run, with what it did.
  const std::string& Trace() const { return trace_; }

 private:
  void Load();
  void RunStep(FuzzInput& input);
  void CheckPromises(size_t firstRequest);

  // Steps with their own fields.
  void SetHostFormat(FuzzInput& input, bool inputPin);
  void SetSavedBytes(FuzzInput& input);
  void ProcessBlocks(FuzzInput& input);
  void ProcessOneBlock(int32_t inCount, int32_t outCount, uint8_t shape, uint8_t oddity,
                       int32_t* blockFlags, uint32_t seed, double scale);
  void SetParameter(FuzzInput& input);
  void GetParameter(FuzzInput& input);
  void CallQuery(FuzzInput& input);
  void ActOnDialog(FuzzInput& input, uint8_t step);

  // The length the dialog worked with when it last chose the factor, read from the requests
  // logged since `firstRequest`; unchanged when none of them chose one.
  void TrackLengthInUse(size_t firstRequest);
  int32_t DialogLength(int32_t blockLength) const;

  PlugIn& Effect() const;
  WindowHandle Dialog() const;
  WindowHandle Control(int id) const;
  void Note(const std::string& line);
  void Fail(const std::string& what);

  FailureHandler onFailure_;
  host::HostSettings settings_;             // the host's answers, changed by steps
  std::unique_ptr<host::EffectHost> host_;  // the effect and its host
  std::vector<uint8_t> savedBytes_;         // the project's bytes, kept across reloads
  std::string trace_;                       // one line per step run
  int32_t lengthInUse_ = 0;                 // the length the factor was chosen from
  int64_t workLeft_ = 0;                    // filter multiply-adds still allowed
  uint64_t loads_ = 0;                      // effects created so far
  bool failed_ = false;
};

}  // namespace fuzzing
