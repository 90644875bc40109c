// The native benchmark, in input samples per second unless said otherwise:
//   port_limit/WIDTH      register-only multiply-add chains (tap-outputs per second)
//   shift_limit/avx512[_windows]  the same with a valignq before each multiply; one history
//                         tap's windows from aligned lines shifted (tap-outputs per second)
//   add_latency           dependent additions (additions per second)
//   clock                 dependent integer additions, one a cycle (cycles per second)
//   module[_inplace]/...  the module loaded from its file, driven through its table
//   object[_inplace|_sse2|_avx2|_avx512]/...  the polyphase decimator (its own choice, or the
//                         width forced and the form chosen); counters form and width: the ones
//                         it chose (DecimationForm, doubles per vector)
//   forced_FORM_WIDTH/... the polyphase decimator with form and width forced
//   literal/...           FirFilterOne for every sample, then Subsample
//   liquid/...            liquid-dsp's float firdecim_rrrf (Debian's build: a scalar dot product)
// for TAPS/FACTOR/BLOCK: the main cases (blocks of 1024, or 1000 at factor 200) and the short
// blocks (there the narrower widths forced beside the widest). Each decimator's output is compared
// bit for bit with the literal path's before it is timed (counter bits_ok); the polyphase decimator
// reports the bytes it holds (bytes), the module the heap bytes its start took (start_bytes).
//   vantrell_bench MODULE_FILE [Google Benchmark flags]
//   vantrell_bench --cases        prints the main cases as TAPS:FACTOR:BLOCK_LENGTH, one a line
//   vantrell_bench --processor    prints the processor's name
#include <benchmark/benchmark.h>
#include <liquid/liquid.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/decimation_runs.h"
#include "bench/port_limits.h"
#include "dsp/decimation_choice.h"
#include "dsp/fir_decimator.h"

namespace bench {
namespace {

constexpr double kAudioSeconds = 3.0;
// Blocks compared with the literal path before a decimator is timed.
constexpr int32_t kCheckedBlocks = 24;
constexpr int64_t kLoopIterations = 1 << 16;
// The longest filter the effect takes, measured once at factor 2 against real time.
constexpr int32_t kLongFilter = 1 << 20;

const std::vector<double>& Audio() {
  static const std::vector<double> audio = BenchAudio(kAudioSeconds);
  return audio;
}

void Count(benchmark::State& state, const DecimationCase& c) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * c.blockLength);
}

// Chooses freely again when a forced form or width is done with.
class Forced {
 public:
  explicit Forced(DecimationChoice choice) {
    SelectFirDecimatorWidth(choice.width);
    SelectDecimationForm(choice.form);
  }
  ~Forced() {
    SelectFirDecimatorWidth(FirDecimatorWidthWidest);
    SelectDecimationForm(DecimationFormChosen);
  }
  Forced(const Forced&) = delete;
  Forced& operator=(const Forced&) = delete;
};

template <class Run>
void TimeBlocks(benchmark::State& state, Run& run, const DecimationCase& c) {
  for (auto _ : state)
    run.Block();
  Count(state, c);
}

void RunModule(benchmark::State& state, const host::Module* module, DecimationCase c,
               Buffers buffers) {
  ModuleRun check(*module, c, Audio(), buffers);
  ModuleRun run(*module, c, Audio(), buffers);
  if (!run.Ready()) {
    state.SkipWithError("the effect did not take the case's taps and factor");
    return;
  }
  state.counters["bits_ok"] = SameBitsAsLiteral(check, c, Audio(), kCheckedBlocks) ? 1 : 0;
  state.counters["start_bytes"] = static_cast<double>(run.StartBytes());
  TimeBlocks(state, run, c);
}

