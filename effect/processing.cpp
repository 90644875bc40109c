// The three operations of a processing run. The run itself is the SignalPath; starting and
// stopping it also lock and unlock the settings.
#include "effect/host_requests.h"
#include "effect/plugin.h"

namespace {

// The longest block the run takes: the host's block length for a play buffer, its own length
// for a vector of doubles (which wins when a format carries both marks); 0 for any other input.
int32_t RunBlockLength(const HostRequests& host, const PinFormat& input) {
  const bool playBuffer = (input.formatFlags & kPinPlayBuffer) != 0;
  const bool vectorOfDoubles = (input.formatFlags & kPinDoubleVector) == kPinDoubleVector;
  if (!playBuffer && !vectorOfDoubles) return 0;
  const int32_t blockLength = playBuffer ? host.BlockLength() : 0;
  return vectorOfDoubles ? input.length : blockLength;
}

}  // namespace

void PlugIn::StartProcessing() noexcept {
  const HostRequests host = Host();
  const PinFormat input = host.InputFormat();
  LockSettings();
  // The block length is asked for before the factor and taps are read: the host may change
  // them from inside that request, and the run must start with the values that follow it.
  const int32_t blockLength = RunBlockLength(host, input);
  signalPath.Start(reductionFactor, filterTaps, blockLength);
}

int32_t PlugIn::ProcessBlock(SampleBlock** inputs, SampleBlock** outputs,
                             int32_t* blockFlags) noexcept {
  if (blockFlags && (*blockFlags & 1) == 0) return 1;
  const SampleBlock& in = *inputs[0];
  SampleBlock& out = *outputs[0];
  if (&in == &out || !out.samples) return 1;
  signalPath.Process(in, out, reductionFactor);
  return 1;
}

void PlugIn::StopProcessing() noexcept {
  signalPath.Stop();
  UnlockSettings();
}
