// What unloading the DLL leaves behind. Hosts load and unload it thousands of times when they
// scan their plug-ins: each unload must give back everything its load took, kernel handles and
// thread-local storage slots included, or the process runs out of them (about 1,100 slots) and
// the next load aborts it. And a host may unload it with an effect still alive: no window may
// be left whose code has gone with the module.
//
// Usage: module_unload_tests MODULE
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/effect_host.h"
#include "host/module.h"
#include "tests/module/module_under_test.h"
#include "tests/reliability/heap_in_use.h"

namespace {

constexpr int32_t kBlockLength = 1024;

// The value the process's next kernel handle gets: it only moves up while handles are kept.
// (Wine's GetProcessHandleCount always returns 0, so the count cannot tell.)
uintptr_t NextHandleValue() {
  const HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  if (event) CloseHandle(event);
  return reinterpret_cast<uintptr_t>(event);
}

// The lowest free TLS index of the process: it only moves up when a slot is lost.
DWORD LowestFreeTlsIndex() {
  const DWORD index = TlsAlloc();
  if (index != TLS_OUT_OF_INDEXES) TlsFree(index);
  return index;
}

// Private memory committed in the process, heap or not.
size_t CommittedPrivateBytes() {
  size_t committed = 0;
  MEMORY_BASIC_INFORMATION region;
  for (const char* address = nullptr;
       VirtualQuery(address, &region, sizeof region) == sizeof region;
       address = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) committed += region.RegionSize;
  }
  return committed;
}

// One cycle: the module loaded, one effect created, run over a few blocks and destroyed, the
// module unloaded. False when the module or the effect could not be had.
bool LoadRunAndUnload() {
  const host::Module module(module_test::ModulePath());
  if (!module.IsLoaded()) return false;
  host::EffectHost effect(module, module_test::PlayBufferHost(kBlockLength));
  if (!effect.IsLoaded()) return false;
  effect.DescribeParameters();
  std::vector<double> input(kBlockLength, 0.25);
  std::vector<double> output(kBlockLength / 2);
  effect.StartProcessing();
  for (int block = 0; block < 3; ++block) {
    effect.ProcessSamples(input.data(), kBlockLength, output.data(), kBlockLength / 2, nullptr);
  }
  effect.StopProcessing();
  effect.Destroy();
  return true;
}

TEST(ModuleLoadCyclesTest, TwoThousandLoadsAndUnloadsGiveEverythingBack) {
  // The first loads bring what stays with the process (user32 and what it sets up).
  for (int cycle = 0; cycle < 20; ++cycle)
    ASSERT_TRUE(LoadRunAndUnload());
  const DWORD tlsBefore = LowestFreeTlsIndex();
  const uintptr_t handleBefore = NextHandleValue();
  const size_t heapBefore = reliability::HeapInUse();
  // Committed memory is read at the start, halfway and at the end: a leak grows it in both
  // halves, while Wine now and then commits a few MB once (a heap's new segment) and keeps it.
  size_t committed[3] = {CommittedPrivateBytes(), 0, 0};

  // Enough that a handle, a TLS slot or 16 bytes of heap kept by every cycle pass the margins
  // below, at some 50 ms a cycle under Wine.
  constexpr int kCycles = 2000;
  for (int half = 1; half <= 2; ++half) {
    for (int cycle = 0; cycle < kCycles / 2; ++cycle) {
      ASSERT_TRUE(LoadRunAndUnload()) << "cycle " << cycle << " of half " << half;
    }
    committed[half] = CommittedPrivateBytes();
  }

  EXPECT_EQ(LowestFreeTlsIndex(), tlsBefore);
  // A handle kept by every load would move it by kCycles handles (4 apart).
  const uintptr_t handleAfter = NextHandleValue();
  EXPECT_LE(handleAfter, handleBefore + 16 * 4)
      << "the next handle moved from " << handleBefore << " to " << handleAfter;
  // A leak of one allocation per cycle would show as kCycles times its size.
  const size_t heapAfter = reliability::HeapInUse();
  EXPECT_LE(heapAfter, heapBefore + 16 * 1024)
      << "heap in use grew from " << heapBefore << " to " << heapAfter << " bytes";
  const bool firstHalfGrew = committed[1] > committed[0] + 128 * 1024;
  const bool secondHalfGrew = committed[2] > committed[1] + 128 * 1024;
  EXPECT_FALSE(firstHalfGrew && secondHalfGrew)
      << "committed memory grew from " << committed[0] << " to " << committed[1] << " to "
      << committed[2] << " bytes";
}

// A host that answers the block length and the pin counts and nothing else.
int32_t VANTRELL_STDCALL AnswerLengthAndPins(host::EffectObject*, int32_t opcode, int32_t,
                                             intptr_t) {
  if (opcode == 11) return kBlockLength;
  return opcode == 129 || opcode == 130 ? 1 : 0;
}

TEST(ModuleUnloadTest, UnloadingWithAnEffectAliveLeavesNoWindowOfItsCode) {
  HWND dialog = nullptr;
  HWND edit = nullptr;
  {
    const host::Module module(module_test::ModulePath());
    ASSERT_TRUE(module.IsLoaded()) << module.Error();
    // Created and never destroyed: the host forgets it and unloads the module.
    host::EffectObject* effect = module.LoadEffect()(&AnswerLengthAndPins, 0, 0);
    ASSERT_NE(effect, nullptr);
    dialog = static_cast<HWND>(host::TableOf(effect)->getWindowHandle(effect));
    ASSERT_TRUE(IsWindow(dialog));
    edit = GetWindow(dialog, GW_CHILD);
    ASSERT_TRUE(IsWindow(edit));
  }
  // Whatever a host's loop or another window may still send or post to them runs no code of
  // the unloaded module.
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_FALSE(IsWindow(edit));
  EXPECT_EQ(SendMessageA(dialog, WM_GETTEXTLENGTH, 0, 0), 0);
  EXPECT_EQ(SendMessageA(edit, WM_GETTEXTLENGTH, 0, 0), 0);
  PostMessageA(dialog, WM_CLOSE, 0, 0);
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
    DispatchMessageA(&message);

  // The module loads and works again afterwards.
  ASSERT_TRUE(LoadRunAndUnload());
}

}  // namespace
