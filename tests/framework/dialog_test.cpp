// Modeless dialogs from template 18000: creation, binding, and the ways a dialog ends.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "framework/dialog_template.h"
#include "framework/testing/ui_driver.h"
#include "tests/framework/test_windows.h"

namespace {

// Style bits a control takes from its own style at creation: an edit draws its border itself
// and a combo box hands its scroll bar to its list.
constexpr unsigned kStyleTheControlTakes = kWsBorder | kWsVScroll;

bool SameClassName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

TEST(DialogTest, StartsHiddenWithEveryControlOfTheTemplate) {
  const DialogTemplate* settings = &kSettingsDialogTemplate;
  ASSERT_NE(settings, nullptr);
  TemplateDialog dialog;
  ASSERT_TRUE(dialog.Create());
  WindowHandle window = dialog.GetSafeHwnd();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(ui::IsVisible(window));
  EXPECT_EQ(ui::Text(window), settings->caption);
  EXPECT_EQ(ui::ClassName(window), "#32770");
  EXPECT_EQ(ui::Style(window) & settings->style, settings->style);

  const std::vector<WindowHandle> children = ui::Children(window);
  ASSERT_EQ(children.size(), settings->controlCount);
  for (std::size_t i = 0; i < settings->controlCount; ++i) {
    const ControlTemplate& control = settings->controls[i];
    SCOPED_TRACE("control " + std::to_string(i) + ", id " + std::to_string(control.id));
    WindowHandle child = children[i];
    EXPECT_TRUE(SameClassName(ui::ClassName(child), ControlClassName(control.kind)))
        << ui::ClassName(child);
    EXPECT_EQ(ui::ControlId(child), control.id);
    EXPECT_EQ(ui::Text(child), control.text);
    EXPECT_EQ(ui::IsEnabled(child), !(control.style & kWsDisabled));
    EXPECT_EQ(ui::Style(child) & kWsVisible, control.style & kWsVisible);
    EXPECT_EQ(ui::Style(child) & ~kStyleTheControlTakes, control.style & ~kStyleTheControlTakes);
  }
}

TEST(DialogTest, DataExchangeBindsEachMemberToItsControl) {
  TemplateDialog dialog;
  ASSERT_TRUE(dialog.Create());
  WindowHandle window = dialog.GetSafeHwnd();
  EXPECT_EQ(dialog.pinTypeCombo.GetSafeHwnd(), ui::Control(window, kPinTypeComboId));
  EXPECT_EQ(dialog.sampleFormatCombo.GetSafeHwnd(), ui::Control(window, kSampleFormatComboId));
  EXPECT_EQ(dialog.applyButton.GetSafeHwnd(), ui::Control(window, kApplyButtonId));
  EXPECT_EQ(dialog.lengthEdit.GetSafeHwnd(), ui::Control(window, kLengthEditId));
  EXPECT_EQ(dialog.factorCombo.GetSafeHwnd(), ui::Control(window, kFactorComboId));
  EXPECT_EQ(dialog.tapsEdit.GetSafeHwnd(), ui::Control(window, kTapsEditId));
  EXPECT_EQ(dialog.conversionCheck.GetSafeHwnd(), ui::Control(window, kConversionCheckId));
  EXPECT_EQ(dialog.lengthEdit.GetDlgCtrlID(), kLengthEditId);
  EXPECT_EQ(dialog.lengthEdit.GetParentHandle(), window);
  EXPECT_EQ(dialog.Seen(kWmInitDialog).size(), 1u);
  // A second creation of the same object is refused.
  EXPECT_FALSE(dialog.Create());
}

TEST(DialogTest, DestroyingTheObjectDestroysItsWindow) {
  WindowHandle window = nullptr;
  {
    TemplateDialog dialog;
    ASSERT_TRUE(dialog.Create());
    window = dialog.GetSafeHwnd();
    EXPECT_TRUE(ui::Exists(window));
  }
  EXPECT_FALSE(ui::Exists(window));
}

// A dialog whose OK and cancel commands only count, as a settings panel's do.
class QuietDialog : public CDialog {
 public:
  QuietDialog() : CDialog(kSettingsDialogTemplate) {}
  int okCommands = 0;      // OnOK calls
  int cancelCommands = 0;  // OnCancel calls

