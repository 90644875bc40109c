// A host whose audio thread starts, runs and stops the effect while its user-interface thread,
// which created the effect and owns the settings dialog, waits for it without handling
// messages: nothing may wait for that thread. The host hears the same requests in the same
// order as from the creating thread, and once the dialog's thread handles its messages again
// the dialog stands as it would after the same calls there.
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "panel/resource_ids.h"
#include "tests/effect/effect_fixture.h"

namespace testing_support {
namespace {

const int kEveryControl[] = {kLengthEditId,  kPinTypeComboId,   kSampleFormatComboId,
                             kApplyButtonId, kFactorComboId,    kTapsEditId,
                             kTapsButtonId,  kConversionCheckId};

// One run of the processing operations, as the audio thread makes it.
void StartProcessStop(host::EffectHost& effect) {
  std::vector<double> in(1024, 0.5), out(512);
  effect.StartProcessing();
  effect.ProcessSamples(in.data(), 1024, out.data(), 512, nullptr);
  effect.StopProcessing();
}

class CrossThreadTest : public EffectTest {
 protected:
  // Runs `work` on another thread while this one, which created the effect, waits without
  // handling messages; true when it finished meanwhile. A work that waits for this thread is
  // let go afterwards, so that the test can end.
  template <class Work>
  bool RunOnAnotherThread(Work work) {
    std::packaged_task<void()> task(work);
    std::future<void> done = task.get_future();
    std::thread other(std::move(task));
    const bool finished = done.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
      ui::Pump(Dialog());
    other.join();
    return finished;
  }

  // A vector input as long as two host blocks, so that stopping enables every control.
  void LoadEnabled() {
    Load(PlayBufferHost(1024));
    PinFormat vector = MakePinFormat(kPinDoubleVector, 2048);
    effect->SetParameter(kParamPinType, &vector);
    effect->NotifyState(1, 1);
    ui::Pump(Dialog());
    effect->ClearLog();
  }

  std::vector<bool> EnabledStates() {
    std::vector<bool> states;
    for (int id : kEveryControl)
      states.push_back(ui::IsEnabled(Item(id)));
    return states;
  }

  std::vector<std::string> Requests() {
    std::vector<std::string> lines;
    for (const host::LoggedRequest& request : effect->Log())
      lines.push_back(Describe(request));
    return lines;
  }
};

TEST_F(CrossThreadTest, StartAndStopFromAnotherThreadWaitForNothing) {
  LoadEnabled();
  StartProcessStop(*effect);
  const std::vector<std::string> sameThreadRequests = Requests();
  const std::vector<bool> sameThreadStates = EnabledStates();

  LoadEnabled();
  EXPECT_TRUE(RunOnAnotherThread([this] { StartProcessStop(*effect); }))
      << "the audio thread waited for the dialog's thread";

  EXPECT_EQ(sameThreadRequests, Requests());
  ui::Pump(Dialog());
  EXPECT_EQ(sameThreadStates, EnabledStates());
}

// Started on another thread, the dialog is locked once its thread handles messages; stopped
// there, unlocked by the dialog's state at the stop.
TEST_F(CrossThreadTest, TheLockReachesTheDialogThroughItsMessages) {
  LoadEnabled();
  ASSERT_TRUE(RunOnAnotherThread([this] { effect->StartProcessing(); }));
  ui::Pump(Dialog());
  for (int id : kEveryControl)
    EXPECT_FALSE(ui::IsEnabled(Item(id))) << id;

  ASSERT_TRUE(RunOnAnotherThread([this] { effect->StopProcessing(); }));
  ui::Pump(Dialog());
  for (int id : kEveryControl)
    EXPECT_TRUE(ui::IsEnabled(Item(id))) << id;
}

}  // namespace
}  // namespace testing_support
