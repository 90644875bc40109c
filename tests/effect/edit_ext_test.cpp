// The numeric edit on its own, typed into with real key messages: clamping, the canonical
// form that keeps the typed decimals, and one posted notification per changed commit.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "framework/testing/ui_driver.h"
#include "framework/window.h"
#include "panel/edit_ext.h"

namespace {

constexpr int kEditId = 321;

// A parent window that records the commits its edit posts.
class CommitRecorder : public CWnd {
 public:
  LResult WindowProc(unsigned message, WParam wParam, LParam lParam) override {
    if (message == WM_EDITEXT_COMMIT) {
      commits.push_back(wParam);
      EXPECT_EQ(0, lParam);
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<WParam> commits;  // wParam of each WM_EDITEXT_COMMIT, in order
};

class EditExtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ui::CreateTestWindow(parent));
    ASSERT_TRUE(ui::Show(parent.GetSafeHwnd(), true));
    ASSERT_TRUE(
        edit.Create(kWsChild | kWsVisible | kWsTabStop, Rect{0, 0, 80, 20}, parent, kEditId));
    // A second control so that the focus can leave the edit.
    ASSERT_TRUE(
        other.Create(kWsChild | kWsVisible | kWsTabStop, Rect{0, 30, 80, 50}, parent, kEditId + 1));
  }
  void TearDown() override {
    other.DestroyWindow();
    edit.DestroyWindow();
    parent.DestroyWindow();
  }

  CommitRecorder parent;
  CEditExt edit;
  CEditExt other;
};

TEST_F(EditExtTest, CreatedEditTakesLongTexts) {
  EXPECT_EQ(2048, ui::TextLimit(edit.GetSafeHwnd()));
}

struct CommitCase {
  double min, max;
  const char* typed;
  const char* shown;
  bool posted;
};

// GoogleTest would otherwise print the case's bytes, padding included.
void PrintTo(const CommitCase& c, std::ostream* out) {
  *out << '"' << c.typed << "\" in " << c.min << ".." << c.max;
}

class EditCommitTest : public EditExtTest, public ::testing::WithParamInterface<CommitCase> {};

TEST_P(EditCommitTest, EnterCommitsTheClampedCanonicalText) {
  const CommitCase& c = GetParam();
  edit.SetMin(c.min);
  edit.SetMax(c.max);
  edit.SetText("7");
  ASSERT_TRUE(ui::TypeText(edit.GetSafeHwnd(), c.typed));
  ASSERT_TRUE(ui::PressEnter(edit.GetSafeHwnd()));
  EXPECT_EQ(c.shown, ui::Text(edit.GetSafeHwnd()));
  EXPECT_EQ(c.posted ? std::vector<WParam>{kEditId} : std::vector<WParam>{}, parent.commits);
}

INSTANTIATE_TEST_SUITE_P(Texts, EditCommitTest,
                         ::testing::Values(CommitCase{2, 999999, "12.50", "12.50", true},
                                           CommitCase{2, 999999, "12.", "12", true},
                                           CommitCase{2, 999999, "1", "2", true},
                                           CommitCase{2, 999999, "1234567.5", "999999.0", true},
                                           CommitCase{2, 999999, "abc", "2", true},
                                           CommitCase{2, 999999, "\b", "2", true},  // emptied
                                           CommitCase{16, 65536, "70000", "65536", true},
                                           CommitCase{16, 65536, "8", "16", true},
                                           CommitCase{16, 65536, "1.5e3", "1500.000", true},
                                           CommitCase{16, 65536, "7", "7", false},
                                           CommitCase{100, 10, "50", "100", true}));

TEST_F(EditExtTest, FocusLossCommitsOnceAndOnlyAChangedText) {
  edit.SetMin(16);
  edit.SetMax(65536);
  edit.SetText("16");
  ASSERT_TRUE(ui::TypeText(edit.GetSafeHwnd(), "8"));
  ASSERT_TRUE(ui::MoveFocusAway(edit.GetSafeHwnd()));
  EXPECT_EQ("16", ui::Text(edit.GetSafeHwnd()));
  EXPECT_EQ(std::vector<WParam>{kEditId}, parent.commits);

  // Nothing typed since the commit: neither Enter nor the focus leaving again posts anything.
  ASSERT_TRUE(ui::PressEnter(edit.GetSafeHwnd()));
  ASSERT_TRUE(ui::MoveFocusAway(edit.GetSafeHwnd()));
  EXPECT_EQ(1u, parent.commits.size());
}

TEST_F(EditExtTest, TheCommitIsPostedNotSent) {
  edit.SetText("5");
  edit.SetWindowText("6");
  edit.SendMessage(kWmKeyDown, kVkReturn, 0);
  EXPECT_TRUE(parent.commits.empty());
  ui::Pump();
  EXPECT_EQ(std::vector<WParam>{kEditId}, parent.commits);
}

TEST_F(EditExtTest, ACarriageReturnNeverReachesTheText) {
  ASSERT_TRUE(ui::TypeText(edit.GetSafeHwnd(), "42\r"));
  EXPECT_EQ("42", ui::Text(edit.GetSafeHwnd()));
  ASSERT_TRUE(ui::PressEnter(edit.GetSafeHwnd()));
  EXPECT_EQ("42", ui::Text(edit.GetSafeHwnd()));
}

}  // namespace