  void OnOK() override { ++okCommands; }
  void OnCancel() override { ++cancelCommands; }
};

TEST(DialogKeysTest, EnterAndEscapeReachOnOkAndOnCancel) {
  QuietDialog dialog;
  ASSERT_TRUE(dialog.Create());
  WindowHandle window = dialog.GetSafeHwnd();
  EXPECT_FALSE(ui::PressDialogKey(window, kVkReturn));  // hidden: no user can press
  ASSERT_TRUE(ui::Show(window, true));

  EXPECT_TRUE(ui::PressDialogKey(window, kVkReturn));
  EXPECT_EQ(dialog.okCommands, 1);
  EXPECT_TRUE(ui::PressDialogKey(window, kVkEscape));
  EXPECT_EQ(dialog.cancelCommands, 1);
  EXPECT_TRUE(ui::IsVisible(window));
  EXPECT_FALSE(ui::PressDialogKey(window, kVkTab));
}

TEST(DialogKeysTest, TheDefaultOkEndsTheDialogByHidingIt) {
  CDialog dialog(kSettingsDialogTemplate);
  ASSERT_TRUE(dialog.Create());
  WindowHandle window = dialog.GetSafeHwnd();
  ASSERT_TRUE(ui::Show(window, true));
  EXPECT_TRUE(ui::PressDialogKey(window, kVkReturn));
  EXPECT_FALSE(ui::IsVisible(window));
  EXPECT_TRUE(ui::Exists(window));
}

// A dialog that records kWmClose (passing it on) and the cancel that follows.
class ClosingDialog : public CDialog {
 public:
  ClosingDialog() : CDialog(kSettingsDialogTemplate) {}
  std::vector<std::string> events;  // what happened, oldest first

  void OnCancel() override {
    events.push_back("cancel");
    CDialog::OnCancel();
  }

 protected:
  const MessageMap* GetMessageMap() const override {
    static constexpr MessageMapEntry kEntries[] = {
        OnMessage<ClosingDialog, &ClosingDialog::OnClose>(kWmClose),
    };
    static const MessageMap kMap = MakeMessageMap(CDialog::GetMessageMap(), kEntries);
    return &kMap;
  }

 private:
  void OnClose() {
    events.push_back("close");
    Default();
  }
};

TEST(DialogKeysTest, TheCloseBoxCancelsThroughWmCloseAndHidesTheDialog) {
  ClosingDialog dialog;
  ASSERT_TRUE(dialog.Create());
  WindowHandle window = dialog.GetSafeHwnd();
  ASSERT_TRUE(ui::Show(window, true));
  EXPECT_TRUE(ui::ClickCloseBox(window));
  EXPECT_EQ(dialog.events, (std::vector<std::string>{"close", "cancel"}));
  EXPECT_FALSE(ui::IsVisible(window));
  EXPECT_TRUE(ui::Exists(window));
  EXPECT_FALSE(ui::ClickCloseBox(window));
}

TEST(DialogKeysTest, TheCloseBoxLeavesADialogWithAQuietCancelOpen) {
  QuietDialog dialog;
  ASSERT_TRUE(dialog.Create());
  ASSERT_TRUE(ui::Show(dialog.GetSafeHwnd(), true));
  EXPECT_TRUE(ui::ClickCloseBox(dialog.GetSafeHwnd()));
  EXPECT_EQ(dialog.cancelCommands, 1);
  EXPECT_TRUE(ui::IsVisible(dialog.GetSafeHwnd()));
}

}  // namespace
