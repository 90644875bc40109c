// Message maps: the derived class's table first, the first matching entry within a table,
// commands matched on code and id, and everything else to the window's own processing.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/testing/ui_driver.h"
#include "tests/framework/test_windows.h"

namespace {

constexpr unsigned kThrowingMessage = kWmApp + 9;

class BaseMapped : public CWnd {
 public:
  std::vector<std::string> calls;  // handlers run, oldest first

 protected:
  const MessageMap* GetMessageMap() const override {
    static constexpr MessageMapEntry kEntries[] = {
        OnMessage<BaseMapped, &BaseMapped::OnCloseInBase>(kWmClose),
        OnMessage<BaseMapped, &BaseMapped::OnEnableInBase>(kWmEnable),
    };
    static const MessageMap kMap = MakeMessageMap(CWnd::GetMessageMap(), kEntries);
    return &kMap;
  }

 private:
  void OnCloseInBase() { calls.push_back("base close"); }
  void OnEnableInBase() { calls.push_back("base enable"); }
};

class DerivedMapped : public BaseMapped {
 protected:
  const MessageMap* GetMessageMap() const override {
    static constexpr MessageMapEntry kEntries[] = {
        OnMessage<DerivedMapped, &DerivedMapped::OnCloseFirst>(kWmClose),
        OnMessage<DerivedMapped, &DerivedMapped::OnCloseSecond>(kWmClose),
        OnCommand<DerivedMapped, &DerivedMapped::OnCommandFromSeven>(5, 7),
        OnMessage<DerivedMapped, &DerivedMapped::OnSetText>(kWmSetText),
        OnMessage<DerivedMapped, &DerivedMapped::OnThrowingMessage>(kThrowingMessage),
    };
    static const MessageMap kMap = MakeMessageMap(BaseMapped::GetMessageMap(), kEntries);
    return &kMap;
  }

 private:
  void OnCloseFirst() { calls.push_back("derived close"); }
  void OnCloseSecond() { calls.push_back("second derived close"); }
  void OnCommandFromSeven() { calls.push_back("command 5 from 7"); }
  void OnSetText() {
    calls.push_back("set text");
    Default();
  }
  void OnThrowingMessage() { throw std::runtime_error("handler failed"); }
};

using Calls = std::vector<std::string>;

TEST(MessageMapTest, TheDerivedClassFirstEntryTakesTheMessage) {
  DerivedMapped window;
  ASSERT_TRUE(ui::CreateTestWindow(window));
  window.SendMessage(kWmClose);
  EXPECT_EQ(window.calls, Calls{"derived close"});
  // The default processing of kWmClose, which destroys the window, did not run.
  EXPECT_TRUE(ui::Exists(window.GetSafeHwnd()));
}

TEST(MessageMapTest, AMessageTheDerivedMapLacksFallsToTheBaseMap) {
  DerivedMapped window;
  ASSERT_TRUE(ui::CreateTestWindow(window));
  window.EnableWindow(false);
  EXPECT_EQ(window.calls, Calls{"base enable"});
}

TEST(MessageMapTest, CommandEntriesMatchCodeAndSourceId) {
  DerivedMapped window;
  ASSERT_TRUE(ui::CreateTestWindow(window));
  window.SendMessage(kWmCommand, MakeWParam(7, 6));
  window.SendMessage(kWmCommand, MakeWParam(8, 5));
  EXPECT_TRUE(window.calls.empty());
  window.SendMessage(kWmCommand, MakeWParam(7, 5));
  EXPECT_EQ(window.calls, Calls{"command 5 from 7"});
}

TEST(MessageMapTest, DefaultInsideAHandlerRunsTheWindowsOwnProcessing) {
  DerivedMapped window;
  ASSERT_TRUE(ui::CreateTestWindow(window));
  window.SetWindowText("through the handler");
  EXPECT_EQ(window.calls, Calls{"set text"});
  EXPECT_EQ(ui::Text(window.GetSafeHwnd()), "through the handler");
}

TEST(MessageMapTest, MessagesNoEntryTakesGetTheDefaultProcessing) {
  BaseMapped window;
  ASSERT_TRUE(ui::CreateTestWindow(window));
  window.SetWindowText("plain");
  EXPECT_EQ(ui::Text(window.GetSafeHwnd()), "plain");
  EXPECT_TRUE(window.calls.empty());

  // kWmSysCommand's default sends kWmClose, which the base map takes.
  window.SendMessage(kWmSysCommand, kScClose);
  EXPECT_EQ(window.calls, Calls{"base close"});
}

TEST(MessageMapTest, TheDefaultCloseDestroysTheWindowAndDetachesTheObject) {
  CWnd window;
  ASSERT_TRUE(ui::CreateTestWindow(window));
  WindowHandle handle = window.GetSafeHwnd();
  window.SendMessage(kWmClose);
  EXPECT_FALSE(ui::Exists(handle));
  EXPECT_EQ(window.GetSafeHwnd(), nullptr);
}

TEST(MessageMapTest, AHandlerThatThrowsGivesZeroAndNothingEscapes) {
  DerivedMapped window;
  ASSERT_TRUE(ui::CreateTestWindow(window));
  EXPECT_EQ(window.SendMessage(kThrowingMessage), 0);
  // The window still works afterwards.
  window.SendMessage(kWmClose);
  EXPECT_EQ(window.calls, Calls{"derived close"});
}

}  // namespace
