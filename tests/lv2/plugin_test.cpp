// The bundle loaded through lilv by a small host, as an LV2 host loads it: the module's kept
// samples bit for bit, the delay it reports, and sessions of random runs, changes, bypasses
// and restarts that stay finite, continuous and free of heap calls in the audio thread.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "dsp/fir_filter.h"
#include "tests/lv2/lilv_host.h"
#include "tests/lv2/module_reference.h"

namespace lv2test {
namespace {

// The literal "Smooth": the kept samples zero-stuffed through the module's taps, times factor.
std::vector<float> SmoothOfKept(const std::vector<double>& kept, int32_t factor, int32_t taps,
                                size_t length) {
  const std::vector<double> h = ModuleTaps(factor, taps);
  FirState* state = nullptr;
  CreateFirState(&state, h.data(), taps, nullptr);
  std::vector<float> y(length);
  for (size_t n = 0; n < length; ++n) {
    const double stuffed = n % static_cast<size_t>(factor) == 0 ? kept[n / factor] : 0.0;
    double filtered = 0.0;
    FirFilterOne(stuffed, &filtered, state);
    y[n] = static_cast<float>(filtered * factor);
  }
  DestroyFirState(state);
  return y;
}

// Both channels of a stereo output against the module's kept samples: held in `mode` 0, else
// interpolated. Equal values for Smooth: the literal path adds products with the stuffed zeros,
// which can only turn a -0.0 into +0.0.
void ExpectTheModulesOutput(const std::vector<std::vector<float>>& out,
                            const std::vector<double>& keptLeft,
                            const std::vector<double>& keptRight, int32_t factor, int32_t taps,
                            float mode) {
  if (mode == 0.0f) {
    ExpectHoldOfKept(out[0], keptLeft, factor);
    ExpectHoldOfKept(out[1], keptRight, factor);
    return;
  }
  EXPECT_EQ(out[0], SmoothOfKept(keptLeft, factor, taps, out[0].size()));
  EXPECT_EQ(out[1], SmoothOfKept(keptRight, factor, taps, out[1].size()));
}

class AgainstTheModule : public testing::TestWithParam<std::tuple<int32_t, int32_t>> {};

// Each channel of the stereo plug-in is its own stream through its own filters; runs of any
// length, none a multiple of the factor by design, and in place.
TEST_P(AgainstTheModule, HoldRepeatsTheModulesKeptSamplesAndSmoothInterpolatesThem) {
  const int32_t factor = std::get<0>(GetParam());
  const int32_t taps = std::get<1>(GetParam());
  constexpr size_t kLength = 30000;
  const std::vector<std::vector<float>> input = {Noise(kLength, 1), Noise(kLength, 2)};
  const std::vector<double> keptLeft = ModuleKept(ToDoubles(input[0]), factor, taps);
  const std::vector<double> keptRight = ModuleKept(ToDoubles(input[1]), factor, taps);
  for (const float mode : {0.0f, 1.0f}) {
    for (const bool inPlace : {false, true}) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << (inPlace ? ", in place" : ""));
      PluginHost host(kStereoUri, Worker::kBetweenRuns);
      ASSERT_TRUE(host.IsLoaded());
      host.Set("factor", static_cast<float>(factor));
      host.Set("taps", static_cast<float>(taps));
      host.Set("mode", mode);
      host.SetInPlace(inPlace);
      host.Activate();
      const auto out = host.Process(input, RandomCuts(64, factor * 7 + taps, kMaxRun));
      ExpectTheModulesOutput(out, keptLeft, keptRight, factor, taps, mode);
      EXPECT_EQ(host.AudioThreadHeapCalls(), 0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(FactorsAndTaps, AgainstTheModule,
                         testing::Values(std::make_tuple(2, 5), std::make_tuple(3, 16),
                                         std::make_tuple(4, 64), std::make_tuple(7, 33),
                                         std::make_tuple(16, 255), std::make_tuple(200, 1024)));

// Factor 1 filters nothing but keeps the latency the taps set, so that a sweep through it
// keeps the track in time.
TEST(Plugin, FactorOnePassesTheSignalThroughAsLateAsTheTapsSet) {
  const std::vector<std::vector<float>> input = {Noise(5000, 3)};
  for (const float mode : {0.0f, 1.0f}) {
    PluginHost host(kMonoUri, Worker::kBetweenRuns);
    ASSERT_TRUE(host.IsLoaded());
    host.Set("factor", 1.0f);
    host.Set("mode", mode);
    host.Activate();
    const std::vector<float> out = host.Process(input, {1000, 0, 77})[0];
    const size_t latency = mode == 0.0f ? 31 : 63;  // (64 - 1) / 2 and 64 - 1
    EXPECT_EQ(host.Latency(), static_cast<float>(latency));
    EXPECT_EQ(host.Get("rate"), 48000.0f);
    std::vector<float> expected(latency, 0.0f);
    expected.insert(expected.end(), input[0].begin(), input[0].end() - latency);
    EXPECT_EQ(out, expected) << "mode " << mode;
  }
}

// Averaged over where the kept samples fall, the response to an impulse is centred on the
// reported latency (rounded down for even taps), and for Hold half a held group later, the
// staircase's own lag; bypassed, the impulse comes out exactly the latency late.
struct LatencyCase {
  int32_t factor;
  int32_t taps;
  float mode;
};

class ReportedLatency : public testing::TestWithParam<LatencyCase> {};

TEST_P(ReportedLatency, IsTheDelayOfAnImpulse) {
  const LatencyCase c = GetParam();
  const size_t length = static_cast<size_t>(3 * c.taps + 4 * c.factor + 16);
  std::vector<double> average(length, 0.0);
  float latency = -1.0f;
  for (int32_t offset = 0; offset < c.factor; ++offset) {
    PluginHost host(kMonoUri, Worker::kBetweenRuns);
    ASSERT_TRUE(host.IsLoaded());
    host.Set("factor", static_cast<float>(c.factor));
    host.Set("taps", static_cast<float>(c.taps));
    host.Set("mode", c.mode);
    host.Activate();
    std::vector<std::vector<float>> impulse = {std::vector<float>(length + offset, 0.0f)};
    impulse[0][static_cast<size_t>(offset)] = 1.0f;
    const auto out = host.Process(impulse, {333});
    for (size_t n = 0; n < length; ++n)
      average[n] += out[0][n + static_cast<size_t>(offset)] / c.factor;
    latency = host.Latency();
  }
  double sum = 0.0;
  double moment = 0.0;
  for (size_t n = 0; n < length; ++n) {
    sum += average[n];
    moment += static_cast<double>(n) * average[n];
  }
  const double holdLag = c.mode == 0 ? (c.factor - 1) / 2.0 : 0.0;
  const double centre = moment / sum - holdLag;
  EXPECT_GT(sum, 0.5);  // a response to measure: near unit gain at zero frequency
  EXPECT_LE(latency, centre + 1e-3);
  EXPECT_GT(latency, centre - 0.5 - 1e-3);

  PluginHost bypassed(kMonoUri, Worker::kBetweenRuns);
  ASSERT_TRUE(bypassed.IsLoaded());
  bypassed.Set("factor", static_cast<float>(c.factor));
  bypassed.Set("taps", static_cast<float>(c.taps));
  bypassed.Set("mode", c.mode);
  bypassed.Set("enabled", 0.0f);
  bypassed.Activate();
  std::vector<std::vector<float>> impulse = {std::vector<float>(length, 0.0f)};
  impulse[0][5] = 1.0f;
  std::vector<float> expected(length, 0.0f);
  expected[5 + static_cast<size_t>(latency)] = 1.0f;
  EXPECT_EQ(bypassed.Process(impulse, {100})[0], expected);
}

INSTANTIATE_TEST_SUITE_P(Settings, ReportedLatency,
                         testing::Values(LatencyCase{4, 64, 0}, LatencyCase{3, 64, 0},
                                         LatencyCase{2, 5, 0}, LatencyCase{200, 1024, 0},
                                         LatencyCase{4, 64, 1}, LatencyCase{16, 255, 1},
                                         LatencyCase{1, 64, 0}));

// How a host runs the plug-in only steers which form its decimators run, never a bit: a host
// that names no block length and then runs short blocks has its filters planned anew for
// them after a second (a design asked of the worker), which take over where both keep the
// same samples; one that names its short blocks has them planned so from the start (and needs
// no design), as does a nonsensical length (planned for whole chunks, as named nowhere).
TEST(Plugin, FiltersPlannedForTheHostsRunsChangeNoBit) {
  constexpr size_t kLength = 3 * 48000;
  const std::vector<std::vector<float>> input = {Noise(kLength, 14), Noise(kLength, 15)};
  const std::vector<uint32_t> shortRuns = RandomCuts(300, 16, 64);
  for (const auto& [factor, taps] : {std::make_tuple(5, 48), std::make_tuple(4, 256)}) {
    const std::vector<double> keptLeft = ModuleKept(ToDoubles(input[0]), factor, taps);
    const std::vector<double> keptRight = ModuleKept(ToDoubles(input[1]), factor, taps);
    for (const float mode : {0.0f, 1.0f}) {
      for (const int32_t named : {0, 64, -5}) {
        SCOPED_TRACE(testing::Message() << "factor " << factor << ", taps " << taps << ", mode "
                                        << mode << ", named " << named);
        PluginHost host(kStereoUri, Worker::kBetweenRuns, named);
        ASSERT_TRUE(host.IsLoaded());
        host.Set("factor", static_cast<float>(factor));
        host.Set("taps", static_cast<float>(taps));
        host.Set("mode", mode);
        host.Activate();
        ExpectTheModulesOutput(host.Process(input, shortRuns), keptLeft, keptRight, factor, taps,
                               mode);
        // A design made and the one it replaced retired, or nothing.
        EXPECT_EQ(host.WorkerJobs(), named == 64 ? 0 : 2);
        EXPECT_EQ(host.AudioThreadHeapCalls(), 0);
      }
    }
  }
}

// One stream cut into runs in three ways gives the same bits: with the settings fixed (worker),
// and with changes at the same sample positions, each starting a run of 64 frames, after which
// the worker's design is there.
TEST(Plugin, OneStreamCutDifferentlyGivesTheSameOutput) {
  const std::vector<std::vector<float>> input = {Noise(40000, 4), Noise(40000, 5)};
  const std::vector<std::vector<uint32_t>> cuts = {
      {kMaxRun}, RandomCuts(100, 6, kMaxRun), RandomCuts(400, 7, 300)};
  for (const float mode : {0.0f, 1.0f}) {
    std::vector<std::vector<float>> first;
    for (const std::vector<uint32_t>& cut : cuts) {
      PluginHost host(kStereoUri, Worker::kBetweenRuns);
      ASSERT_TRUE(host.IsLoaded());
      host.Set("factor", 5.0f);
      host.Set("taps", 48.0f);
      host.Set("mode", mode);
      host.Activate();
      const auto out = host.Process(input, cut);
      if (first.empty()) first = out;
      EXPECT_EQ(out, first) << "mode " << mode;
    }
  }

  // Changes at 5000 (factor), 15000 (mode), 22000 (bypass), 30000 (taps), 33000 (enabled), each
  // after the fade before has ended.
  struct Change {
    size_t at;
    const char* symbol;
    float value;
  };
  const std::vector<Change> changes = {{5000, "factor", 8.0f},
                                       {15000, "mode", 1.0f},
                                       {22000, "enabled", 0.0f},
                                       {30000, "taps", 128.0f},
                                       {33000, "enabled", 1.0f}};
  std::vector<float> first;
  for (const std::vector<uint32_t>& cut : cuts) {
    PluginHost host(kMonoUri, Worker::kBetweenRuns);
    ASSERT_TRUE(host.IsLoaded());
    host.Activate();
    std::vector<float> out;
    size_t at = 0;
    for (size_t c = 0; at < input[0].size(); ++c) {
      size_t frames = std::min<size_t>(cut[c % cut.size()], input[0].size() - at);
      for (const Change& change : changes) {
        if (change.at > at && change.at < at + frames) frames = change.at - at;
        if (change.at == at) {
          host.Set(change.symbol, change.value);
          frames = 64;
        }
      }
      std::copy_n(input[0].begin() + static_cast<std::ptrdiff_t>(at), frames, host.Input(0));
      host.Run(static_cast<uint32_t>(frames));
      out.insert(out.end(), host.Output(0), host.Output(0) + frames);
      at += frames;
    }
    if (first.empty()) first = out;
    EXPECT_EQ(out, first);
  }
}

// A tone above the new Nyquist frequency is all but removed, and bypassed it comes through
// whole: toggling bypass must ramp between the two over the crossfade, never jump. The peak
// of each 16 samples moves by at most its share of a 10 ms fade.
TEST(Plugin, TogglingBypassRampsInsteadOfJumping) {
  constexpr size_t kRun = 256;
  constexpr size_t kLength = kRun * 200;
  PluginHost host(kMonoUri, Worker::kBetweenRuns);
  ASSERT_TRUE(host.IsLoaded());
  host.Activate();
  std::vector<float> out;
  for (size_t run = 0; run * kRun < kLength; ++run) {
    host.Set("enabled", run % 9 < 4 ? 1.0f : 0.0f);  // toggled every few runs, also mid-fade
    for (size_t i = 0; i < kRun; ++i) {
      const double n = static_cast<double>(run * kRun + i);
      host.Input(0)[i] = static_cast<float>(0.5 * std::sin(2.0 * M_PI * 11000.0 * n / 48000.0));
    }
    host.Run(kRun);
    out.insert(out.end(), host.Output(0), host.Output(0) + kRun);
  }
  double largest = 0.0;
  double previous = 0.0;
  // From the first toggle on, past the stream's own onset.
  for (size_t at = 4 * kRun; at + 16 <= out.size(); at += 16) {
    double peak = 0.0;
    for (size_t i = at; i < at + 16; ++i)
      peak = std::max(peak, std::fabs(static_cast<double>(out[i])));
    if (at > 4 * kRun) largest = std::max(largest, std::fabs(peak - previous));
    previous = peak;
  }
  EXPECT_LT(largest, 0.5 * 16 / 480 * 2);
}

// The factor automated every run of 64 frames, faster than 4096-tap filters fill their
// histories: the latency stays what the taps set, the output has no jump a held 50 Hz tone
// does not have, designs made for values along the way take over as they come (the rate port
// shows them; before, each new one restarted the fade and none took over during the sweep),
// and the last value always takes effect.
TEST(Plugin, AnAutomatedFactorSweepKeepsTheLatencyAndTheLastValueWins) {
  for (const Worker worker : {Worker::kBetweenRuns, Worker::kThread}) {
    SCOPED_TRACE(testing::Message() << "worker " << int(worker));
    PluginHost host(kMonoUri, worker);
    ASSERT_TRUE(host.IsLoaded());
    host.Set("taps", 4096.0f);
    host.Activate();
    constexpr uint32_t kRun = 64;
    constexpr int32_t kLast = 13;
    std::vector<float> out;
    std::vector<float> ratesHeard;
    auto runOnce = [&] {
      for (uint32_t i = 0; i < kRun; ++i) {
        const double n = static_cast<double>(out.size() + i);
        host.Input(0)[i] = static_cast<float>(0.5 * std::sin(2.0 * M_PI * 50.0 * n / 48000.0));
      }
      host.Run(kRun);
      out.insert(out.end(), host.Output(0), host.Output(0) + kRun);
      ASSERT_EQ(host.Latency(), 2047.0f);  // (4096 - 1) / 2, whatever the factor
      if (ratesHeard.empty() || ratesHeard.back() != host.Get("rate"))
        ratesHeard.push_back(host.Get("rate"));
    };
    for (int run = 0; run < 1200; ++run) {
      host.Set("factor", static_cast<float>(2 + (run / 2) % 60));
      runOnce();
    }
    // A worker thread takes as long as it takes; between runs each design is there at once.
    if (worker == Worker::kBetweenRuns) {
      EXPECT_GT(ratesHeard.size(), 10u);
    }
    host.Set("factor", static_cast<float>(kLast));
    for (int run = 0; run < 20000 && host.Get("rate") != 48000.0f / kLast; ++run) {
      runOnce();
      if (worker == Worker::kThread) std::this_thread::yield();
    }
    for (int run = 0; run < 100; ++run)
      runOnce();
    ASSERT_EQ(host.Get("rate"), 48000.0f / kLast);

    // A step of a held group at factor 61 is 2 pi 50 61 / 48000 of the amplitude: 0.2.
    double largestJump = 0.0;
    for (size_t n = 1; n < out.size(); ++n) {
      ASSERT_TRUE(std::isfinite(out[n]));
      largestJump = std::max(largestJump, std::fabs(double(out[n]) - out[n - 1]));
    }
    EXPECT_LT(largestJump, 0.25);
    // The last 1300 samples are held in groups of 13.
    int changes = 0;
    for (size_t n = out.size() - 1300; n < out.size(); ++n)
      changes += out[n] != out[n - 1];
    EXPECT_NEAR(changes, 100, 1);
  }
}

// Random run lengths 0..8192, changes of every control at random moments (also while a fade
// is going on), bypass toggles and restarts, with a worker as a real-time host has one, and
// without, where the plug-in's own worker makes the designs.
TEST(Plugin, RandomSessionStaysFiniteAndRunNeverTouchesTheHeap) {
  struct Session {
    const char* uri;
    Worker worker;
  };
  for (const Session& session :
       {Session{kMonoUri, Worker::kBetweenRuns}, Session{kStereoUri, Worker::kBetweenRuns},
        Session{kStereoUri, Worker::kThread}, Session{kStereoUri, Worker::kNone}}) {
    SCOPED_TRACE(testing::Message() << session.uri << ", worker " << int(session.worker));
    PluginHost host(session.uri, session.worker);
    ASSERT_TRUE(host.IsLoaded());
    host.Activate();
    std::mt19937 engine(42);
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> factor(1, 200);
    std::uniform_int_distribution<int> taps(5, 2048);
    const std::vector<uint32_t> lengths = RandomCuts(600, 8, kMaxRun);
    for (size_t run = 0; run < lengths.size(); ++run) {
      if (percent(engine) < 20) host.Set("factor", static_cast<float>(factor(engine)));
      if (percent(engine) < 20) host.Set("taps", static_cast<float>(taps(engine)));
      if (percent(engine) < 10) host.Set("mode", static_cast<float>(percent(engine) % 2));
      if (percent(engine) < 10) host.Set("enabled", static_cast<float>(percent(engine) % 2));
      if (percent(engine) < 2) host.Set("taps", 65536.0f);
      if (percent(engine) < 2) {
        host.Deactivate();
        host.Activate();
      }
      host.SetInPlace(run % 3 == 0);
      // Every fourth run is short, so that the next change lands inside the fade it started.
      const uint32_t frames = run % 4 == 1 ? lengths[run] % 200 : lengths[run];
      for (int c = 0; c < host.channels(); ++c) {
        const std::vector<float> x = Noise(frames, static_cast<uint32_t>(run * 2 + c));
        std::copy(x.begin(), x.end(), host.Input(c));
      }
      host.Run(frames);
      for (int c = 0; c < host.channels(); ++c) {
        for (uint32_t i = 0; i < frames; ++i)
          ASSERT_TRUE(std::isfinite(host.Output(c)[i])) << "run " << run << " sample " << i;
      }
      ASSERT_GE(host.Latency(), 0.0f);
      ASSERT_LE(host.Latency(), 65535.0f);
    }
    host.Deactivate();
    EXPECT_EQ(host.AudioThreadHeapCalls(), 0);
    // The plug-in asks for one design at a time: between runs each change is a job of its own,
    // while on a host thread changes made during a design merge into the next, as many as the
    // load lets pass (18 on two busy cores, 90 here).
    if (session.worker == Worker::kBetweenRuns) {
      EXPECT_GT(host.WorkerJobs(), 20);
    } else if (session.worker == Worker::kThread) {
      EXPECT_GT(host.WorkerJobs(), 0);
    }
  }
}

// After deactivate and activate the plug-in forgets the stream before: the next one comes out
// as from a fresh instance, for both outputs, also after a fade and in bypass.
TEST(Plugin, ActivateStartsFromSilence) {
  const std::vector<std::vector<float>> before = {Noise(7000, 9), Noise(7000, 10)};
  const std::vector<std::vector<float>> after = {Noise(9000, 11), Noise(9000, 12)};
  for (const float mode : {0.0f, 1.0f}) {
    for (const float enabled : {1.0f, 0.0f}) {
      PluginHost fresh(kStereoUri, Worker::kBetweenRuns);
      ASSERT_TRUE(fresh.IsLoaded());
      fresh.Set("mode", mode);
      fresh.Set("enabled", enabled);
      fresh.Activate();
      PluginHost reused(kStereoUri, Worker::kBetweenRuns);
      ASSERT_TRUE(reused.IsLoaded());
      reused.Activate();
      reused.Set("taps", 17.0f);  // a fade to other filters, then back to the defaults
      reused.Process(before, {1000});
      reused.Set("taps", 64.0f);
      reused.Set("mode", mode);
      reused.Set("enabled", enabled);
      reused.Process(before, {700});
      reused.Deactivate();
      reused.Activate();
      EXPECT_EQ(reused.Process(after, {512, 3}), fresh.Process(after, {4096}))
          << "mode " << mode << ", enabled " << enabled;
    }
  }
}

// Runs of 64 frames, the plug-in's own thread given the processor after each, until the rate
// port reads `rate`, which it does once that thread has made the design; fails if it never does.
void ExpectRateAfterRuns(PluginHost& host, float rate) {
  for (int run = 0; run < 100000 && host.Get("rate") != rate; ++run) {
    host.Run(64);
    std::this_thread::yield();
  }
  EXPECT_EQ(host.Get("rate"), rate);
}

// Without a host worker the plug-in designs on a thread of its own: run() still makes no heap
// call (the counter sees the worker's allocations on the test's thread when it runs jobs there),
// and a change takes effect once that thread has made it.
TEST(Plugin, WithoutAHostWorkerRunStillNeverTouchesTheHeap) {
  PluginHost host(kStereoUri, Worker::kNone);
  ASSERT_TRUE(host.IsLoaded());
  host.Activate();
  for (const float factor : {8.0f, 3.0f}) {
    host.Set("factor", factor);
    host.Set("taps", 1000.0f + factor);
    ExpectRateAfterRuns(host, 48000.0f / factor);
  }
  EXPECT_EQ(host.AudioThreadHeapCalls(), 0);
  EXPECT_EQ(host.WorkerJobs(), 0);
}

// The ids of this process's threads.
std::set<std::string> ThreadIds() {
  std::set<std::string> ids;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
    ids.insert(entry.path().filename().string());
  return ids;
}

// How often thread `id` of this process has gone to sleep (its voluntary context switches).
long SleepsOf(const std::string& id) {
  std::ifstream status("/proc/self/task/" + id + "/status");
  const std::string key = "voluntary_ctxt_switches:";
  for (std::string line; std::getline(status, line);) {
    if (line.compare(0, key.size(), key) == 0) return std::stol(line.substr(key.size()));
  }
  return -1;
}

// An idle instance in a host without a worker costs nothing: the thread it starts sleeps until
// run() has a job for it, then makes the design.
TEST(Plugin, WithoutAHostWorkerItsThreadSleepsUntilThereIsWork) {
  const std::set<std::string> before = ThreadIds();
  PluginHost host(kStereoUri, Worker::kNone);
  ASSERT_TRUE(host.IsLoaded());
  host.Activate();
  host.Run(64);
  std::vector<std::string> started;
  for (const std::string& id : ThreadIds()) {
    if (before.count(id) == 0) started.push_back(id);
  }
  ASSERT_FALSE(started.empty());
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // for it to reach its wait
  std::vector<long> first;
  for (const std::string& id : started)
    first.push_back(SleepsOf(id));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // A thread slow to start on a busy machine may go to its wait only now: once.
  for (size_t t = 0; t < started.size(); ++t)
    EXPECT_LE(SleepsOf(started[t]), first[t] + 1) << "thread " << started[t] << " woke while idle";

  host.Set("factor", 5.0f);
  ExpectRateAfterRuns(host, 48000.0f / 5);
}

// With fixed controls, as lv2apply and ecasound set them before activating, a host without a
// worker gets the same bits on every run however it cuts the stream: the filters are made at
// activation.
TEST(Plugin, WithoutAHostWorkerFixedControlsGiveTheSameOutputEveryRun) {
  const std::vector<std::vector<float>> input = {Noise(30000, 13), Noise(30000, 14)};
  const std::vector<double> kept = ModuleKept(ToDoubles(input[0]), 6, 300);
  std::vector<std::vector<float>> first;
  for (const std::vector<uint32_t>& cut :
       {std::vector<uint32_t>{kMaxRun}, RandomCuts(50, 15, 700)}) {
    PluginHost host(kStereoUri, Worker::kNone);
    ASSERT_TRUE(host.IsLoaded());
    host.Set("factor", 6.0f);
    host.Set("taps", 300.0f);
    host.Activate();
    const auto out = host.Process(input, cut);
    ExpectHoldOfKept(out[0], kept, 6);
    if (first.empty()) first = out;
    EXPECT_EQ(out, first);
  }
}

// A host whose response queue is full drops the design the worker made; a later run asks
// again, so the change still takes effect.
TEST(Plugin, AResponseTheHostCouldNotQueueIsAskedForAgain) {
  PluginHost host(kMonoUri, Worker::kBetweenRuns);
  ASSERT_TRUE(host.IsLoaded());
  host.Set("factor", 4.0f);
  host.Set("taps", 64.0f);
  host.Activate();
  host.Run(256);
  host.RefuseResponses(1);
  host.Set("factor", 8.0f);
  for (int run = 0; run < 16; ++run)
    host.Run(1024);
  EXPECT_EQ(host.Get("rate"), 6000.0f);
}

}  // namespace
}  // namespace lv2test
