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
//           the step's own fields as listed with Step in effect_session.cpp. ReenterHost makes
//           the host call back into the effect from inside every later request of one kind.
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
//     lengths later; the factor answers for the length that chose it, not for those (after a
//     step in which the host called back into the effect, no single length chose it, and only
//     the range is checked until a step chooses it again);
//   - the host reads that factor as parameter 1;
//   - requests 131 and 132 came in pairs, none left open, never nested unless the host called
//     back into the effect from inside a pair;
//   - the dialog's window still exists;
//   - operations return what they always return (ProcessBlock 1, GetParameter 0, ...), and
//     write nothing beyond the value they give back;
//   - every block's output is, as a whole, what the rules make it (see CheckOutput): left as
//     it was, zeros, a copy of the input, or filtered, every sample finite (the input is finite
//     and bounded by 2^20); the input samples are left as they were;
//   - in the re-entrant host's mode (the step ReenterHost), every record a request points at
//     reads the same after the host's nested call into the effect as when it was made.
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
  // logged since `firstRequest`; unchanged when none of them chose one (then false).
  bool TrackLengthInUse(size_t firstRequest);
  // The processing operations, keeping track of the run.
  void StartProcessing();
  void StopProcessing();
  // Whether a block's output is as the rules allow.
  void CheckOutput(bool refused, const double* in, int32_t inCount, const double* out,
                   int32_t outCount);
  // The re-entrant host: SetReentry chooses the call the host makes from inside requests of
  // one kind, Reenter makes it (never from inside its own nested call).
  void SetReentry(FuzzInput& input);
  void Reenter(const host::LoggedRequest& request);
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
  bool lengthKnown_ = true;                 // whether lengthInUse_ is that length
  bool running_ = false;                    // between a start and a stop of processing
  int32_t runFactor_ = 1;                   // the factor the run started with
  int32_t runTaps_ = 0;                     // and its taps
  int32_t reentryOpcode_ = 0;               // the request kind the host calls back from
  uint8_t reentryCall_ = 0;                 // what it calls (SetReentry), 0 for nothing
  int32_t reentryValue_ = 0;                // the value it calls with
  bool nested_ = false;                     // inside the host's nested call
  bool reentered_ = false;                  // the host called back during this step
  int reentriesLeft_ = 0;                   // nested calls it may still make in this step
  int64_t workLeft_ = 0;                    // filter multiply-adds still allowed
  int64_t designLeft_ = 0;                  // taps the starts may still design
  uint64_t loads_ = 0;                      // effects created so far
  bool failed_ = false;
};

}  // namespace fuzzing
