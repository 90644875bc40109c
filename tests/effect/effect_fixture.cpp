/*
 * Reduces logged host requests and the tests' expected requests to one shape, so that they can be
 * compared and printed alike: an opcode, an index and two values whose meaning depends on the
 * opcode. kAny marks a value that is absent or not checked. ExpectRequests walks the effect's
 * whole log against a list built by hand or by the list helpers, and the other fixture methods
 * read dialog items and parameters through the same effect. Load has to run before any of them,
 * because they dereference `effect` without a check.
 */
#include "tests/effect/effect_fixture.h"

#include <sstream>

namespace testing_support {
namespace {

bool CarriesFormat(int32_t opcode) {
  return opcode == kRequestSetInputFormat || opcode == kRequestSetOutputFormat ||
         opcode == kRequestGetInputFormat || opcode == kRequestGetOutputFormat;
}
bool CarriesParameter(int32_t opcode) {
  return opcode == kRequestDeclareParameter || opcode == kRequestChangeParameter;
}

// Only the expected side can be a wildcard. An actual kAny, which Fields leaves when a request
// carries no recorded payload, does not satisfy a concrete expected value.
bool FieldMatches(int32_t expected, int32_t actual) {
  return expected == kAny || expected == actual;
}

void Fields(const host::LoggedRequest& request, int32_t* first, int32_t* second) {
  *first = *second = kAny;
  // The opcode decides before the payload is looked at, so a payload recorded on another opcode is
  // ignored and both values stay kAny.
  if (CarriesFormat(request.opcode) && request.format) {
    *first = request.format->formatFlags;
    *second = request.format->length;
  }
  if (CarriesParameter(request.opcode) && request.parameter) {
    *first = request.parameter->parameterId;
    *second = request.parameter->enabled;
  }
}

void Field(std::ostream& out, const char* name, int32_t value) {
  if (value != kAny) out << ' ' << name << '=' << value;
}

std::string Describe(int32_t opcode, int32_t index, int32_t first, int32_t second) {
  std::ostringstream out;
  out << "request " << opcode;
  Field(out, "index", index);
  const bool format = CarriesFormat(opcode);
  const bool parameter = CarriesParameter(opcode);
  if (format || parameter) {
    Field(out, format ? "flags" : "id", first);
    Field(out, format ? "length" : "enabled", second);
  }
  return out.str();
}

}  // namespace

std::vector<int32_t> EveryFactor() {
  std::vector<int32_t> all;
  // Both ends are included, which gives 199 factors in ascending order, the order FactorListCase
  // needs.
  for (int32_t d = 2; d <= 200; ++d)
    all.push_back(d);
  return all;
}

std::string Describe(const host::LoggedRequest& request) {
  int32_t first, second;
  Fields(request, &first, &second);
  return Describe(request.opcode, request.index, first, second);
}

std::string Describe(const Expected& expected) {
  return Describe(expected.opcode, expected.index, expected.first, expected.second);
}

bool Matches(const host::LoggedRequest& request, const Expected& expected) {
  int32_t first, second;
  Fields(request, &first, &second);
  return request.opcode == expected.opcode && FieldMatches(expected.index, request.index) &&
         FieldMatches(expected.first, first) && FieldMatches(expected.second, second);
}

std::vector<Expected> ReconfigurationRequests(int32_t inputFlags, int32_t inputLength,
                                              int32_t outputLength,
                                              std::vector<Expected> afterPair) {
  std::vector<Expected> requests;
  // Tested as a bit, so other flags may be set beside it; the extra block length request then
  // comes before the one every input makes.
  if (inputFlags & kPinPlayBuffer) requests.push_back({kRequestBlockLength, 0});
  // An output of one sample is announced as a single double, not as a vector of length 1.
  const int32_t outputFlags = outputLength == 1 ? kPinSingleDouble : kPinDoubleVector;
  requests = Then(requests, {{kRequestBlockLength, 0},
                             {kRequestBeginReconfiguration},
                             {kRequestInputPinCount},
                             {kRequestSetInputFormat, 0, inputFlags, inputLength},
                             {kRequestInputPinCount},
                             {kRequestSetOutputFormat, 0, outputFlags, outputLength},
                             {kRequestGetInputFormat, 0},
                             {kRequestChangeParameter, kChangeValueList, kParamFactor, 0},
                             {kRequestParameterChanged, kParamFactor},
                             {kRequestEndReconfiguration}});
  requests = Then(requests, afterPair);
  return Then(requests, {{kRequestParameterChanged, kParamPinType},
                         {kRequestParameterChanged, kParamFactor}});
}

// `first` is taken by value, so appending leaves the caller's list as it was.
std::vector<Expected> Then(std::vector<Expected> first, const std::vector<Expected>& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

host::EffectHost& EffectTest::Load(host::HostSettings settings, const host::Module& module) {
  // The new host is built before the assignment destroys the one from an earlier Load.
  effect = std::make_unique<host::EffectHost>(module, settings);
  EXPECT_TRUE(effect->IsLoaded());
  return *effect;
}

void EffectTest::ExpectRequests(std::initializer_list<Expected> expected) {
  ExpectRequests(std::vector<Expected>(expected));
}

void EffectTest::ExpectRequests(const std::vector<Expected>& expected) {
  std::vector<std::string> want, got;
  bool same = expected.size() == effect->Log().size();
  size_t i = 0;
  for (const Expected& e : expected) {
    want.push_back(Describe(e));
    // `same` starts as the equality of the sizes and is tested first, so the log is not indexed
    // past its end when the lists differ in length.
    if (same && !Matches(effect->Log()[i], e)) same = false;
    ++i;
  }
  for (const host::LoggedRequest& r : effect->Log())
    got.push_back(Describe(r));
  // The texts are compared only after the fields have failed to match: a wildcard is left out of
  // the expected text, so a matching pair can still print differently.
  if (!same) {
    EXPECT_EQ(want, got);
  }
}

std::vector<std::string> EffectTest::ItemTexts(int id) const {
  std::vector<std::string> texts;
  for (const ui::Item& item : ui::Items(Item(id)))
    texts.push_back(item.text);
  return texts;
}

std::vector<LResult> EffectTest::ItemData(int id) const {
  std::vector<LResult> data;
  for (const ui::Item& item : ui::Items(Item(id)))
    data.push_back(item.data);
  return data;
}

LResult EffectTest::SelectedData(int id) const {
  const int selection = ui::Selection(Item(id));
  const std::vector<LResult> data = ItemData(id);
  // Covers both a combo box without a selection and a selection past the items that were read.
  return selection >= 0 && selection < static_cast<int>(data.size()) ? data[selection]
                                                                     : LResult{kCbErr};
}

int32_t EffectTest::Factor() {
  // Starts at 0, so a read that writes nothing shows up as 0.
  int32_t factor = 0;
  effect->GetParameter(kParamFactor, &factor);
  return factor;
}

int32_t EffectTest::Taps() {
  int32_t taps = 0;
  effect->GetParameter(kParamTaps, &taps);
  return taps;
}

uint8_t EffectTest::Conversion() {
  // One byte is enough here, since this parameter is written as a single byte.
  uint8_t checked = 0;
  effect->GetParameter(kParamOutputConversion, &checked);
  return checked;
}

}  // namespace testing_support
