// The standard controls, each a thin wrapper over its window messages.
#pragma once

#include <cstdint>

#include "framework/window.h"

class CComboBox : public CWnd {
 public:
  // Inserts at `index` (-1: at the end) without sorting; the new position, or kCbErr.
  int InsertString(int index, const char* text);
  int SetItemData(int index, std::uintptr_t data);
  // The item's data, or kCbErr for an index that names no item (also -1: no selection).
  LResult GetItemData(int index) const;
  int GetCurSel() const;
  // Selects the item; -1 or an index past the end clears the selection and gives kCbErr.
  int SetCurSel(int index);
  void ResetContent();
  int GetCount() const;
};

class CButton : public CWnd {
 public:
  int GetCheck() const;  // kBstChecked or kBstUnchecked
  void SetCheck(int state);
};

class CEdit : public CWnd {
 public:
  // Creates a child edit window of `parent`; kWmCreate reaches this object's message map.
  bool Create(unsigned style, const Rect& rect, CWnd& parent, int id);
  // Limits what the user can type; text set by the program is not cut.
  void LimitText(int characters);
};
