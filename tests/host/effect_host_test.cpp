/*
 * Drives EffectHost against the fake effect from tests/host/fake_effect.h, without loading a
 * library file except in the one test that asks for a missing one. Control runs both ways: the
 * host's methods call through the fake's function table, which notes each call in the fake's list,
 * and the fake's Request goes back through the host's callback, which answers from HostSettings
 * and adds a LoggedRequest to that host's log. The tests compare those two records with what was
 * sent. Loading a fake already makes one request, so a fresh host's log is not empty.
 */
#include "host/effect_host.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "protocol/requests.h"
#include "tests/host/fake_effect.h"

namespace {

using host::EffectHost;
using host::HostSettings;
using host::LoggedRequest;
using host::Module;
using ::testing::ElementsAre;
using ::testing::Pair;

// Turns an address into the same integer word the fake records for a pointer argument, so the two
// can be compared directly.
intptr_t Word(const void* pointer) {
  return reinterpret_cast<intptr_t>(pointer);
}

HostSettings WithBlockLength(int32_t length) {
  HostSettings settings;
  settings.blockLength = length;
  return settings;
}

class EffectHostTest : public ::testing::Test {
 protected:
  // The module is built from two function addresses, and gtest makes a new fixture, and so a new
  // module, for each test.
  Module module{&FakeLoadEffect, &FakeGetInfoEffect};
};

// The fake asks for the block length before its load function has returned, so the answer has to
// come from the host being built at that moment. The two lengths differ so that an answer from the
// other host would show up as the wrong number.
TEST_F(EffectHostTest, RequestsDuringConstructionReachTheNewInstancesHost) {
  HostSettings settings = WithBlockLength(997);
  settings.hostParam = 55;
  EffectHost first(module, settings);
  EffectHost second(module, WithBlockLength(1024));
  ASSERT_TRUE(first.IsLoaded() && second.IsLoaded());

  EXPECT_EQ(AsFake(first.Effect())->constructionBlockLength, 997);
  EXPECT_EQ(AsFake(second.Effect())->constructionBlockLength, 1024);
  // This is the construction request alone; the one made near the end of the test brings the count
  // to two.
  ASSERT_EQ(first.Log().size(), 1u);
  EXPECT_EQ(first.Log()[0].sender, first.Effect());
  EXPECT_EQ(first.Log()[0].result, 997);

  host::ObjectStart start = host::ReadObjectStart(first.Effect());
  EXPECT_EQ(start.hostParam, 55);
  EXPECT_EQ(start.hostContext, first.HostContext());
  // Each host hands its effect a different context word, even though both share one module.
  EXPECT_NE(first.HostContext(), second.HostContext());
  // The fake stores 2 in this word while loading, so reading it back shows that both sides agree
  // on where the object's start keeps it.
  EXPECT_EQ(start.baseWordC, 2);

  // Later requests are routed by the object as well, whichever instance came last.
  EXPECT_EQ(AsFake(first.Effect())->Request(kRequestBlockLength, 0, 1), 997);
  EXPECT_EQ(first.Log().size(), 2u);
  // Still only its own construction request: the call made on the first effect left nothing in
  // this log.
  EXPECT_EQ(second.Log().size(), 1u);
}

TEST_F(EffectHostTest, DestroysThroughSlotZeroWithTheDeletingFlag) {
  // The flag list is shared by all fakes in the process, so entries left by earlier tests have to
  // go before the exact comparison below.
  FakeDestroyFlags().clear();
  { EffectHost effect(module); }
  EffectHost effect(module);
  host::EffectObject* object = effect.Effect();
  // The fake returns its own address from slot 0. The object is already deleted by then, so the
  // address is compared but not followed.
  EXPECT_EQ(effect.Destroy(), object);
  EXPECT_FALSE(effect.IsLoaded());
  // One entry comes from the host destroyed at the end of its scope and one from the explicit
  // Destroy. Both carry flag 1, the bit on which the fake deletes itself.
  EXPECT_THAT(FakeDestroyFlags(), ElementsAre(1u, 1u));
}

// Pairs each host method with the slot it must reach and the argument words it must pass, in order
// and without the object itself. Slots 0, 17, 18 and 25 are left out of the table because other
// tests here use destroying, saving, loading and describing.
TEST_F(EffectHostTest, EveryOperationCallsItsSlotWithItsArgumentWords) {
  EffectHost effect(module);
  char name[16];
  // A zeroed block has a sample count of 0, so the fake's processing loop does not run and the
  // same block can serve as both input and output.
  SampleBlock block{};
  SampleBlock* blocks[1] = {&block};
  PinFormat format{};
  int32_t value = 0;
  struct Case {
    std::function<int32_t()> call;
    FakeCall expected;
  };
  const Case cases[] = {
      {[&] {
         effect.GetName(name);
         return 0;
       },
       {1, {Word(name)}}},
      {[&] {
         effect.StartProcessing();
         return 0;
       },
       {2, {}}},
      {[&] { return effect.ProcessBlock(blocks, blocks, nullptr); },
       {3, {Word(blocks), Word(blocks), 0}}},
      {[&] {
         effect.StopProcessing();
         return 0;
       },
       {4, {}}},
      {[&] { return effect.GetPinName(3, 1, name); }, {5, {3, 1, Word(name)}}},
      {[&] { return effect.GetInputPinCount(); }, {6, {}}},
      {[&] { return effect.GetOutputPinCount(); }, {7, {}}},
      {[&] { return effect.QueryInputPins(-1, 2); }, {8, {-1, 2}}},
      {[&] { return effect.QueryOutputPins(3, 4); }, {9, {3, 4}}},
      {[&] {
         effect.SetParameter(2, &value, 9);
         return 0;
       },
       {10, {2, Word(&value), 9}}},
      {[&] { return effect.GetParameter(1, &value); }, {11, {1, Word(&value)}}},
      {[&] { return effect.GetPinInfo(0, 1, &format); }, {12, {0, 1, Word(&format)}}},
      {[&] { return static_cast<int32_t>(Word(effect.GetWindowHandle())); }, {13, {}}},
      {[&] { return effect.ReservedOneArg(5); }, {14, {5}}},
      {[&] { return effect.ReservedSevenArgs(1, 2, 3, 4, 5, 6, 7); }, {15, {1, 2, 3, 4, 5, 6, 7}}},
      {[&] { return effect.ReservedTwoArgs(8, 9); }, {16, {8, 9}}},
      {[&] {
         effect.NotifyValue(6, 7);
         return 0;
       },
       {19, {6, 7}}},
      {[&] {
         effect.NotifyState(0, 1);
         return 0;
       },
       {20, {0, 1}}},
      {[&] {
         effect.ReservedThreeArgs(1, 2, 3);
         return 0;
       },
       {21, {1, 2, 3}}},
      {[&] { return effect.NotifyInputFormat(1, 0, &format); }, {22, {1, 0, Word(&format)}}},
      {[&] { return effect.ReservedElevenArgs(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11); },
       {23, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}},
      {[&] { return effect.ReservedFourArgs(1, 2, 3, 4); }, {24, {1, 2, 3, 4}}},
  };
  for (const Case& c : cases) {
    // Earlier cases have left their calls in the list; clearing it lets the size check prove that
    // one method makes exactly one call.
    AsFake(effect.Effect())->calls.clear();
    int32_t result = c.call();
    ASSERT_EQ(AsFake(effect.Effect())->calls.size(), 1u) << "slot " << c.expected.slot;
    EXPECT_EQ(AsFake(effect.Effect())->calls[0], c.expected) << "slot " << c.expected.slot;
    // Zero comes from the wrappers around void methods and from ProcessBlock, which answers the
    // empty block's count. The other methods bring back the fake's 100 plus slot, for example 105
    // from GetPinName, which still fits its 8-bit return type.
    if (result != 0) {
      EXPECT_EQ(result, 100 + c.expected.slot);
    }
  }
  EXPECT_EQ(effect.Name(), "FakeFx");
}

TEST_F(EffectHostTest, AnswersCountsLengthAndQueriesFromItsSettings) {
  HostSettings settings = WithBlockLength(441);
  settings.inputPinCount = 3;
  settings.outputPinCount = 2;
  settings.queryInputPinsResult = -5;
  settings.queryOutputPinsResult = 9;
  EffectHost effect(module, settings);
  FakeEffect* fake = AsFake(effect.Effect());
  // Drops the request made during construction, so the list checked below starts with the first
  // request of this test.
  effect.ClearLog();

  EXPECT_EQ(fake->Request(kRequestInputPinCount, 0, 0), 3);
  EXPECT_EQ(fake->Request(kRequestOutputPinCount, 0, 0), 2);
  EXPECT_EQ(fake->Request(kRequestQueryInputPins, 7, 8), -5);
  EXPECT_EQ(fake->Request(kRequestQueryOutputPins, 7, 8), 9);
  // Changed after loading, yet the next request answers 12 rather than 441: the host reads its
  // settings when it is asked.
  effect.Settings().blockLength = 12;
  EXPECT_EQ(fake->Request(kRequestBlockLength, 0, 1), 12);
  EXPECT_EQ(fake->Request(kRequestBeginReconfiguration, 0, 0), 0);
  // An opcode the host has no answer for yields 0 but is still logged, as the last pair below
  // shows.
  EXPECT_EQ(fake->Request(555, 1, 2), 0);

  // Each pair is an opcode and its index in the order asked; both queries carry index 7, and their
  // second word, 8, is checked through the value field.
  EXPECT_THAT(effect.OpcodesAndIndexes(),
              ElementsAre(Pair(129, 0), Pair(130, 0), Pair(2, 7), Pair(3, 7), Pair(11, 0),
                          Pair(131, 0), Pair(555, 1)));
  EXPECT_EQ(effect.RequestsWith(kRequestQueryInputPins).at(0).value, 8);
}

TEST_F(EffectHostTest, FillsWholeFormatsAndAdoptsAnnouncedFlagsAndLengths) {
  HostSettings settings;
  settings.inputPinCount = 2;
  settings.inputFormat = MakePinFormat(kPinPlayBuffer, 1000);
  // Marks two of the host's own fields, so the checks can tell whether they reach the effect and
  // survive an announcement.
  settings.inputFormat.hostWord = 0x1234;
  settings.inputFormat.hostArea[39] = 0x77;
  EffectHost effect(module, settings);
  FakeEffect* fake = AsFake(effect.Effect());

  PinFormat filled{};
  fake->Request(kRequestGetInputFormat, 0, Word(&filled));
  // Compares all bytes of the record, so a field the host failed to copy would be noticed even if
  // no check names it.
  EXPECT_EQ(std::memcmp(&filled, &settings.inputFormat, sizeof filled), 0);

  PinFormat announced = MakePinFormat(kPinVector | kPinDouble64, 500);
  announced.hostWord = 99;  // not the effect's to set: the host keeps its own
  fake->Request(kRequestSetInputFormat, 0, Word(&announced));
  PinFormat pinOne = MakePinFormat(kPinVector | kPinDouble64, 64);
  fake->Request(kRequestSetInputFormat, 1, Word(&pinOne));
  // With two input pins the valid indexes are 0 and 1. The host stores nothing for index 2, but
  // the request still counts among the three logged announcements.
  fake->Request(kRequestSetInputFormat, 2, Word(&pinOne));  // beyond the pin count
  PinFormat output = MakePinFormat(kPinDouble64 | kPinSingleSample, 1);
  fake->Request(kRequestSetOutputFormat, 0, Word(&output));

  fake->Request(kRequestGetInputFormat, 0, Word(&filled));
  // Flags and lengths now come from the announcement while hostWord and hostArea keep the values
  // from the settings. The result 65 is kPinVector together with kPinDouble64; the output's 320
  // below combines kPinDouble64 with kPinSingleSample.
  EXPECT_EQ(filled.formatFlags, 65);
  EXPECT_EQ(filled.length, 500);
  EXPECT_EQ(filled.lengthCopy, 500);
  EXPECT_EQ(filled.hostWord, 0x1234);
  EXPECT_EQ(filled.hostArea[39], 0x77);
  EXPECT_EQ(effect.InputFormat(1).length, 64);
  EXPECT_EQ(effect.InputFormat(2).length, 0);
  fake->Request(kRequestGetOutputFormat, 0, Word(&filled));
  EXPECT_EQ(filled.formatFlags, 320);
  EXPECT_EQ(filled.length, 1);

  // Logged as announced, and as the host filled them.
  std::vector<LoggedRequest> announcements = effect.RequestsWith(kRequestSetInputFormat);
  ASSERT_EQ(announcements.size(), 3u);
  // The log holds the record as the effect sent it, so 99 is visible here although the host's
  // stored format still has 0x1234.
  EXPECT_EQ(announcements[0].format->hostWord, 99);
  EXPECT_EQ(effect.RequestsWith(kRequestGetOutputFormat).at(0).format->formatFlags, 320);

  // A null record is logged without a copy and changes nothing.
  fake->Request(kRequestSetOutputFormat, 0, 0);
  EXPECT_FALSE(effect.Log().back().format.has_value());
  EXPECT_EQ(effect.OutputFormat().formatFlags, 320);
}

TEST_F(EffectHostTest, SavedBytesReplayIntoANewInstanceInOrder) {
  EffectHost saving(module);
  saving.SaveSettings();
  // The fake's settings 4, 64 and 1, each saved as a four-byte little-endian word by its own
  // request.
  const std::vector<uint8_t> expected = {4, 0, 0, 0, 64, 0, 0, 0, 1, 0, 0, 0};
  EXPECT_EQ(saving.SavedBytes(), expected);
  EXPECT_THAT(saving.RequestsWith(kRequestSaveBytes).at(1).bytes, ElementsAre(64, 0, 0, 0));

  EffectHost loading(module);
  FakeEffect* fake = AsFake(loading.Effect());
  // Starts the new instance at 9, 16 and 0, all different from the saved values, so a word that
  // was not loaded could not pass for a loaded one.
  std::memcpy(fake->settings, "\x09\0\0\0\x10\0\0\0\0\0\0\0", 12);  // not the saved values
  loading.SetSavedBytes(saving.SavedBytes());
  loading.LoadSettings();
  EXPECT_THAT(fake->settings, ElementsAre(4, 64, 1));

  // A project with fewer bytes writes nothing once they run out.
  fake->settings[2] = 33;
  // Eight bytes serve the first two of three four-byte requests; the third finds none left, so 33
  // stays. Setting new bytes also starts reading from their beginning, although the previous load
  // had used up all twelve.
  loading.SetSavedBytes({3, 0, 0, 0, 8, 0, 0, 0});
  loading.LoadSettings();
  EXPECT_THAT(fake->settings, ElementsAre(3, 8, 33));
  EXPECT_TRUE(loading.Log().back().bytes.empty());
}

TEST_F(EffectHostTest, KeepsDecodedDeclarationsAndTheirChanges) {
  EffectHost effect(module);
  FakeEffect* fake = AsFake(effect.Effect());
  effect.DescribeParameters();
  // The value list entry for 5 points at this number. The decoded entry must still say 5 below,
  // which holds only if the host read through the pointer during the request.
  fake->factors[1] = 77;  // read at the time of the request, not later

  const host::HostParameter* conversion = effect.Parameter(kParamOutputConversion);
  ASSERT_NE(conversion, nullptr);
  ASSERT_TRUE(conversion->declaration.has_value());
  EXPECT_EQ(conversion->declaration->name, "Output conversion to PlayBuffer");
  EXPECT_EQ(conversion->declaration->valueKind, kParamChoice);
  EXPECT_EQ(conversion->declaration->valueSize, 1);
  EXPECT_EQ(conversion->declarationIndex, 0);
  EXPECT_EQ(conversion->enabled, 0);
  ASSERT_TRUE(conversion->declaration->choices.has_value());
  EXPECT_EQ(conversion->declaration->choices->firstChoice, "Enabled");
  EXPECT_EQ(conversion->declaration->choices->secondChoice, "Disabled");
  EXPECT_EQ(conversion->declaration->choices->recordSize, kChoiceListSize);
  // A parameter declared with two choices has no value list, and the optional stays empty.
  EXPECT_FALSE(conversion->values.has_value());

  const host::HostParameter* factor = effect.Parameter(kParamFactor);
  ASSERT_NE(factor, nullptr);
  EXPECT_EQ(factor->declarationIndex, 1);
  EXPECT_EQ(factor->enabled, 1);
  ASSERT_TRUE(factor->values.has_value());
  EXPECT_EQ(factor->values->entryCount, 2);
  ASSERT_EQ(factor->values->entries.size(), 2u);
  EXPECT_EQ(factor->values->entries[0].text, "5");
  EXPECT_EQ(factor->values->entries[0].value, 5);
  // The entry keeps the effect's address next to the value copied from it, so later changes at
  // that address do not alter the copy.
  EXPECT_EQ(factor->values->entries[0].address, &fake->factors[1]);
  EXPECT_EQ(factor->values->entries[1].value, 2);

  // State change, new value list, value change.
  ParamDescriptor change{};
  change.parameterId = kParamFactor;
  // The index word says which part of the record counts. Here that is the enabled state, 0 in the
  // zeroed record, which replaces the 1 from the declaration.
  fake->Request(kRequestChangeParameter, kChangeEnabledState, Word(&change));
  EXPECT_EQ(factor->enabled, 0);
  EXPECT_EQ(factor->announcedEnabled, std::optional<uint8_t>(0));
  ValueListEntry entry{};
  std::strcpy(entry.text, "3");
  entry.value = &fake->factors[0];
  fake->factors[0] = 3;
  ValueListHeader header{kValueListKind, kValueListHeaderSize, 1, &entry};
  change.valueKind = kParamInteger;
  change.extra = &header;
  fake->Request(kRequestChangeParameter, kChangeValueList, Word(&change));
  // The new list replaces the old one instead of being added to it, so two entries become one.
  ASSERT_EQ(factor->values->entries.size(), 1u);
  EXPECT_EQ(factor->values->entries[0].value, 3);
  EXPECT_EQ(factor->enabled, 0);
  fake->Request(kRequestParameterChanged, kParamFactor, 0);
  fake->Request(kRequestParameterChanged, kParamFactor, 0);
  fake->Request(kRequestParameterChanged, kParamPinType, 0);
  // The pointer obtained before these requests is still used here, so a parameter's record has to
  // stay in place when another parameter, such as kParamPinType, is first noted.
  EXPECT_EQ(factor->changeCount, 2);
  EXPECT_EQ(effect.Parameter(kParamPinType)->changeCount, 1);
  // A change notice is enough to create a record, even for a parameter that was never declared; an
  // id that no request has mentioned gives null, as the next check shows.
  EXPECT_FALSE(effect.Parameter(kParamPinType)->declaration.has_value());
  EXPECT_EQ(effect.Parameter(kParamTaps), nullptr);
}

TEST_F(EffectHostTest, ProcessSamplesPassesOneBlockPerPin) {
  EffectHost effect(module);
  double input[4] = {1, 2, 3, 4};
  double output[4] = {};
  int32_t flags = 1;
  // The fake doubles as many samples as both blocks hold, three here, but answers the input count
  // of 4. The fourth output element therefore stays 0.
  EXPECT_EQ(effect.ProcessSamples(input, 4, output, 3, &flags), 4);
  EXPECT_THAT(output, ElementsAre(2, 4, 6, 0));
  EXPECT_EQ(AsFake(effect.Effect())->calls.back().args[2], Word(&flags));
}

TEST_F(EffectHostTest, ObserverSeesEachRequestAsItIsAnswered) {
  EffectHost effect(module);
  std::vector<std::string> lines;
  // Set after loading, so the construction request is not among the lines. The line already ends
  // with the result, which means the observer runs once the answer is known.
  effect.SetObserver([&](const LoggedRequest& r) { lines.push_back(host::DescribeRequest(r)); });
  AsFake(effect.Effect())->Request(kRequestInputPinCount, 0, 0);
  EXPECT_THAT(lines, ElementsAre("129 InputPinCount index=0 value=0 -> 1"));
}

TEST(ModuleTest, LinkedExportsAndAMissingFile) {
  Module linked(&FakeLoadEffect, &FakeGetInfoEffect);
  ASSERT_TRUE(linked.IsLoaded());
  host::EffectInfo info = linked.Info();
  EXPECT_STREQ(info.name, "FakeFx");
  EXPECT_EQ(info.number, 7);
  EXPECT_EQ(info.caps.wordC, 1);
  // The fake fills wordA, wordB and wordC and leaves this word alone, so it shows the zero it had
  // before the call.
  EXPECT_EQ(info.caps.hostWordA, 0);

  Module missing("no-such-module-here.bin");
  EXPECT_FALSE(missing.IsLoaded());
  EXPECT_FALSE(missing.Error().empty());
  // Building a host on a module that failed to load is allowed; it simply reports that it is not
  // loaded.
  host::EffectHost none(missing);
  EXPECT_FALSE(none.IsLoaded());
}

}  // namespace
