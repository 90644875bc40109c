// The focus moves as user32 moves it, and posted messages wait for the host's loop.
#include <gtest/gtest.h>

#include <vector>

#include "framework/testing/ui_driver.h"
#include "tests/framework/test_windows.h"

namespace {

// An edit that records who took the focus from it.
class FocusEdit : public CEdit {
 public:
  std::vector<WindowHandle> lostTo;  // the wParam of each kWmKillFocus

 protected:
  const MessageMap* GetMessageMap() const override {
    static constexpr MessageMapEntry kEntries[] = {
        OnKillFocusMessage<FocusEdit, &FocusEdit::OnKillFocus>(),
    };
    static const MessageMap kMap = MakeMessageMap(CEdit::GetMessageMap(), kEntries);
    return &kMap;
  }

 private:
  void OnKillFocus(WindowHandle newFocus) {
    Default();
    lostTo.push_back(newFocus);
  }
};

constexpr unsigned kCommitMessage = kWmApp + 1;

// An edit that, like a numeric edit, commits on Enter by posting to its parent, and swallows
// the carriage return that follows.
class CommittingEdit : public CEdit {
 public:
  const HostWindow* parent = nullptr;     // the parent whose messages the test watches
  bool parentSawCommitInHandler = false;  // the commit arrived before the handler returned

 protected:
  LResult WindowProc(unsigned message, WParam wParam, LParam lParam) override {
    if (message == kWmKeyDown && wParam == kVkReturn) {
      PostMessageTo(GetParentHandle(), kCommitMessage, static_cast<WParam>(GetDlgCtrlID()), 0);
      parentSawCommitInHandler = !parent->Seen(kCommitMessage).empty();
      return 1;
    }
    if (message == kWmChar && wParam == '\r') return 0;
    return CEdit::WindowProc(message, wParam, lParam);
  }
};

TEST(PostedMessageTest, TheEnterKeyReachesTheEditsWindowProcThroughTheLoop) {
  HostWindow host;
  CommittingEdit edit;
  edit.parent = &host;
  ASSERT_TRUE(edit.Create(kWsVisible | kWsTabStop, {10, 10, 110, 30}, host, 7));
  edit.SetWindowText("12");
  EXPECT_TRUE(ui::PressEnter(edit.GetSafeHwnd()));
  EXPECT_FALSE(edit.parentSawCommitInHandler);
  ASSERT_EQ(host.Seen(kCommitMessage).size(), 1u);
  EXPECT_EQ(host.Seen(kCommitMessage)[0].wParam, 7u);
  EXPECT_EQ(ui::Text(edit.GetSafeHwnd()), "12");

  // Typed in the middle of a text, Enter commits too and leaves no character behind.
  EXPECT_TRUE(ui::TypeText(edit.GetSafeHwnd(), "3\r4"));
  EXPECT_EQ(host.Seen(kCommitMessage).size(), 2u);
  EXPECT_EQ(ui::Text(edit.GetSafeHwnd()), "34");
}

class FocusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(first.Create(kWsVisible | kWsTabStop, {10, 10, 110, 30}, host, 1));
    ASSERT_TRUE(second.Create(kWsVisible | kWsTabStop, {10, 40, 110, 60}, host, 2));
  }

  HostWindow host;
  FocusEdit first;
  FocusEdit second;
};

TEST_F(FocusTest, FocusLossReachesTheOldWindowWithTheNewOne) {
  ASSERT_TRUE(ui::TypeText(first.GetSafeHwnd(), "1"));
  ASSERT_TRUE(ui::HasFocus(first.GetSafeHwnd()));
  EXPECT_TRUE(ui::MoveFocusAway(first.GetSafeHwnd()));
  EXPECT_TRUE(ui::HasFocus(second.GetSafeHwnd()));
  EXPECT_EQ(first.lostTo, std::vector<WindowHandle>{second.GetSafeHwnd()});
  // Only the window that has the focus can lose it.
  EXPECT_FALSE(ui::MoveFocusAway(first.GetSafeHwnd()));
}

TEST_F(FocusTest, ADisabledWindowCannotHaveTheFocus) {
  ASSERT_TRUE(first.SetFocus());
  first.EnableWindow(false);
  EXPECT_FALSE(ui::HasFocus(first.GetSafeHwnd()));
  EXPECT_EQ(first.lostTo, std::vector<WindowHandle>{nullptr});
  EXPECT_FALSE(first.SetFocus());
  EXPECT_FALSE(ui::HasFocus(first.GetSafeHwnd()));
}

TEST_F(FocusTest, HidingTheFocusedControlHandsTheFocusToItsParent) {
  ASSERT_TRUE(second.SetFocus());
  second.ShowWindow(false);
  EXPECT_TRUE(ui::HasFocus(host.GetSafeHwnd()));
  EXPECT_EQ(second.lostTo, std::vector<WindowHandle>{host.GetSafeHwnd()});
}

TEST(PostedMessageTest, PostedMessagesWaitForThePumpAndKeepTheirOrder) {
  HostWindow host;
  EXPECT_TRUE(host.PostMessage(kWmApp + 5, 1, 2));
  EXPECT_TRUE(host.PostMessage(kWmApp + 6, 3, 4));
  EXPECT_TRUE(host.Seen(kWmApp + 5).empty());
  ui::Pump();
  ASSERT_EQ(host.Seen(kWmApp + 5).size(), 1u);
  EXPECT_EQ(host.Seen(kWmApp + 5)[0].wParam, 1u);
  EXPECT_EQ(host.Seen(kWmApp + 5)[0].lParam, 2);
  ASSERT_EQ(host.Seen(kWmApp + 6).size(), 1u);

  CWnd detached;
  EXPECT_FALSE(detached.PostMessage(kWmApp + 5));
}

}  // namespace
