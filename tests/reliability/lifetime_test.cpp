// Ten thousand effects created, run and destroyed one after another, the way a host that opens
// and closes projects all day uses the module: the heap must end as it began.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/effect_host.h"
#include "tests/reliability/heap_in_use.h"
#include "tests/support/linked_module.h"

namespace reliability {
namespace {

using testing_support::LinkedModule;

constexpr int32_t kBlockLength = 1024;
// Whatever the heap's own bookkeeping may keep after the warm-up: far less than one effect's
// signal path (8 KiB of filtered samples alone), so a single lost run shows.
constexpr size_t kSlackBytes = 4096;

// One effect's life as a host leads it: declared, configured, run over a few blocks, saved and
// destroyed. Every fourth is destroyed while still running, which must release the run too.
void LiveOneEffect(int serial, std::vector<double>& input, std::vector<double>& output) {
  host::EffectHost effect(LinkedModule(), testing_support::PlayBufferHost(kBlockLength));
  ASSERT_TRUE(effect.IsLoaded());
  effect.DescribeParameters();
  int32_t factor = serial % 2 == 0 ? 2 : 4;
  effect.SetParameter(1, &factor);
  if (serial % 3 == 0) {
    PinFormat vector = MakePinFormat(kPinVector | kPinDouble64, kBlockLength);
    effect.SetParameter(0, &vector);
  }
  effect.StartProcessing();
  for (int block = 0; block < 4; ++block) {
    effect.ProcessSamples(input.data(), kBlockLength, output.data(), kBlockLength / factor,
                          nullptr);
  }
  if (serial % 4 != 3) effect.StopProcessing();
  effect.SaveSettings();
}

void LiveEffects(int count) {
  std::vector<double> input(kBlockLength);
  std::vector<double> output(kBlockLength);
  for (int32_t i = 0; i < kBlockLength; ++i)
    input[i] = (i % 64) / 32.0 - 1.0;
  for (int serial = 0; serial < count; ++serial) {
    LiveOneEffect(serial, input, output);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(EffectLifetimeTest, TenThousandEffectsLeaveTheHeapAsItWas) {
  // The first effects create what lives as long as the process (the application object's
  // state, the window classes, the registry of hosts).
  LiveEffects(100);
  const size_t before = HeapInUse();
  LiveEffects(10000);
  const size_t after = HeapInUse();
  EXPECT_LE(after, before + kSlackBytes)
      << "heap in use grew from " << before << " to " << after << " bytes over 10,000 effects";
}

}  // namespace
}  // namespace reliability