void RunObject(benchmark::State& state, DecimationCase c, DecimationChoice choice,
               Buffers buffers) {
  const Forced forced(choice);
  ObjectRun check(c, Audio(), buffers);
  ObjectRun run(c, Audio(), buffers);
  if (!run.Ready()) {
    state.SkipWithError("the decimator could not be built");
    return;
  }
  // The literal path takes a second per block of the longest filter: one block is checked.
  const int32_t checked = c.taps >= kLongFilter ? 1 : kCheckedBlocks;
  state.counters["bits_ok"] = SameBitsAsLiteral(check, c, Audio(), checked) ? 1 : 0;
  state.counters["bytes"] = static_cast<double>(run.Bytes());
  state.counters["form"] = run.Form();
  state.counters["width"] = run.Width();
  TimeBlocks(state, run, c);
}

void RunLiteral(benchmark::State& state, DecimationCase c) {
  LiteralRun run(c, Audio());
  TimeBlocks(state, run, c);
}

// liquid-dsp decimates floats only, whole groups of factor samples at a time: the same taps
// and audio, rounded to float, in blocks of the case's length rounded up to whole groups.
void RunLiquid(benchmark::State& state, DecimationCase c) {
  const std::vector<double> taps = EffectTaps(c);
  std::vector<float> floatTaps(taps.begin(), taps.end());
  std::vector<float> audio(Audio().begin(), Audio().end());
  const int32_t outputs = (c.blockLength + c.factor - 1) / c.factor;
  const size_t block = static_cast<size_t>(outputs) * static_cast<size_t>(c.factor);
  std::vector<float> output(static_cast<size_t>(outputs));
  firdecim_rrrf decimator = firdecim_rrrf_create(static_cast<unsigned>(c.factor), floatTaps.data(),
                                                 static_cast<unsigned>(c.taps));
  if (decimator == nullptr) {
    state.SkipWithError("firdecim_rrrf_create refused the case");
    return;
  }
  size_t at = 0;
  for (auto _ : state) {
    if (at + block > audio.size()) at = 0;
    firdecim_rrrf_execute_block(decimator, &audio[at], static_cast<unsigned>(outputs),
                                output.data());
    at += block;
  }
  firdecim_rrrf_destroy(decimator);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(block));
}

void RunPortLimit(benchmark::State& state, void (*loop)(int64_t), int32_t lanes) {
  for (auto _ : state)
    loop(kLoopIterations);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kLoopIterations *
                          kPortLimitChains * lanes);
}

void RunLoadLimit(benchmark::State& state, bool aligned) {
  alignas(64) static const double samples[16] = {};
  for (auto _ : state)
    LoadLimitLoopAvx512(kLoopIterations, samples, aligned);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kLoopIterations *
                          kPortLimitChains * 8);
}

void RunShiftedWindows(benchmark::State& state) {
  alignas(64) static const double samples[72] = {};
  for (auto _ : state)
    ShiftedWindowLoopAvx512(kLoopIterations, samples);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kLoopIterations *
                          kPortLimitChains * 8);
}

// Four additions per iteration.
void RunAdds(benchmark::State& state, void (*loop)(int64_t)) {
  for (auto _ : state)
    loop(kLoopIterations);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kLoopIterations * 4);
}

void Register(const std::string& runner, const DecimationCase& c, DecimationChoice choice,
              Buffers buffers = Buffers::kApart) {
  benchmark::RegisterBenchmark(CaseName(runner.c_str(), c).c_str(), RunObject, c, choice, buffers);
}

// Each width this processor runs forced, the form chosen at it.
void RegisterWidths(const DecimationCase& c) {
  for (FirDecimatorWidth width :
       {FirDecimatorWidthSse2, FirDecimatorWidthAvx2, FirDecimatorWidthAvx512}) {
    if (FirDecimatorWidthAvailable(width)) {
      Register(std::string("object_") + DecimationWidthName(width), c,
               DecimationChoice{DecimationFormChosen, width});
    }
  }
}

