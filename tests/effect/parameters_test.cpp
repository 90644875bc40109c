// The four host-visible parameters: declarations with the factor list, reading and setting
// them, and the host's on/off notification.
#include <cstring>
#include <ostream>
#include <vector>

#include "tests/effect/effect_fixture.h"

namespace testing_support {
namespace {

using ParametersTest = EffectTest;

// An input length and the factors that the effect must offer for it.
struct FactorListCase {
  int32_t length;
  std::vector<int32_t> factors;  // ascending
};

void PrintTo(const FactorListCase& c, std::ostream* out) {
  *out << "length " << c.length;
}

class FactorListTest : public ParametersTest,
                       public ::testing::WithParamInterface<FactorListCase> {};

TEST_P(FactorListTest, DeclarationOffersTheDivisorsFromLargestToSmallest) {
  Load(PlayBufferHost(1024));
  // Replaces the play buffer length given at load, so the list declared next has to come from this
  // length and not from 1024.
  effect->SetInputFormat(0, MakePinFormat(kPinPlayBuffer, GetParam().length));
  effect->DescribeParameters();
  const host::ValueListCopy& values = *effect->Parameter(1)->values;
  EXPECT_EQ(2, values.listKind);
  EXPECT_EQ(16, values.headerSize);
  const std::vector<int32_t>& ascending = GetParam().factors;
  // Both sizes are asserted, not just expected, because the loop below indexes the entries by the
  // expected count.
  ASSERT_EQ(static_cast<int32_t>(ascending.size()), values.entryCount);
  ASSERT_EQ(ascending.size(), values.entries.size());
  for (size_t k = 0; k < ascending.size(); ++k) {
    const host::ValueEntryCopy& entry = values.entries[k];
    // Reads the expected list from its end: for length 1024, k = 0 compares with ascending[6],
    // which is 128, and k = 6 with ascending[0], which is 2.
    EXPECT_EQ(ascending[ascending.size() - 1 - k], entry.value);
    EXPECT_EQ(std::to_string(entry.value), entry.text);
    // Each entry must lie one int32_t below the previous one. The entries therefore point into a
    // single ascending array walked backwards, and separate copies of the values would fail here.
    // The first entry has no predecessor to compare with.
    if (k > 0) {  // consecutive elements of one ascending array
      EXPECT_EQ(static_cast<const int32_t*>(values.entries[k - 1].address) - 1,
                static_cast<const int32_t*>(entry.address));
    }
  }
}

// The cases cover the edges of the range 2 to 200. 1024 stops at 128 because 256 is too large,
// while 1000 just reaches 200. Length 0 allows every factor, and -12 gives the positive divisors
// of 12. 199 is a prime within the range and so offers itself; 997 is a prime above it and offers
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Lengths, FactorListTest,
    ::testing::Values(FactorListCase{1024, {2, 4, 8, 16, 32, 64, 128}},
                      FactorListCase{1000, {2, 4, 5, 8, 10, 20, 25, 40, 50, 100, 125, 200}},
                      FactorListCase{0, EveryFactor()}, FactorListCase{-12, {2, 3, 4, 6, 12}},
                      FactorListCase{199, {199}}, FactorListCase{997, {}}));

// The order of declarations is part of what is checked, including the input format query that
// comes just before the factor. With a play buffer input the conversion is declared disabled, and
// the other three are declared enabled.
TEST_F(ParametersTest, DeclarationsInOrderWithTheirRecords) {
  Load(PlayBufferHost(1024));
  effect->ClearLog();
  effect->DescribeParameters();
  ExpectRequests({{kRequestDeclareParameter, 0, kParamOutputConversion, 0},
                  {kRequestDeclareParameter, 1, kParamTaps, 1},
                  {kRequestGetInputFormat, 0},
                  {kRequestDeclareParameter, 1, kParamFactor, 1},
                  {kRequestDeclareParameter, 0, kParamPinType, 1}});

  const host::ParamRecord& conversion = *effect->Parameter(3)->declaration;
  EXPECT_EQ("Output conversion to PlayBuffer", conversion.name);
  EXPECT_EQ(9, conversion.valueKind);
  EXPECT_EQ(1, conversion.valueSize);
  // Asserted because the lines below dereference the choices.
  ASSERT_TRUE(conversion.choices);
  EXPECT_EQ(4, conversion.choices->listKind);
  EXPECT_EQ(572, conversion.choices->recordSize);
  EXPECT_EQ("Enabled", conversion.choices->firstChoice);
  EXPECT_EQ("Disabled", conversion.choices->secondChoice);

  struct Declared {
    int32_t id;
    const char* name;
    int32_t kind;
    int32_t size;
    bool extra;
  };
  // The three parameters without a pair of choices share one loop. Only the factor is expected to
  // carry extra data, its value list.
  for (const Declared& d :
       {Declared{2, "Filter Taps", 4, 4, false}, Declared{1, "VantrellFactor value", 4, 4, true},
        Declared{0, "Pin Type", 10, 60, false}}) {
    const host::ParamRecord& record = *effect->Parameter(d.id)->declaration;
    EXPECT_EQ(d.name, record.name);
    EXPECT_EQ(d.kind, record.valueKind) << d.name;
    EXPECT_EQ(d.size, record.valueSize) << d.name;
    EXPECT_EQ(d.extra, record.extraPresent) << d.name;
    EXPECT_EQ((std::array<uint8_t, 3>{0, 0, 0}), record.reserved) << d.name;
  }
}

// 997 has no factor in the range. The first declaration then sends a request that disables the
// factor, and the second omits it because the factor is already withdrawn. Both still declare the
// parameter itself as enabled.
TEST_F(ParametersTest, NoFactorWithdrawsTheFactorParameterOnce) {
  Load(PlayBufferHost(1024));
  effect->SetInputFormat(0, MakePinFormat(kPinPlayBuffer, 997));
  effect->ClearLog();
  effect->DescribeParameters();
  ExpectRequests({{kRequestDeclareParameter, 0, kParamOutputConversion, 0},
                  {kRequestDeclareParameter, 1, kParamTaps, 1},
                  {kRequestGetInputFormat, 0},
                  {kRequestChangeParameter, kChangeEnabledState, kParamFactor, 0},
                  {kRequestDeclareParameter, 1, kParamFactor, 1},
                  {kRequestDeclareParameter, 0, kParamPinType, 1}});
  EXPECT_EQ(0, effect->Parameter(1)->values->entryCount);
  // An empty list is still given as a list: the entries are present and their count is 0.
  EXPECT_TRUE(effect->Parameter(1)->values->entriesPresent);

  effect->ClearLog();
  effect->DescribeParameters();
  ExpectRequests({{kRequestDeclareParameter, 0, kParamOutputConversion, 0},
                  {kRequestDeclareParameter, 1, kParamTaps, 1},
                  {kRequestGetInputFormat, 0},
                  {kRequestDeclareParameter, 1, kParamFactor, 1},
                  {kRequestDeclareParameter, 0, kParamPinType, 1}});
}

// The pin type is fetched from the host when it is read, which is why the host's word 99 comes
// back. The same query is sent for a null pointer.
TEST_F(ParametersTest, GetParameterWritesEachValueInItsOwnForm) {
  host::HostSettings settings = PlayBufferHost(1024);
  settings.inputFormat.hostWord = 99;
  Load(settings);
  effect->ClearLog();

  PinFormat format{};
  EXPECT_EQ(0, effect->GetParameter(kParamPinType, &format));
  EXPECT_EQ(99, format.hostWord);
  EXPECT_EQ(kPinPlayBuffer, format.formatFlags);
  EXPECT_EQ(0, effect->GetParameter(kParamPinType, nullptr));
  ExpectRequests({{kRequestGetInputFormat, 0}, {kRequestGetInputFormat, 0}});

  EXPECT_EQ(2, Factor());
  EXPECT_EQ(16, Taps());
  // The second byte shows that the conversion is written as one byte; a wider write would
  // overwrite its 0x55.
  uint8_t bytes[2] = {0x55, 0x55};
  EXPECT_EQ(0, effect->GetParameter(kParamOutputConversion, bytes));
  EXPECT_EQ(0, bytes[0]);
  EXPECT_EQ(0x55, bytes[1]);
  int32_t untouched = 0x55;
  // An unknown parameter answers 0, as the known ones do, so only the untouched value shows that
  // nothing was written.
  EXPECT_EQ(0, effect->GetParameter(7, &untouched));
  EXPECT_EQ(0x55, untouched);
}

TEST_F(ParametersTest, FactorOutsideTheListOrUnchangedSendsNothing) {
  Load(PlayBufferHost(1024));
  effect->ClearLog();
  // 3, 0 and -4 are not in the list for 1024. 256 does divide it but lies above 200, and 2 is in
  // the list but already set.
  for (int32_t factor : {3, 2, 0, 256, -4})
    effect->SetParameter(kParamFactor, &factor);
  ExpectRequests({});
  EXPECT_EQ(2, Factor());

  int32_t four = 4;
  effect->SetParameter(kParamFactor, &four);
  EXPECT_EQ(4, Factor());
  // The new factor takes effect at once: 1024 / 4 = 256.
  EXPECT_EQ(256, effect->OutputFormat().length);
}

TEST_F(ParametersTest, TapCountsAreTakenAboveZeroUpToTheBound) {
  Load(PlayBufferHost(1024));
  struct Case {
    int32_t set;   // the host's value
    int32_t taps;  // the tap count it leaves
    bool told;     // whether the host hears of a change
  };
  // The cases share one effect and depend on their order, as each starts from the count the
  // previous one left. Zero and negative values fall back to 16, so -3 undoes the 70000 before it.
  // Values above 1048576 are cut to it, so the last case changes nothing and is not reported. The
  // first case is reported even though the count was 16 already.
  for (const Case& c :
       {Case{0, 16, true}, Case{16, 16, false}, Case{8, 8, true}, Case{70000, 70000, true},
        Case{-3, 16, true}, Case{2000000, 1048576, true}, Case{1048577, 1048576, false}}) {
    effect->ClearLog();
    int32_t value = c.set;
    effect->SetParameter(kParamTaps, &value);
    EXPECT_EQ(c.taps, Taps()) << c.set;
    EXPECT_EQ(c.told ? 1u : 0u, effect->RequestsWith(kRequestParameterChanged).size()) << c.set;
  }
}

// Any byte but 1 means off, yet 0 and 2 are not treated alike. 0 equals the current state and
// sends nothing, whereas 2 counts as a change and goes through the output update before the state
// reads 0 again.
TEST_F(ParametersTest, ConversionByteOtherThanOneClearsTheBox) {
  Load(PlayBufferHost(1024));
  effect->ClearLog();
  uint8_t zero = 0;
  effect->SetParameter(kParamOutputConversion, &zero);
  ExpectRequests({});
  uint8_t two = 2;
  effect->SetParameter(kParamOutputConversion, &two);
  // The output is still the host's play buffer, which an unchecked box turns into a vector.
  ExpectRequests({{kRequestBlockLength, 0},
                  {kRequestGetOutputFormat, 0},
                  {kRequestSetOutputFormat, 0, kPinDoubleVector, 1024},
                  {kRequestParameterChanged, kParamOutputConversion}});
  uint8_t state = 0x55;
  effect->GetParameter(kParamOutputConversion, &state);
  EXPECT_EQ(0, state);
}

TEST_F(ParametersTest, NullPinTypeOnlyReportsAChange) {
  Load(PlayBufferHost(1024));
  effect->ClearLog();
  effect->SetParameter(kParamPinType, nullptr);
  EXPECT_EQ(0, effect->NotifyInputFormat(0, 5, nullptr));
  ExpectRequests(
      {{kRequestParameterChanged, kParamPinType}, {kRequestParameterChanged, kParamPinType}});
  PinFormat format = MakePinFormat(kPinDoubleVector, 512);
  // The log is not cleared before this call, so expecting the same two requests again shows that a
  // first argument of 1 adds none, even with a valid format.
  EXPECT_EQ(0, effect->NotifyInputFormat(1, 0, &format));
  ExpectRequests(
      {{kRequestParameterChanged, kParamPinType}, {kRequestParameterChanged, kParamPinType}});
}

TEST_F(ParametersTest, PinTypeVectorIsAnnouncedToTheHost) {
  Load(PlayBufferHost(1024));
  effect->ClearLog();
  PinFormat vector = MakePinFormat(kPinDoubleVector, 2048);
  effect->SetParameter(kParamPinType, &vector);
  // The default factor of 2 still applies, so an input of 2048 gives an output of 1024. Moving to
  // a vector input also enables the conversion parameter, which is the request inserted after the
  // pair.
  const std::vector<Expected> reconfiguration = ReconfigurationRequests(
      kPinDoubleVector, 2048, 1024,
      {{kRequestChangeParameter, kChangeEnabledState, kParamOutputConversion, 1}});
  ExpectRequests(Then(Then({{kRequestBeginReconfiguration},
                            {kRequestGetInputFormat, 0},
                            {kRequestEndReconfiguration}},
                           reconfiguration),
                      {{kRequestParameterChanged, kParamPinType}}));
  EXPECT_EQ(kPinDoubleVector, effect->InputFormat().formatFlags);
  EXPECT_EQ(2048, effect->InputFormat().length);
  EXPECT_EQ(2, Factor());
}

// A second argument of 0 or 2 has no effect. With 1, a first argument of 0 withdraws the
// parameters and a first argument of 1 restores them.
TEST_F(ParametersTest, StateNotificationWithdrawsAndRestoresParameters) {
  Load(PlayBufferHost(1024));
  effect->ClearLog();
  effect->NotifyState(0, 0);
  effect->NotifyState(1, 2);
  ExpectRequests({});

  effect->NotifyState(0, 1);
  // Only the start of the log is compared, because the requests of the reconfiguration follow it.
  const std::vector<host::LoggedRequest> first(effect->Log().begin(), effect->Log().begin() + 3);
  EXPECT_TRUE(Matches(first[0], {kRequestChangeParameter, kChangeEnabledState, kParamFactor, 0}));
  EXPECT_TRUE(Matches(first[1], {kRequestChangeParameter, kChangeEnabledState, kParamPinType, 0}));
  EXPECT_TRUE(Matches(first[2], {kRequestChangeParameter, kChangeEnabledState, kParamTaps, 0}));
  // Reconfigure then offers the factors again.
  EXPECT_EQ(1, effect->Parameter(1)->announcedEnabled.value());
  EXPECT_EQ(0, effect->Parameter(0)->announcedEnabled.value());

  effect->ClearLog();
  effect->NotifyState(1, 1);
  const std::vector<host::LoggedRequest> again(effect->Log().begin(), effect->Log().begin() + 2);
  EXPECT_TRUE(Matches(again[0], {kRequestChangeParameter, kChangeEnabledState, kParamPinType, 1}));
  EXPECT_TRUE(Matches(again[1], {kRequestChangeParameter, kChangeEnabledState, kParamTaps, 1}));
  // Searches the whole log and not just its start, so that a change to the conversion, parameter
  // 3, would also be found among the later requests.
  for (const host::LoggedRequest& r : effect->RequestsWith(kRequestChangeParameter)) {
    if (r.index == 2) {
      EXPECT_NE(3, r.parameter->parameterId);
    }
  }
}

}  // namespace
}  // namespace testing_support
