// The standard controls as user32 makes them: combo boxes, check boxes and edits, driven by
// the program and by the user.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/testing/ui_driver.h"
#include "tests/framework/test_windows.h"

namespace {

std::vector<std::string> Texts(const std::vector<ui::Item>& items) {
  std::vector<std::string> texts;
  for (const ui::Item& item : items)
    texts.push_back(item.text);
  return texts;
}

using Strings = std::vector<std::string>;

class ComboBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dialog.Create());
    combo = dialog.sampleFormatCombo.GetSafeHwnd();
    ASSERT_NE(combo, nullptr);
  }

  TemplateDialog dialog;
  CComboBox& list = dialog.sampleFormatCombo;
  WindowHandle combo = nullptr;
};

TEST_F(ComboBoxTest, InsertsAtTheGivenPositionsDespiteTheSortedStyle) {
  EXPECT_EQ(list.InsertString(0, "b"), 0);
  EXPECT_EQ(list.InsertString(0, "a"), 0);
  EXPECT_EQ(list.InsertString(-1, "d"), 2);
  EXPECT_EQ(list.InsertString(2, "c"), 2);
  EXPECT_EQ(list.InsertString(0, "z"), 0);
  EXPECT_EQ(list.InsertString(6, "past the end"), kCbErr);
  EXPECT_EQ(list.GetCount(), 5);
  EXPECT_EQ(Texts(ui::Items(combo)), (Strings{"z", "a", "b", "c", "d"}));
}

TEST_F(ComboBoxTest, ItemDataIsCbErrForAnIndexThatNamesNoItem) {
  list.InsertString(0, "first");
  list.InsertString(1, "second");
  EXPECT_NE(list.SetItemData(1, 64), kCbErr);
  EXPECT_EQ(list.SetItemData(2, 1), kCbErr);
  EXPECT_EQ(list.GetItemData(0), 0);
  EXPECT_EQ(list.GetItemData(1), 64);
  EXPECT_EQ(list.GetItemData(2), kCbErr);
  // No selection: the data of the selected item is kCbErr.
  EXPECT_EQ(list.GetCurSel(), kCbErr);
  EXPECT_EQ(list.GetItemData(list.GetCurSel()), kCbErr);
  EXPECT_EQ(ui::Items(combo)[1].data, 64);
}

TEST_F(ComboBoxTest, TheSelectionFollowsItsItemAndAnInvalidIndexClearsIt) {
  list.InsertString(0, "a");
  list.InsertString(1, "b");
  EXPECT_EQ(list.SetCurSel(1), 1);
  EXPECT_EQ(ui::Text(combo), "b");

  list.InsertString(0, "before");
  EXPECT_EQ(list.GetCurSel(), 2);
  list.InsertString(-1, "after");
  EXPECT_EQ(list.GetCurSel(), 2);
  EXPECT_EQ(ui::Text(combo), "b");

  EXPECT_EQ(list.SetCurSel(4), kCbErr);
  EXPECT_EQ(list.GetCurSel(), kCbErr);
  EXPECT_EQ(ui::Text(combo), "");

  list.SetCurSel(0);
  EXPECT_EQ(list.SetCurSel(-1), kCbErr);
  EXPECT_EQ(ui::Selection(combo), kCbErr);
}

TEST_F(ComboBoxTest, ResetContentEmptiesTheListAndItsSelection) {
  list.InsertString(0, "a");
  list.SetItemData(0, 7);
  list.SetCurSel(0);
  list.ResetContent();
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetCurSel(), kCbErr);
  EXPECT_TRUE(ui::Items(combo).empty());
}

TEST_F(ComboBoxTest, ChoosingAnItemSelectsItAndNotifiesTheParentOnce) {
  WindowHandle pinType = dialog.pinTypeCombo.GetSafeHwnd();
  dialog.pinTypeCombo.InsertString(0, "Vector");
  dialog.pinTypeCombo.InsertString(1, "Play Buffer");

  // Disabled by the template, then enabled but inside the hidden dialog: no user can choose.
  EXPECT_FALSE(ui::ChooseItem(pinType, 1));
  dialog.pinTypeCombo.EnableWindow(true);
  EXPECT_FALSE(ui::ChooseItem(pinType, 1));
  dialog.ShowWindow(true);
  EXPECT_FALSE(ui::ChooseItem(pinType, 2));
  EXPECT_TRUE(dialog.Notifiers(kCbnSelChange).empty());

  EXPECT_TRUE(ui::ChooseItem(pinType, 1));
  EXPECT_EQ(ui::Selection(pinType), 1);
  EXPECT_EQ(dialog.Notifiers(kCbnSelChange), std::vector<int>{kPinTypeComboId});
}

TEST(CheckBoxTest, AClickTogglesTheBoxAndNotifiesTheParent) {
  TemplateDialog dialog;
  ASSERT_TRUE(dialog.Create());
  WindowHandle box = dialog.conversionCheck.GetSafeHwnd();
  dialog.ShowWindow(true);

  EXPECT_FALSE(ui::Click(box));  // disabled by the template
  EXPECT_EQ(ui::CheckState(box), kBstUnchecked);
  dialog.conversionCheck.EnableWindow(true);

  EXPECT_TRUE(ui::Click(box));
  EXPECT_EQ(dialog.conversionCheck.GetCheck(), kBstChecked);
  EXPECT_TRUE(ui::HasFocus(box));
  EXPECT_TRUE(ui::Click(box));
  EXPECT_EQ(dialog.conversionCheck.GetCheck(), kBstUnchecked);
  EXPECT_EQ(dialog.Notifiers(kBnClicked),
            (std::vector<int>{kConversionCheckId, kConversionCheckId}));

  // The program's own changes do not notify.
  dialog.conversionCheck.SetCheck(kBstChecked);
  EXPECT_EQ(ui::CheckState(box), kBstChecked);
  EXPECT_EQ(dialog.Notifiers(kBnClicked).size(), 2u);
}

