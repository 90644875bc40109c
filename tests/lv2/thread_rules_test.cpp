// LV2's threading classes as the plug-in's entry points check them in debug builds: this test
// is compiled as one, whatever the build. A call beside one it may not overlap stops the
// process with the rule it broke; work beside run is what the worker is for.
#undef NDEBUG
#include <cassert>

#include "lv2/thread_rules.h"

#include <gtest/gtest.h>

namespace lv2test {
namespace {

using lv2plugin::ThreadRules;
using Call = ThreadRules::Call;
using Scope = ThreadRules::Scope;

TEST(ThreadRules, WorkMayRunBesideRunAndEachClassAfterTheOther) {
  ThreadRules rules;
  {
    Scope run(rules, Call::kAudio);
    Scope work(rules, Call::kWork);
    EXPECT_TRUE(rules.InAudioCall());
  }
  EXPECT_FALSE(rules.InAudioCall());
  { Scope activate(rules, Call::kInstance); }
  { Scope run(rules, Call::kAudio); }
}

TEST(ThreadRulesDeathTest, OverlappingCallsStopTheProcess) {
  struct Case {
    Call first;
    Call second;
    const char* message;
  };
  for (const Case& c : {Case{Call::kAudio, Call::kInstance, "overlaps"},
                        Case{Call::kInstance, Call::kAudio, "overlaps"},
                        Case{Call::kInstance, Call::kInstance, "already running"},
                        Case{Call::kAudio, Call::kAudio, "already running"},
                        Case{Call::kWork, Call::kWork, "already running"}}) {
    ThreadRules rules;
    EXPECT_DEATH(
        {
          Scope first(rules, c.first);
          Scope second(rules, c.second);
        },
        c.message);
  }
}

}  // namespace
}  // namespace lv2test
