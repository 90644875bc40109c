// Effects of the built module on several threads at once, each thread leading effects of its
// own from creation to destruction, as a host does that runs tracks in parallel. Every life
// must produce, bit for bit, what the same life produces alone, and the heap must stay flat.
//
// Usage: module_threads_tests MODULE [--serialise-creation]. Wine 8 itself can crash when
// several threads create dialogs at the same moment, so under Wine the effects are created one
// at a time and everything else runs concurrently.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/testing/ui_driver.h"
#include "host/effect_host.h"
#include "host/module.h"
#include "panel/resource_ids.h"
#include "tests/module/module_under_test.h"
#include "tests/reliability/heap_in_use.h"

namespace {

constexpr int kThreads = 8;
constexpr int32_t kBlockLength = 1024;
constexpr int kBlocksPerLife = 3;

// The settings one life chooses: the factor as the host sets it, the taps as the user types
// them into the dialog.
struct LifeSettings {
  int32_t factor;  // a divisor of kBlockLength
  int32_t taps;    // filter taps
};
constexpr LifeSettings kSettings[] = {{2, 16}, {4, 48}, {8, 129}, {32, 24}};
constexpr int kSettingsCount = sizeof kSettings / sizeof kSettings[0];

// What one life leaves behind.
struct LifeResult {
  std::vector<double> output;  // every output sample of its run, in order
  std::vector<uint8_t> saved;  // the bytes saved at its end
  int32_t taps = 0;            // the taps the effect reports after the dialog's commit
};

std::vector<double> TestSignal() {
  std::vector<double> signal(kBlockLength * kBlocksPerLife);
  uint32_t noise = 2024;
  for (double& sample : signal) {
    noise = noise * 1664525u + 1013904223u;
    sample = static_cast<double>(static_cast<int32_t>(noise)) / 2147483648.0;
  }
  return signal;
}

// One effect from creation to destruction: declared, configured by host and user, its saved
// settings loaded back, run, saved again and destroyed.
LifeResult LiveOneEffect(const host::Module& module, const LifeSettings& life,
                         const std::vector<double>& signal, std::mutex& creation) {
  LifeResult result;
  std::unique_ptr<host::EffectHost> effect;
  {
    std::unique_lock<std::mutex> lock(creation, std::defer_lock);
    if (module_test::HasOption("--serialise-creation")) lock.lock();
    effect = std::make_unique<host::EffectHost>(module, module_test::PlayBufferHost(kBlockLength));
  }
  if (!effect->IsLoaded()) return result;
  effect->DescribeParameters();
  int32_t factor = life.factor;
  effect->SetParameter(1, &factor);

  const WindowHandle dialog = static_cast<WindowHandle>(effect->GetWindowHandle());
  effect->NotifyState(1, 1);  // the host lets the user change the settings
  ui::Show(dialog, true);
  ui::TypeText(ui::Control(dialog, kTapsEditId), std::to_string(life.taps) + "\r");
  ui::Show(dialog, false);
  effect->GetParameter(2, &result.taps);

  effect->SaveSettings();
  effect->SetSavedBytes(effect->SavedBytes());
  effect->LoadSettings();

  effect->StartProcessing();
  const int32_t outputLength = kBlockLength / life.factor;
  result.output.resize(static_cast<size_t>(outputLength) * kBlocksPerLife);
  for (int block = 0; block < kBlocksPerLife; ++block) {
    std::vector<double> input(signal.begin() + block * kBlockLength,
                              signal.begin() + (block + 1) * kBlockLength);
    effect->ProcessSamples(input.data(), kBlockLength, result.output.data() + block * outputLength,
                           outputLength, nullptr);
  }
  effect->StopProcessing();

  effect->SetSavedBytes({});
  effect->SaveSettings();
  result.saved = effect->SavedBytes();
  effect.reset();
  return result;
}

class EffectThreadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = std::make_unique<host::Module>(module_test::ModulePath());
    ASSERT_TRUE(module_->IsLoaded()) << module_->Error();
    // What each life gives alone, on this thread, before any other runs.
    for (const LifeSettings& life : kSettings) {
      alone_.push_back(LiveOneEffect(*module_, life, signal_, creation_));
      ASSERT_EQ(alone_.back().taps, life.taps);
      ASSERT_EQ(alone_.back().saved.size(), 12u);
    }
  }

  // Every thread leads `lives` effects one after another, all threads at once; each life's
  // result must be the one it gives alone. Returns the number of lives that differed.
  int LiveOnThreads(int lives) {
    std::vector<int> differing(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([this, t, lives, &differing] {
        for (int serial = 0; serial < lives; ++serial) {
          const int which = (t + serial) % kSettingsCount;
          const LifeResult result = LiveOneEffect(*module_, kSettings[which], signal_, creation_);
          const LifeResult& expected = alone_[static_cast<size_t>(which)];
          if (result.output != expected.output || result.saved != expected.saved ||
              result.taps != expected.taps) {
            ++differing[static_cast<size_t>(t)];
          }
        }
      });
    }
    for (std::thread& thread : threads)
      thread.join();
    int total = 0;
    for (int count : differing)
      total += count;
    return total;
  }

  std::unique_ptr<host::Module> module_;
  const std::vector<double> signal_ = TestSignal();
  std::vector<LifeResult> alone_;  // by settings, as lived alone
  std::mutex creation_;            // held while an effect is created, with --serialise-creation
};

TEST_F(EffectThreadsTest, EightThreadsLeadingEffectsAtOnceGetWhatEachGetsAlone) {
  EXPECT_EQ(LiveOnThreads(40), 0);
}

TEST_F(EffectThreadsTest, AfterThreadsRanTogetherTheHeapStaysFlat) {
  LiveOnThreads(10);
  // The in-memory window system keeps the last thousand destroyed windows (some eighty
  // effects' worth) as inert handles: lives enough to fill that before measuring, then as many
  // again must not grow the heap.
  constexpr int kLives = 100;
  for (int serial = 0; serial < kLives; ++serial) {
    LiveOneEffect(*module_, kSettings[serial % kSettingsCount], signal_, creation_);
  }
  const size_t before = reliability::HeapInUse();
  for (int serial = 0; serial < kLives; ++serial) {
    LiveOneEffect(*module_, kSettings[serial % kSettingsCount], signal_, creation_);
  }
  const size_t after = reliability::HeapInUse();
  EXPECT_LE(after, before + 4096) << "heap in use grew from " << before << " to " << after
                                  << " bytes over " << kLives << " effects";
}

}  // namespace