// An edit that records its creation messages and sets its own limit, as a numeric edit does.
class CreatedEdit : public Recording<CEdit> {
 public:
  int limitAfterCreate = 5;  // the limit OnCreate sets, or -1 to fail the creation

 protected:
  const MessageMap* GetMessageMap() const override {
    static constexpr MessageMapEntry kEntries[] = {
        OnCreateMessage<CreatedEdit, &CreatedEdit::OnCreate>(),
    };
    static const MessageMap kMap = MakeMessageMap(CEdit::GetMessageMap(), kEntries);
    return &kMap;
  }

 private:
  int OnCreate(const CreateParams*) {
    if (Default() == -1 || limitAfterCreate < 0) return -1;
    LimitText(limitAfterCreate);
    return 0;
  }
};

constexpr Rect kEditRect{10, 10, 110, 30};
constexpr int kEditId = 100;

TEST(EditCreateTest, CreationMessagesReachTheObjectsMap) {
  HostWindow host;
  CreatedEdit edit;
  ASSERT_TRUE(edit.Create(kWsVisible | kWsBorder, kEditRect, host, kEditId));
  WindowHandle handle = edit.GetSafeHwnd();
  EXPECT_EQ(ui::ClassName(handle), "Edit");
  EXPECT_EQ(ui::Parent(handle), host.GetSafeHwnd());
  EXPECT_EQ(ui::ControlId(handle), kEditId);
  EXPECT_EQ(edit.GetDlgCtrlID(), kEditId);
  EXPECT_EQ(edit.Seen(kWmNcCreate).size(), 1u);
  EXPECT_EQ(edit.Seen(kWmCreate).size(), 1u);
  EXPECT_EQ(ui::TextLimit(handle), 5);
}

TEST(EditCreateTest, AFailedOnCreateFailsTheCreation) {
  HostWindow host;
  CreatedEdit edit;
  edit.limitAfterCreate = -1;
  EXPECT_FALSE(edit.Create(kWsVisible, kEditRect, host, kEditId));
  EXPECT_EQ(edit.GetSafeHwnd(), nullptr);
  EXPECT_TRUE(ui::Children(host.GetSafeHwnd()).empty());
}

TEST(EditTypingTest, TheDefaultLimitAndProgramTextThatExceedsALimit) {
  HostWindow host;
  CEdit edit;
  ASSERT_TRUE(edit.Create(kWsVisible, kEditRect, host, kEditId));
  EXPECT_EQ(ui::TextLimit(edit.GetSafeHwnd()), 30000);
  edit.LimitText(3);
  edit.SetWindowText("123456");
  EXPECT_EQ(ui::Text(edit.GetSafeHwnd()), "123456");
  char buffer[4] = {};
  EXPECT_EQ(edit.GetWindowText(buffer, sizeof buffer), 3);
  EXPECT_STREQ(buffer, "123");
}

TEST(EditTypingTest, WhatTheUserTypesBecomesText) {
  struct Case {
    unsigned style;      // extra edit style
    int limit;           // text limit, 0 for the default
    const char* before;  // text set by the program first
    const char* typed;   // keys typed after selecting all
    const char* shown;   // resulting text
  };
  const Case cases[] = {
      {0, 0, "old", "12.5e", "12.5e"},      // replaces the selection
      {0, 3, "", "98765", "987"},           // the limit cuts what the user types
      {0, 3, "123456", "9", "9"},           // ...counting the text that the typing keeps
      {kEsNumber, 0, "", "1a2.-3", "123"},  // digits only
      {0, 0, "", "4\r2", "42"},             // a carriage return never enters the text
      {0, 0, "", "\tx\x1By", "xy"},         // nor do tab and escape
      {0, 0, "", "12\b3", "13"},            // backspace deletes before the caret
      {0, 0, "7", "\b", ""},                // ...or the selection
      {kEsNumber, 0, "7", "\b", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
    HostWindow host;
    CEdit edit;
    ASSERT_TRUE(edit.Create(kWsVisible | kWsTabStop | c.style, kEditRect, host, kEditId));
    if (c.limit) edit.LimitText(c.limit);
    edit.SetWindowText(c.before);
    EXPECT_TRUE(ui::TypeText(edit.GetSafeHwnd(), c.typed));
    EXPECT_EQ(ui::Text(edit.GetSafeHwnd()), c.shown);
  }
}

TEST(EditTypingTest, NoUserCanTypeIntoADisabledOrHiddenEdit) {
  HostWindow host;
  CEdit edit;
  ASSERT_TRUE(edit.Create(kWsVisible, kEditRect, host, kEditId));
  edit.SetWindowText("kept");
  edit.EnableWindow(false);
  EXPECT_FALSE(ui::TypeText(edit.GetSafeHwnd(), "1"));
  EXPECT_FALSE(ui::PressEnter(edit.GetSafeHwnd()));
  edit.EnableWindow(true);
  host.ShowWindow(false);
  EXPECT_FALSE(ui::TypeText(edit.GetSafeHwnd(), "1"));
  EXPECT_EQ(ui::Text(edit.GetSafeHwnd()), "kept");
}

}  // namespace
