// An in-memory description of a dialog template: what the Windows build compiles from its .rc
// file, as data (cmake/dialog_template.cmake makes it from the .rc). The in-memory backend
// creates dialogs from it, and the tests compare the real dialog against it.
#pragma once

#include <cstddef>

enum class ControlKind {
  kButton,    // push button or check box ("Button")
  kEdit,      // single-line edit ("Edit")
  kComboBox,  // combo box ("ComboBox")
  kStatic,    // static text ("Static")
};

struct ControlTemplate {
  int id;            // control id; -1 for static texts
  ControlKind kind;  // window class
  unsigned style;    // window and control styles, kWsChild and kWsVisible included
  const char* text;  // initial window text, "" for none
  int x, y;          // position in dialog units
  int cx, cy;        // size in dialog units (a combo box: with its list dropped down)
};

struct DialogTemplate {
  unsigned id;                      // resource id
  const char* caption;              // caption text
  const char* fontName;             // font of the template
  int fontPointSize;                // its size in points
  unsigned style;                   // window style
  int x, y, cx, cy;                 // position and size in dialog units
  const ControlTemplate* controls;  // controls in template order
  std::size_t controlCount;         // number of controls
};

// user32's class name of a control kind.
inline const char* ControlClassName(ControlKind kind) {
  switch (kind) {
    case ControlKind::kButton:
      return "Button";
    case ControlKind::kEdit:
      return "Edit";
    case ControlKind::kComboBox:
      return "ComboBox";
    case ControlKind::kStatic:
      return "Static";
  }
  return "";
}
