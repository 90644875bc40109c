#include "framework/headless/window_classes.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "framework/constants.h"

namespace {

// Indexes come in wParam as user32 reads them: a signed int.
int IndexOf(WParam wParam) {
  return static_cast<int>(static_cast<std::intptr_t>(wParam));
}

constexpr unsigned kButtonTypeMask = 0x000Fu;      // the BS_ type in a button's style
constexpr std::size_t kLargestLimit = 0x7FFFFFFE;  // what a limit of 0 stands for

}  // namespace

LResult EditWindow::ClassProcess(unsigned message, WParam wParam, LParam lParam) {
  switch (message) {
    case kWmNcCreate:
      // The edit draws its border itself (user32 gives it a client edge instead).
      ClearStyle(kWsBorder);
      return 1;
    case kWmSetText:
      // Text set by the program is not cut to the limit; a single-line edit tells its parent
      // of it as of typing.
      HeadlessWindow::ClassProcess(message, wParam, lParam);
      selectionStart_ = selectionEnd_ = 0;
      NotifyParent(kEnChange);
      return 1;
    case kEmLimitText:
      limit_ = wParam ? static_cast<std::size_t>(wParam) : kLargestLimit;
      return 0;
    case kEmGetLimitText:
      return static_cast<LResult>(limit_);
    case kEmSetSel: {
      const std::intptr_t start = static_cast<std::intptr_t>(wParam);
      const std::intptr_t end = lParam;
      const std::size_t length = text_.size();
      if (start == -1) {
        selectionStart_ = selectionEnd_;
      } else {
        selectionStart_ = start < 0 ? length : std::min(static_cast<std::size_t>(start), length);
        selectionEnd_ = end < 0 ? length : std::min(static_cast<std::size_t>(end), length);
        if (selectionStart_ > selectionEnd_) std::swap(selectionStart_, selectionEnd_);
      }
      return 0;
    }
    case kWmChar: {
      const std::string before = text_;
      Type(static_cast<unsigned>(wParam));
      if (text_ != before) NotifyParent(kEnChange);
      return 0;
    }
    default:
      return HeadlessWindow::ClassProcess(message, wParam, lParam);
  }
}

void EditWindow::Type(unsigned character) {
  if (character == kVkBack) {
    if (selectionStart_ == selectionEnd_ && selectionStart_ > 0) --selectionStart_;
    ReplaceSelection("");
    return;
  }
  // Carriage return, tab and the other control characters never become text.
  if (character < 0x20 || character == 0x7F || character > 0xFF) return;
  if ((Style() & kEsNumber) && (character < '0' || character > '9')) return;
  const std::size_t kept = text_.size() - (selectionEnd_ - selectionStart_);
  if (kept + 1 > limit_) return;
  ReplaceSelection(std::string(1, static_cast<char>(character)));
}

void EditWindow::ReplaceSelection(const std::string& replacement) {
  text_.replace(selectionStart_, selectionEnd_ - selectionStart_, replacement);
  selectionStart_ += replacement.size();
  selectionEnd_ = selectionStart_;
}

LResult ComboBoxWindow::ClassProcess(unsigned message, WParam wParam, LParam lParam) {
  const int index = IndexOf(wParam);
  switch (message) {
    case kWmNcCreate:
      // The scroll bars belong to the drop-down list, not to the combo box.
      ClearStyle(kWsVScroll | kWsHScroll);
      return 1;
    case kCbInsertString:
      return Insert(index, reinterpret_cast<const char*>(lParam));
    case kCbSetItemData:
      if (!IsItem(index)) return kCbErr;
      items_[static_cast<std::size_t>(index)].data = static_cast<std::uintptr_t>(lParam);
      return 1;
    case kCbGetItemData:
      if (!IsItem(index)) return kCbErr;
      return static_cast<LResult>(items_[static_cast<std::size_t>(index)].data);
    case kCbSetCurSel:
      selection_ = IsItem(index) ? index : -1;
      return IsItem(index) ? index : kCbErr;
    case kCbGetCurSel:
      return selection_;
    case kCbGetCount:
      return static_cast<LResult>(items_.size());
    case kCbResetContent:
      items_.clear();
      selection_ = -1;
      return 0;
    case kCbGetLbTextLen:
      if (!IsItem(index)) return kCbErr;
      return static_cast<LResult>(items_[static_cast<std::size_t>(index)].text.size());
    case kCbGetLbText:
      return CopyItemText(index, reinterpret_cast<char*>(lParam));
    case kWmGetText:
    case kWmGetTextLength:
      // A drop-down list shows the selected item's text.
      text_ = IsItem(selection_) ? items_[static_cast<std::size_t>(selection_)].text : "";
      return HeadlessWindow::ClassProcess(message, wParam, lParam);
    default:
      return HeadlessWindow::ClassProcess(message, wParam, lParam);
  }
}

bool ComboBoxWindow::IsItem(int index) const {
  return index >= 0 && static_cast<std::size_t>(index) < items_.size();
}

LResult ComboBoxWindow::Insert(int index, const char* text) {
  const int count = static_cast<int>(items_.size());
  if (index == -1) index = count;
  if (index < 0 || index > count) return kCbErr;
  items_.insert(items_.begin() + index, Item{text ? text : "", 0});
  // The selection stays on its item, which an insertion before it moves down.
  if (selection_ >= index) ++selection_;
  return index;
}

LResult ComboBoxWindow::CopyItemText(int index, char* buffer) const {
  if (!IsItem(index)) return kCbErr;
  const std::string& text = items_[static_cast<std::size_t>(index)].text;
  if (buffer) std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<LResult>(text.size());
}

LResult ButtonWindow::ClassProcess(unsigned message, WParam wParam, LParam lParam) {
  switch (message) {
    case kBmGetCheck:
      return IsCheckBox() ? check_ : kBstUnchecked;
    case kBmSetCheck:
      if (IsCheckBox()) check_ = static_cast<int>(wParam);
      return 0;
    case kBmClick:
      // A click presses the button first, which takes the focus.
      TakeFocus();
      if (IsCheckBox()) check_ = check_ == kBstChecked ? kBstUnchecked : kBstChecked;
      NotifyParent(kBnClicked);
      return 0;
    default:
      return HeadlessWindow::ClassProcess(message, wParam, lParam);
  }
}

bool ButtonWindow::IsCheckBox() const {
  return (Style() & kButtonTypeMask) == kBsAutoCheckBox;
}

LResult DialogWindow::ClassProcess(unsigned message, WParam wParam, LParam lParam) {
  switch (message) {
    case kWmClose:
      // The close box cancels the dialog, as Escape does; the dialog manager posts it.
      Post(kWmCommand, MakeWParam(kIdCancel, kBnClicked), 0);
      return 0;
    case kWmInitDialog:
    case kWmCommand:
      return 0;
    default:
      return HeadlessWindow::ClassProcess(message, wParam, lParam);
  }
}

std::unique_ptr<HeadlessWindow> MakeWindowOfClass(WindowSystem& system, const char* className,
                                                  unsigned style, int id, HeadlessWindow* parent) {
  const std::string name = className;
  if (name == "Edit") return std::make_unique<EditWindow>(system, className, style, id, parent);
  if (name == "ComboBox") {
    return std::make_unique<ComboBoxWindow>(system, className, style, id, parent);
  }
  if (name == "Button") return std::make_unique<ButtonWindow>(system, className, style, id, parent);
  if (name == "#32770") return std::make_unique<DialogWindow>(system, className, style, id, parent);
  return std::make_unique<HeadlessWindow>(system, className, style, id, parent);
}
