// The exports, the object's fixed start, names, pins and the base class's defaults.
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "effect/tarn_effect.h"
#include "host/sample_blocks.h"
#include "tests/effect/effect_fixture.h"

namespace testing_support {
namespace {

using EffectObjectTest = EffectTest;

// The 0x55 fill shows which bytes the export writes. The name takes exactly twelve, eight letters
// and four zeros, so byte 12 keeps its fill. memcmp is needed because a string comparison would
// stop at the first zero. The two host words of the capabilities must also keep their fill.
TEST(ExportsTest, GetInfoEffectWritesNameNumberAndCapabilities) {
  char name[16];
  std::memset(name, 0x55, sizeof name);
  int32_t number = 0;
  EffectCaps caps;
  std::memset(&caps, 0x55, sizeof caps);
  GetInfoEffect(name, &number, &caps);
  EXPECT_EQ(0, std::memcmp(name, "Vantrell\0\0\0\0", 12));
  EXPECT_EQ(0x55, static_cast<unsigned char>(name[12]));
  EXPECT_EQ(90, number);
  EXPECT_EQ(1, caps.wordA);
  EXPECT_EQ(1, caps.wordB);
  EXPECT_EQ(0x55555555, caps.hostWordA);
  EXPECT_EQ(0x55555555, caps.hostWordB);
  EXPECT_EQ(1, caps.wordC);

  // The capabilities pointer may be null as long as the name and the number are given.
  GetInfoEffect(name, &number, nullptr);
  EXPECT_EQ(90, number);
}

TEST_F(EffectObjectTest, FixedStartHoldsTheArgumentsAndConstants) {
  host::HostSettings settings = PlayBufferHost(1024);
  // A value unlike the other words of the start, so that a word stored in the wrong place would be
  // noticed.
  settings.hostParam = 1234;
  Load(settings);
  const host::ObjectStart start = host::ReadObjectStart(effect->Effect());
  EXPECT_EQ(0, start.baseFlag);
  EXPECT_EQ(1234, start.hostParam);
  EXPECT_EQ(0, start.baseWordA);
  EXPECT_EQ(0, start.baseWordB);
  EXPECT_EQ(effect->HostContext(), start.hostContext);
  EXPECT_EQ(2, start.baseWordC);
}

TEST_F(EffectObjectTest, NamesFillExactlyTheirBytes) {
  Load();
  char name[16];
  std::memset(name, 0x55, sizeof name);
  effect->GetName(name);
  EXPECT_EQ(0, std::memcmp(name, "Vantrell\0\0\0\0", 12));
  EXPECT_EQ(0x55, static_cast<unsigned char>(name[12]));

  // The pin index plays no part: 7 and -3 are both answered, and the direction alone picks the
  // name, 0 for the input and 1 for the output.
  EXPECT_EQ(1, effect->GetPinName(7, 0, name));
  EXPECT_STREQ("VantrellIn", name);
  EXPECT_EQ(1, effect->GetPinName(-3, 1, name));
  EXPECT_STREQ("VantrellOut", name);
  // Filled again so that the name left by the previous call is not mistaken for a write. Direction
  // 2 still answers 1 but leaves the buffer alone.
  std::memset(name, 0x55, sizeof name);
  EXPECT_EQ(1, effect->GetPinName(0, 2, name));
  EXPECT_EQ(0x55, static_cast<unsigned char>(name[0]));
}

// Loading with 999 makes 3 the factor, as 2 does not divide it. The block length then becomes 1000
// without a reconfiguration, so the answer shows that the length is asked of the host at each
// query and divided as an integer: 1000 / 3 = 333. The host's own word, 77, must survive the call.
TEST_F(EffectObjectTest, PinInfoDescribesPlayBufferInputAndVectorOutput) {
  Load(PlayBufferHost(999));  // smallest factor 3
  effect->Settings().blockLength = 1000;
  effect->ClearLog();

  PinFormat format{};
  format.hostWord = 77;
  EXPECT_EQ(1, effect->GetPinInfo(0, 1, &format));
  EXPECT_EQ(kPinDoubleVector, format.formatFlags);
  EXPECT_EQ(0, format.inputMark);
  EXPECT_EQ(333, format.length);
  EXPECT_EQ(333, format.lengthCopy);
  EXPECT_EQ(77, format.hostWord);
  ExpectRequests({{kRequestOutputPinCount}, {kRequestBlockLength, 0}});

  // The negative index is accepted for the input. Its length is the host's block length undivided,
  // and the answer is 0 where the output answered 1.
  EXPECT_EQ(0, effect->GetPinInfo(-5, 0, &format));
  EXPECT_EQ(kPinPlayBuffer, format.formatFlags);
  EXPECT_EQ(1, format.inputMark);
  EXPECT_EQ(1000, format.length);
  EXPECT_EQ(1000, format.lengthCopy);
}

// A direction other than 0 and 1 is refused before the host is asked anything. A pin index is
// refused only after the count is known: with two inputs, index 2 is the first one out of range. A
// refusal leaves the caller's format as it was, hence the 5 checked at the end.
TEST_F(EffectObjectTest, PinInfoRefusesUnknownPinsAndDirections) {
  Load();
  effect->Settings().inputPinCount = 2;
  effect->ClearLog();
  PinFormat format{};
  format.formatFlags = 5;
  EXPECT_EQ(-1, effect->GetPinInfo(0, 2, &format));
  ExpectRequests({});
  EXPECT_EQ(-1, effect->GetPinInfo(2, 0, &format));
  EXPECT_EQ(-1, effect->GetPinInfo(1, 1, &format));
  ExpectRequests({{kRequestInputPinCount}, {kRequestOutputPinCount}});
  EXPECT_EQ(5, format.formatFlags);
}

TEST_F(EffectObjectTest, PinQueriesAnswerThePinCounts) {
  Load();
  effect->Settings().inputPinCount = 3;
  effect->Settings().outputPinCount = 4;
  // A decoy: the effect answers from the pin count request, so 99 must not come back. The base
  // class, tested further down, does pass this query on to the host.
  effect->Settings().queryInputPinsResult = 99;
  effect->ClearLog();
  EXPECT_EQ(3, effect->QueryInputPins(11, 12));
  EXPECT_EQ(4, effect->QueryOutputPins(-1, 0));
  ExpectRequests({{kRequestInputPinCount}, {kRequestOutputPinCount}});
}

// The arguments differ from each other and from the answers, so an operation that returned one of
// its words in place of its constant would mostly be caught. None of them may send a request.
TEST_F(EffectObjectTest, ReservedSlotsTakeTheirWordsAndAnswerConstants) {
  Load();
  effect->ClearLog();
  EXPECT_EQ(0, effect->ReservedOneArg(1));
  EXPECT_EQ(1, effect->ReservedSevenArgs(1, 2, 3, 4, 5, 6, 7));
  EXPECT_EQ(1, effect->ReservedTwoArgs(1, 2));
  effect->ReservedThreeArgs(1, 2, 3);
  EXPECT_EQ(0, effect->ReservedElevenArgs(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11));
  EXPECT_EQ(0, effect->ReservedFourArgs(1, 2, 3, 4));
  effect->NotifyValue(5, 1);
  ExpectRequests({});
}

// Every pointer argument of the table and the exports, null: nothing is written, nothing is
// asked of the host (except what a null pin type itself reports), and the operation answers
// as it answers a request it refuses.
struct NullCase {
  const char* what;
  std::function<int32_t(host::EffectHost&)> call;  // the operation with one pointer null
  int32_t result;                                  // what it answers
  std::vector<Expected> requests;                  // what it asks of the host
};

// GoogleTest finds this overload by argument type and prints the case's label in failure messages
// instead of the bytes of the struct.
void PrintTo(const NullCase& c, std::ostream* out) {
  *out << c.what;
}

class NullPointerTest : public EffectTest, public ::testing::WithParamInterface<NullCase> {};

// Each case runs on a freshly loaded effect. The log is cleared first, so that requests made
// during construction do not count, and the parameters are read afterwards to show that they still
// hold their starting values: factor 2, 16 taps, conversion off.
TEST_P(NullPointerTest, IsRefusedWithoutATrace) {
  Load(PlayBufferHost(1024));
  effect->ClearLog();
  std::vector<double> samples(1024, 0.25);
  EXPECT_EQ(GetParam().result, GetParam().call(*effect));
  ExpectRequests(GetParam().requests);
  EXPECT_EQ(2, Factor());
  EXPECT_EQ(16, Taps());
  EXPECT_EQ(0, Conversion());
}

// Calls ProcessBlock with a null input array, a null output array, or arrays that exist but hold a
// null record, as the flags say. The output samples are set to -1 beforehand and checked
// afterwards, so a block that is refused only after some samples were written still fails. Eight
// inputs and four outputs fit the factor of 2, which leaves the null pointer as the reason for the
// refusal.
int32_t ProcessWith(host::EffectHost& effect, bool inputs, bool outputs, bool nullElement) {
  static double samples[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  static double out[4] = {-1, -1, -1, -1};
  host::SampleBlocks in(1), result(1);
  in.Set(0, samples, 8);
  result.Set(0, out, 4);
  SampleBlock* none[1] = {nullptr};
  // `nullElement` matters only for an array that is passed at all; without `inputs` the array
  // itself is null.
  SampleBlock** inArray = inputs ? (nullElement ? none : in.Pointers()) : nullptr;
  SampleBlock** outArray = outputs ? (nullElement ? none : result.Pointers()) : nullptr;
  const int32_t answer = effect.ProcessBlock(inArray, outArray, nullptr);
  for (double sample : out)
    EXPECT_EQ(-1.0, sample);
  return answer;
}

// Operations that return nothing are followed by a comma and 0 to fit the common signature, so for
// them the result column proves nothing and the requests and unchanged parameters carry the check.
// The rows for the pin type are the ones that expect a request, because a null pin type still
// reports a change.
INSTANTIATE_TEST_SUITE_P(
    EveryPointer, NullPointerTest,
    ::testing::Values(
        NullCase{"GetName", [](host::EffectHost& e) { return e.GetName(nullptr), 0; }, 0, {}},
        NullCase{"GetPinName input",
                 [](host::EffectHost& e) { return int32_t{e.GetPinName(0, 0, nullptr)}; },
                 0,
                 {}},
        NullCase{"GetPinName output",
                 [](host::EffectHost& e) { return int32_t{e.GetPinName(0, 1, nullptr)}; },
                 0,
                 {}},
        NullCase{"GetPinInfo input",
                 [](host::EffectHost& e) { return e.GetPinInfo(0, 0, nullptr); },
                 -1,
                 {}},
        NullCase{"GetPinInfo output",
                 [](host::EffectHost& e) { return e.GetPinInfo(0, 1, nullptr); },
                 -1,
                 {}},
        NullCase{"GetParameter factor",
                 [](host::EffectHost& e) { return e.GetParameter(kParamFactor, nullptr); },
                 0,
                 {}},
        NullCase{"GetParameter taps",
                 [](host::EffectHost& e) { return e.GetParameter(kParamTaps, nullptr); },
                 0,
                 {}},
        NullCase{
            "GetParameter conversion",
            [](host::EffectHost& e) { return e.GetParameter(kParamOutputConversion, nullptr); },
            0,
            {}},
        NullCase{"SetParameter factor",
                 [](host::EffectHost& e) { return e.SetParameter(kParamFactor, nullptr), 0; },
                 0,
                 {}},
        NullCase{"SetParameter taps",
                 [](host::EffectHost& e) { return e.SetParameter(kParamTaps, nullptr), 0; },
                 0,
                 {}},
        NullCase{
            "SetParameter conversion",
            [](host::EffectHost& e) { return e.SetParameter(kParamOutputConversion, nullptr), 0; },
            0,
            {}},
        NullCase{"SetParameter pin type",
                 [](host::EffectHost& e) { return e.SetParameter(kParamPinType, nullptr), 0; },
                 0,
                 {{kRequestParameterChanged, kParamPinType}}},
        NullCase{"NotifyInputFormat",
                 [](host::EffectHost& e) { return e.NotifyInputFormat(0, 0, nullptr); },
                 0,
                 {{kRequestParameterChanged, kParamPinType}}},
        NullCase{"ProcessBlock inputs",
                 [](host::EffectHost& e) { return ProcessWith(e, false, true, false); },
                 1,
                 {}},
        NullCase{"ProcessBlock outputs",
                 [](host::EffectHost& e) { return ProcessWith(e, true, false, false); },
                 1,
                 {}},
        NullCase{"ProcessBlock pin records",
                 [](host::EffectHost& e) { return ProcessWith(e, true, true, true); },
                 1,
                 {}}),
    [](const ::testing::TestParamInfo<NullCase>& info) {
      // GoogleTest allows only letters, digits and underscores in these names, so "GetPinName
      // input" becomes "GetPinName_input". The labels must stay distinct after the replacement.
      std::string name = info.param.what;
      for (char& c : name)
        if (c == ' ') c = '_';
      return name;
    });

// A null name or number stops GetInfoEffect before it writes anything: the other arguments keep 7,
// the 0x55 fill and the zeroed capabilities. LoadEffect without a callback returns no object.
TEST(ExportsTest, NullArgumentsAreRefused) {
  EXPECT_EQ(nullptr, LoadEffect(nullptr, 0, 0));
  char name[16];
  std::memset(name, 0x55, sizeof name);
  int32_t number = 7;
  EffectCaps caps{};
  GetInfoEffect(nullptr, &number, &caps);
  GetInfoEffect(name, nullptr, &caps);
  EXPECT_EQ(7, number);
  EXPECT_EQ(0x55, static_cast<unsigned char>(name[0]));
  EXPECT_EQ(0, caps.wordA);
}

// An effect that keeps every default of the base class.
EffectObject* VANTRELL_STDCALL LoadBaseEffect(HostCallback callback, int32_t hostParam,
                                              int32_t hostContext) noexcept {
  // The caller receives only the embedded object pointer; nothing in this function keeps track of
  // the new effect or deletes it.
  return (new TarnEffect(callback, hostParam, hostContext))->Object();
}

// Shows what an effect does when it overrides nothing: names, formats and parameter values are
// left unwritten, and the pin queries go to the host. The host's results 5, 42 and 43 are all
// different, so each answer can be traced to its setting.
TEST(BaseEffectTest, DefaultsAnswerTheirConstants) {
  // Declared before the host so that it is destroyed after it.
  const host::Module module(&LoadBaseEffect, &GetInfoEffect);
  host::HostSettings settings;
  settings.inputPinCount = 5;
  settings.queryInputPinsResult = 42;
  settings.queryOutputPinsResult = 43;
  host::EffectHost base(module, settings);
  ASSERT_TRUE(base.IsLoaded());

  char name[4] = "abc";
  EXPECT_EQ(0, base.GetPinName(0, 0, name));
  base.GetName(name);
  EXPECT_STREQ("abc", name);
  EXPECT_EQ(1, base.ProcessBlock(nullptr, nullptr, nullptr));
  PinFormat format{};
  EXPECT_EQ(0, base.GetPinInfo(0, 0, &format));
  EXPECT_EQ(0, format.formatFlags);
  int32_t value = 7;
  EXPECT_EQ(0, base.GetParameter(kParamFactor, &value));
  EXPECT_EQ(7, value);
  EXPECT_EQ(nullptr, base.GetWindowHandle());
  EXPECT_EQ(1, base.ReservedSevenArgs(0, 0, 0, 0, 0, 0, 0));
  EXPECT_EQ(1, base.ReservedTwoArgs(0, 0));
  EXPECT_EQ(5, base.GetInputPinCount());
  EXPECT_EQ(42, base.QueryInputPins(3, 4));
  EXPECT_EQ(43, base.QueryOutputPins(3, 4));
  const auto queries = base.RequestsWith(kRequestQueryInputPins);
  // An assertion that ends the test, since the lines below index the first element.
  ASSERT_EQ(1u, queries.size());
  // The query's two arguments reach the host in order, as the request's index and value.
  EXPECT_EQ(3, queries[0].index);
  EXPECT_EQ(4, queries[0].value);
}

}  // namespace
}  // namespace testing_support
