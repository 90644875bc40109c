// A host around one effect of the module linked into the test, driven only through the
// exports and the table of operations, with compact expectations on the requests it logged.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "framework/constants.h"
#include "framework/testing/ui_driver.h"
#include "host/effect_host.h"
#include "protocol/exports.h"
#include "protocol/requests.h"
#include "tests/support/linked_module.h"

namespace testing_support {

// Any value of a field of an expected request.
constexpr int32_t kAny = INT32_MIN;

// One expected request. `first` and `second` depend on the opcode: flags and length for
// 6, 7, 8 and 9 (as announced or as the host filled them); parameter id and enabled byte for
// 27 and 30; unused otherwise.
struct Expected {
  int32_t opcode;
  int32_t index = kAny;
  int32_t first = kAny;
  int32_t second = kAny;
};

// Every factor the divisor rule knows, 2 to 200: what a length of 0 allows.
std::vector<int32_t> EveryFactor();

// One line per request, for failure messages and comparisons.
std::string Describe(const host::LoggedRequest& request);
std::string Describe(const Expected& expected);

// True when the logged request has the expected fields.
bool Matches(const host::LoggedRequest& request, const Expected& expected);

// What a reconfiguration that reaches the pins asks of a host with one input pin: the block
// length (twice for a play buffer input), the input and output pins, the factor list, and
// what changed; `afterPair` comes between the end of the pair and the last two.
std::vector<Expected> ReconfigurationRequests(int32_t inputFlags, int32_t inputLength,
                                              int32_t outputLength,
                                              std::vector<Expected> afterPair = {});
// `first` followed by `then`.
std::vector<Expected> Then(std::vector<Expected> first, const std::vector<Expected>& then);

class EffectTest : public ::testing::Test {
 protected:
  void TearDown() override { effect.reset(); }

  // Creates the effect, of the linked module unless another is given; requests made while it
  // is built stay in the log.
  host::EffectHost& Load(host::HostSettings settings = PlayBufferHost(1024),
                         const host::Module& module = LinkedModule());

  // The requests logged since the log was last cleared equal `expected`, in order.
  void ExpectRequests(std::initializer_list<Expected> expected);
  void ExpectRequests(const std::vector<Expected>& expected);

  // The settings dialog and its controls, as the user sees them.
  WindowHandle Dialog() const { return static_cast<WindowHandle>(effect->GetWindowHandle()); }
  // Shows the dialog as the host does when it embeds it, so the user can reach it.
  void ShowDialog() const { ASSERT_TRUE(ui::Show(Dialog(), true)); }
  WindowHandle Item(int id) const { return ui::Control(Dialog(), id); }
  std::vector<std::string> ItemTexts(int id) const;
  std::vector<LResult> ItemData(int id) const;
  // The data of a combo box's selected item, kCbErr without a selection.
  LResult SelectedData(int id) const;

  // What the host reads of the parameters.
  int32_t Factor();
  int32_t Taps();
  uint8_t Conversion();

  std::unique_ptr<host::EffectHost> effect;
};

}  // namespace testing_support
