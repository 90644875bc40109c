// Basic types shared by every window of the framework layer.
#pragma once

#include <cstdint>

// A window: a user32 HWND in the Windows build, an in-memory window in the native one.
// Code above the framework only passes it around and compares it with null.
struct WindowObject;
using WindowHandle = WindowObject*;

// Message arguments and results, pointer-sized as in user32.
using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;

// A rectangle in pixels or dialog units, edges included as user32 gives them.
struct Rect {
  int left;    // x of the left edge
  int top;     // y of the top edge
  int right;   // x just past the right edge
  int bottom;  // y just past the bottom edge
};

inline unsigned LowWord(WParam w) {
  return static_cast<unsigned>(w & 0xFFFF);
}
inline unsigned HighWord(WParam w) {
  return static_cast<unsigned>((w >> 16) & 0xFFFF);
}
inline WParam MakeWParam(unsigned low, unsigned high) {
  return static_cast<WParam>((low & 0xFFFF) | ((high & 0xFFFF) << 16));
}
