// The four host-visible parameters: declarations with the factor list, reading and setting
// them, and the host's on/off notification.
#include <cstring>
#include <ostream>
#include <vector>

#include "tests/effect/effect_fixture.h"

namespace testing_support {
namespace {

using ParametersTest = EffectTest;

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
  effect->SetInputFormat(0, host::MakePinFormat(kPinPlayBuffer, GetParam().length));
  effect->DescribeParameters();
  const host::ValueListCopy& values = *effect->Parameter(1)->values;
  EXPECT_EQ(2, values.listKind);
  EXPECT_EQ(16, values.headerSize);
  const std::vector<int32_t>& ascending = GetParam().factors;
  ASSERT_EQ(static_cast<int32_t>(ascending.size()), values.entryCount);
  ASSERT_EQ(ascending.size(), values.entries.size());
  for (size_t k = 0; k < ascending.size(); ++k) {
    const host::ValueEntryCopy& entry = values.entries[k];
    EXPECT_EQ(ascending[ascending.size() - 1 - k], entry.value);
    EXPECT_EQ(std::to_string(entry.value), entry.text);
    if (k > 0) {  // consecutive elements of one ascending array
      EXPECT_EQ(static_cast<const int32_t*>(values.entries[k - 1].address) - 1,
                static_cast<const int32_t*>(entry.address));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, FactorListTest,
    ::testing::Values(FactorListCase{1024, {2, 4, 8, 16, 32, 64, 128}},
                      FactorListCase{1000, {2, 4, 5, 8, 10, 20, 25, 40, 50, 100, 125, 200}},
                      FactorListCase{0, EveryFactor()}, FactorListCase{-12, {2, 3, 4, 6, 12}},
                      FactorListCase{199, {199}}, FactorListCase{997, {}}));

TEST_F(ParametersTest, DeclarationsInOrderWithTheirRecords) {
  Load(PlayBufferHost(1024));
  effect->ClearLog();
  effect->DescribeParameters();
  ExpectRequests({{27, 0, 3, 0}, {27, 1, 2, 1}, {8, 0}, {27, 1, 1, 1}, {27, 0, 0, 1}});

  const host::ParamRecord& conversion = *effect->Parameter(3)->declaration;
  EXPECT_EQ("Output conversion to PlayBuffer", conversion.name);
  EXPECT_EQ(9, conversion.valueKind);
  EXPECT_EQ(1, conversion.valueSize);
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

TEST_F(ParametersTest, NoFactorWithdrawsTheFactorParameterOnce) {
  Load(PlayBufferHost(1024));
  effect->SetInputFormat(0, host::MakePinFormat(kPinPlayBuffer, 997));
  effect->ClearLog();
  effect->DescribeParameters();
  ExpectRequests(
      {{27, 0, 3, 0}, {27, 1, 2, 1}, {8, 0}, {30, 2, 1, 0}, {27, 1, 1, 1}, {27, 0, 0, 1}});
  EXPECT_EQ(0, effect->Parameter(1)->values->entryCount);
  EXPECT_TRUE(effect->Parameter(1)->values->entriesPresent);

  effect->ClearLog();
  effect->DescribeParameters();
  ExpectRequests({{27, 0, 3, 0}, {27, 1, 2, 1}, {8, 0}, {27, 1, 1, 1}, {27, 0, 0, 1}});
}

TEST_F(ParametersTest, GetParameterWritesEachValueInItsOwnForm) {
  host::HostSettings settings = PlayBufferHost(1024);
  settings.inputFormat.hostWord = 99;
  Load(settings);
  effect->ClearLog();

  PinFormat format{};
  EXPECT_EQ(0, effect->GetParameter(0, &format));
  EXPECT_EQ(99, format.hostWord);
  EXPECT_EQ(kPinPlayBuffer, format.formatFlags);
  EXPECT_EQ(0, effect->GetParameter(0, nullptr));
  ExpectRequests({{8, 0}, {8, 0}});

  EXPECT_EQ(2, Factor());
  EXPECT_EQ(16, Taps());
  uint8_t bytes[2] = {0x55, 0x55};
  EXPECT_EQ(0, effect->GetParameter(3, bytes));
  EXPECT_EQ(0, bytes[0]);
  EXPECT_EQ(0x55, bytes[1]);
  int32_t untouched = 0x55;
  EXPECT_EQ(0, effect->GetParameter(7, &untouched));
  EXPECT_EQ(0x55, untouched);
}

TEST_F(ParametersTest, FactorOutsideTheListOrUnchangedSendsNothing) {
  Load(PlayBufferHost(1024));
  effect->ClearLog();
  for (int32_t factor : {3, 2, 0, 256, -4})
    effect->SetParameter(1, &factor);
  ExpectRequests({});
  EXPECT_EQ(2, Factor());

  int32_t four = 4;
  effect->SetParameter(1, &four);
  EXPECT_EQ(4, Factor());
  EXPECT_EQ(256, effect->OutputFormat().length);
}

TEST_F(ParametersTest, TapCountsAreTakenAboveZeroUpToTheBound) {
  Load(PlayBufferHost(1024));
  struct Case {
    int32_t set;   // the host's value
    int32_t taps;  // the tap count it leaves
    bool told;     // whether the host hears of a change
  };
  for (const Case& c :
       {Case{0, 16, true}, Case{16, 16, false}, Case{8, 8, true}, Case{70000, 70000, true},
        Case{-3, 16, true}, Case{2000000, 1048576, true}, Case{1048577, 1048576, false}}) {
    effect->ClearLog();
    int32_t value = c.set;
    effect->SetParameter(2, &value);
    EXPECT_EQ(c.taps, Taps()) << c.set;
    EXPECT_EQ(c.told ? 1u : 0u, effect->RequestsWith(29).size()) << c.set;
  }
}

TEST_F(ParametersTest, ConversionByteOtherThanOneClearsTheBox) {
  Load(PlayBufferHost(1024));
  effect->ClearLog();
  uint8_t zero = 0;
  effect->SetParameter(3, &zero);
  ExpectRequests({});
  uint8_t two = 2;
  effect->SetParameter(3, &two);
  // The output is still the host's play buffer, which an unchecked box turns into a vector.
  ExpectRequests({{11, 0}, {9, 0}, {7, 0, 65, 1024}, {29, 3}});
  uint8_t state = 0x55;
  effect->GetParameter(3, &state);
  EXPECT_EQ(0, state);
}

TEST_F(ParametersTest, NullPinTypeOnlyReportsAChange) {
  Load(PlayBufferHost(1024));
  effect->ClearLog();
  effect->SetParameter(0, nullptr);
  EXPECT_EQ(0, effect->NotifyInputFormat(0, 5, nullptr));
  ExpectRequests({{29, 0}, {29, 0}});
  PinFormat format = host::MakePinFormat(kPinVector | kPinDouble64, 512);
  EXPECT_EQ(0, effect->NotifyInputFormat(1, 0, &format));
  ExpectRequests({{29, 0}, {29, 0}});
}

TEST_F(ParametersTest, PinTypeVectorIsAnnouncedToTheHost) {
  Load(PlayBufferHost(1024));
  effect->ClearLog();
  PinFormat vector = host::MakePinFormat(kPinVector | kPinDouble64, 2048);
  effect->SetParameter(0, &vector);
  ExpectRequests({{131},
                  {8, 0},
                  {132},
                  // Reconfigure with "Vector", 2048 samples
                  {11, 0},
                  {131},
                  {129},
                  {6, 0, 65, 2048},
                  {129},
                  {7, 0, 65, 1024},
                  {8, 0},
                  {30, 16, 1, 0},
                  {29, 1},
                  {132},
                  {30, 2, 3, 1},
                  {29, 0},
                  {29, 1},
                  // the parameter itself
                  {29, 0}});
  EXPECT_EQ(kPinVector | kPinDouble64, effect->InputFormat().formatFlags);
  EXPECT_EQ(2048, effect->InputFormat().length);
  EXPECT_EQ(2, Factor());
}

TEST_F(ParametersTest, StateNotificationWithdrawsAndRestoresParameters) {
  Load(PlayBufferHost(1024));
  effect->ClearLog();
  effect->NotifyState(0, 0);
  effect->NotifyState(1, 2);
  ExpectRequests({});

  effect->NotifyState(0, 1);
  const std::vector<host::LoggedRequest> first(effect->Log().begin(), effect->Log().begin() + 3);
  EXPECT_TRUE(Matches(first[0], {30, 2, 1, 0}));
  EXPECT_TRUE(Matches(first[1], {30, 2, 0, 0}));
  EXPECT_TRUE(Matches(first[2], {30, 2, 2, 0}));
  // Reconfigure then offers the factors again.
  EXPECT_EQ(1, effect->Parameter(1)->announcedEnabled.value());
  EXPECT_EQ(0, effect->Parameter(0)->announcedEnabled.value());

  effect->ClearLog();
  effect->NotifyState(1, 1);
  const std::vector<host::LoggedRequest> again(effect->Log().begin(), effect->Log().begin() + 2);
  EXPECT_TRUE(Matches(again[0], {30, 2, 0, 1}));
  EXPECT_TRUE(Matches(again[1], {30, 2, 2, 1}));
  for (const host::LoggedRequest& r : effect->RequestsWith(30)) {
    if (r.index == 2) {
      EXPECT_NE(3, r.parameter->parameterId);
    }
  }
}

}  // namespace
}  // namespace testing_support