// Every form at every width this processor runs, forced, beside the object's own choice.
void RegisterForcedForms(const DecimationCase& c) {
  for (FirDecimatorWidth width :
       {FirDecimatorWidthSse2, FirDecimatorWidthAvx2, FirDecimatorWidthAvx512}) {
    if (!FirDecimatorWidthAvailable(width)) continue;
    for (DecimationForm form : {DecimationFormHistory, DecimationFormShared,
                                DecimationFormRunningSums, DecimationFormLinear}) {
      const std::string runner =
          std::string("forced_") + DecimationFormName(form) + "_" + DecimationWidthName(width);
      Register(runner, c, DecimationChoice{form, width});
    }
  }
}

void RegisterAll(const host::Module* module) {
  benchmark::RegisterBenchmark("port_limit/sse2", RunPortLimit, PortLimitLoopSse2, 2);
  if (FirDecimatorWidthAvailable(FirDecimatorWidthAvx2))
    benchmark::RegisterBenchmark("port_limit/avx2", RunPortLimit, PortLimitLoopAvx2, 4);
  if (FirDecimatorWidthAvailable(FirDecimatorWidthAvx512)) {
    benchmark::RegisterBenchmark("port_limit/avx512", RunPortLimit, PortLimitLoopAvx512, 8);
    benchmark::RegisterBenchmark("load_limit/avx512_aligned", RunLoadLimit, true);
    benchmark::RegisterBenchmark("load_limit/avx512_straddling", RunLoadLimit, false);
    benchmark::RegisterBenchmark("shift_limit/avx512", RunPortLimit, ShiftLimitLoopAvx512, 8);
    benchmark::RegisterBenchmark("shift_limit/avx512_windows", RunShiftedWindows);
  }
  benchmark::RegisterBenchmark("add_latency", RunAdds, DependentAdds);
  benchmark::RegisterBenchmark("clock", RunAdds, DependentIntegerAdds);

  const DecimationChoice chosen{DecimationFormChosen, FirDecimatorWidthWidest};
  for (const DecimationCase& c : MainCases()) {
    for (Buffers buffers : {Buffers::kApart, Buffers::kInPlace}) {
      const bool inPlace = buffers == Buffers::kInPlace;
      benchmark::RegisterBenchmark(CaseName(inPlace ? "module_inplace" : "module", c).c_str(),
                                   RunModule, module, c, buffers);
      Register(inPlace ? "object_inplace" : "object", c, chosen, buffers);
    }
    RegisterWidths(c);
    RegisterForcedForms(c);
    benchmark::RegisterBenchmark(CaseName("literal", c).c_str(), RunLiteral, c);
    benchmark::RegisterBenchmark(CaseName("liquid", c).c_str(), RunLiquid, c);
  }
  Register("object", DecimationCase{kLongFilter, 2, 1024}, chosen);
  for (const DecimationCase& main : MainCases()) {
    for (int32_t block : ShortBlocks()) {
      const DecimationCase c{main.taps, main.factor, block};
      Register("object", c, chosen);
      RegisterWidths(c);
      RegisterForcedForms(c);
      if (block % c.factor == 0) {
        benchmark::RegisterBenchmark(CaseName("module", c).c_str(), RunModule, module, c,
                                     Buffers::kApart);
      }
      benchmark::RegisterBenchmark(CaseName("liquid", c).c_str(), RunLiquid, c);
    }
  }
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--cases") {
    for (const bench::DecimationCase& c : bench::MainCases())
      std::printf("%d:%d:%d\n", c.taps, c.factor, c.blockLength);
    return 0;
  }
  if (argc == 2 && std::string(argv[1]) == "--processor") {
    std::printf("%s\n", bench::ProcessorName());
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s MODULE_FILE [benchmark flags]\n", argv[0]);
    return 2;
  }
  static const host::Module module(argv[1]);
  if (!module.IsLoaded()) {
    std::fprintf(stderr, "%s\n", module.Error().c_str());
    return 1;
  }
  bench::RegisterAll(&module);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
