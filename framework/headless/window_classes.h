// The control classes of the in-memory backend, each with the processing user32 gives it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/headless/window_system.h"

// A single-line edit: the user's typing honours the text limit and kEsNumber; every change of
// its text, typed or set, is told to the parent with kEnChange.
class EditWindow : public HeadlessWindow {
 public:
  using HeadlessWindow::HeadlessWindow;

 protected:
  LResult ClassProcess(unsigned message, WParam wParam, LParam lParam) override;

 private:
  void Type(unsigned character);
  void ReplaceSelection(const std::string& replacement);

  std::size_t limit_ = 30000;       // most characters the user may type, user32's initial limit
  std::size_t selectionStart_ = 0;  // first selected character
  std::size_t selectionEnd_ = 0;    // just past the selection; the caret is here
};

// A drop-down list: items with data at explicit positions and one selection.
class ComboBoxWindow : public HeadlessWindow {
 public:
  using HeadlessWindow::HeadlessWindow;

 protected:
  LResult ClassProcess(unsigned message, WParam wParam, LParam lParam) override;

 private:
  struct Item {
    std::string text;     // item text
    std::uintptr_t data;  // item data, 0 until set
  };

  bool IsItem(int index) const;
  LResult Insert(int index, const char* text);
  LResult CopyItemText(int index, char* buffer) const;

  std::vector<Item> items_;  // items in list order
  int selection_ = -1;       // selected item, -1 for none
};

// A push button or an automatic check box.
class ButtonWindow : public HeadlessWindow {
 public:
  using HeadlessWindow::HeadlessWindow;

 protected:
  LResult ClassProcess(unsigned message, WParam wParam, LParam lParam) override;

 private:
  bool IsCheckBox() const;

  int check_ = 0;  // check state of a check box
};

// A dialog: the dialog manager's default processing.
class DialogWindow : public HeadlessWindow {
 public:
  using HeadlessWindow::HeadlessWindow;

 protected:
  LResult ClassProcess(unsigned message, WParam wParam, LParam lParam) override;
};

// A window of the class `className`; unknown classes make plain windows.
std::unique_ptr<HeadlessWindow> MakeWindowOfClass(WindowSystem& system, const char* className,
                                                  unsigned style, int id, HeadlessWindow* parent);
