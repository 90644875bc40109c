// The compiled resource 18000 and the dialog user32 makes from it are the ones the in-memory
// table describes. The resource itself is read for exact values (styles, dialog units, font);
// the live dialog is checked for what user32 makes of them (classes, ids, texts, pixels).
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "framework/dialog_template.h"
#include "framework/win32/user32.h"
#include "tests/framework/test_windows.h"

namespace {

// One control of a DLGTEMPLATEEX resource.
struct ResourceControl {
  DWORD style;            // style as compiled
  int x, y, cx, cy;       // place in dialog units
  int id;                 // control id
  WORD classOrdinal;      // predefined class atom (0x0080 Button ...), 0 when named
  std::string className;  // class name when not an ordinal
  std::string text;       // initial text
};

// A DLGTEMPLATEEX resource.
struct ResourceDialog {
  bool extended = false;                  // the DLGTEMPLATEEX signature was found
  DWORD style = 0;                        // dialog style
  int x = 0, y = 0, cx = 0, cy = 0;       // place in dialog units
  std::string caption;                    // caption text
  int pointSize = 0;                      // font size in points
  std::string fontName;                   // font face
  std::vector<ResourceControl> controls;  // controls in template order
};

// Reads the little-endian words, strings and ordinals of a dialog resource.
class ResourceReader {
 public:
  ResourceReader(const BYTE* data, DWORD size) : start_(data), at_(data), end_(data + size) {}

  bool Ok() const { return at_ <= end_; }
  WORD Word() {
    WORD value = 0;
    if (at_ + 2 <= end_) value = static_cast<WORD>(at_[0] | (at_[1] << 8));
    at_ += 2;
    return value;
  }
  DWORD Dword() {
    const DWORD low = Word();
    return low | (static_cast<DWORD>(Word()) << 16);
  }
  short Short() { return static_cast<short>(Word()); }
  std::string Text() {
    std::string text;
    for (WORD c = Word(); c != 0 && Ok(); c = Word())
      text += static_cast<char>(c < 0x80 ? c : '?');
    return text;
  }
  // A string or, after 0xFFFF, an ordinal; 0x0000 alone is neither.
  std::string TextOrOrdinal(WORD* ordinal) {
    *ordinal = 0;
    const BYTE* mark = at_;
    const WORD first = Word();
    if (first == 0) return {};
    if (first == 0xFFFF) {
      *ordinal = Word();
      return {};
    }
    at_ = mark;
    return Text();
  }
  void AlignToDword() {
    while ((at_ - start_) % 4)
      ++at_;
  }
  void Skip(std::size_t bytes) { at_ += bytes; }

 private:
  const BYTE* start_;  // the resource's first byte
  const BYTE* at_;     // next byte to read
  const BYTE* end_;    // just past the resource
};

ResourceDialog ReadDialogResource(HMODULE module, unsigned id) {
  ResourceDialog dialog;
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), reinterpret_cast<LPCSTR>(RT_DIALOG));
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const BYTE* data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
  if (!data) return dialog;
  ResourceReader read(data, SizeofResource(module, found));
  const WORD version = read.Word();
  dialog.extended = version == 1 && read.Word() == 0xFFFF;
  if (!dialog.extended) return dialog;
  read.Dword();  // help id
  read.Dword();  // extended style
  dialog.style = read.Dword();
  const WORD count = read.Word();
  dialog.x = read.Short();
  dialog.y = read.Short();
  dialog.cx = read.Short();
  dialog.cy = read.Short();
  WORD ordinal = 0;
  read.TextOrOrdinal(&ordinal);  // menu
  read.TextOrOrdinal(&ordinal);  // window class
  dialog.caption = read.Text();
  if (dialog.style & (DS_SETFONT | DS_SHELLFONT)) {
    dialog.pointSize = read.Word();
    read.Word();   // weight
    read.Skip(2);  // italic, character set
    dialog.fontName = read.Text();
  }
  for (WORD i = 0; i < count && read.Ok(); ++i) {
    read.AlignToDword();
    ResourceControl control;
    read.Dword();  // help id
    read.Dword();  // extended style
    control.style = read.Dword();
    control.x = read.Short();
    control.y = read.Short();
    control.cx = read.Short();
    control.cy = read.Short();
    control.id = static_cast<int>(read.Dword());
    control.className = read.TextOrOrdinal(&control.classOrdinal);
    WORD textOrdinal = 0;
    control.text = read.TextOrOrdinal(&textOrdinal);
    read.Skip(read.Word());  // creation data
    dialog.controls.push_back(control);
  }
  if (!read.Ok()) dialog.extended = false;
  return dialog;
}

std::string UpperCase(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The predefined class atom a dialog resource uses for a control kind.
WORD ClassOrdinalOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::kButton:
      return 0x0080;
    case ControlKind::kEdit:
      return 0x0081;
    case ControlKind::kStatic:
      return 0x0082;
    case ControlKind::kComboBox:
      return 0x0085;
  }
  return 0;
}

// The Windows backend makes a dialog from the resource of its template's id: a template the
// module holds no resource for creates nothing.
TEST(DialogResourceTest, ATemplateWithoutItsResourceCreatesNothing) {
  DialogTemplate missing = kSettingsDialogTemplate;
  missing.id = 4242;
  CDialog dialog(missing);
  EXPECT_FALSE(dialog.Create());
  EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
}

TEST(DialogResourceTest, TheCompiledResourceIsTheTable) {
  const DialogTemplate* settings = &kSettingsDialogTemplate;
  ASSERT_NE(settings, nullptr);
  const ResourceDialog resource = ReadDialogResource(GetModuleHandleA(nullptr), settings->id);
  ASSERT_TRUE(resource.extended);
  EXPECT_EQ(resource.style, settings->style);
  EXPECT_EQ(resource.x, settings->x);
  EXPECT_EQ(resource.y, settings->y);
  EXPECT_EQ(resource.cx, settings->cx);
  EXPECT_EQ(resource.cy, settings->cy);
  EXPECT_EQ(resource.caption, settings->caption);
  EXPECT_EQ(resource.pointSize, settings->fontPointSize);
  EXPECT_EQ(resource.fontName, settings->fontName);
  ASSERT_EQ(resource.controls.size(), settings->controlCount);
  for (std::size_t i = 0; i < settings->controlCount; ++i) {
    const ControlTemplate& expected = settings->controls[i];
    const ResourceControl& control = resource.controls[i];
    SCOPED_TRACE("control " + std::to_string(i) + ", id " + std::to_string(expected.id));
    EXPECT_EQ(control.id, expected.id);
    // The predefined class as its atom, or by name (windres writes the name).
    EXPECT_TRUE(control.classOrdinal == ClassOrdinalOf(expected.kind) ||
                UpperCase(control.className) == UpperCase(ControlClassName(expected.kind)))
        << control.className;
    EXPECT_EQ(control.style, expected.style);
    EXPECT_EQ(control.text, expected.text);
    EXPECT_EQ(control.x, expected.x);
    EXPECT_EQ(control.y, expected.y);
    EXPECT_EQ(control.cx, expected.cx);
    EXPECT_EQ(control.cy, expected.cy);
  }
}

HWND ToHwnd(WindowHandle window) {
  return reinterpret_cast<HWND>(window);
}

std::string ClassOf(HWND window) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

std::string TextOf(HWND window) {
  char text[256] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

// A place in dialog units as the dialog manager converts it: position and size each on its
// own (converting the right edge instead could round differently).
RECT PixelsOf(HWND dialog, int x, int y, int cx, int cy) {
  RECT converted{x, y, cx, cy};
  MapDialogRect(dialog, &converted);
  return {converted.left, converted.top, converted.left + converted.right,
          converted.top + converted.bottom};
}

// Where the control is, in the dialog's client pixels.
RECT PlaceOf(HWND dialog, HWND control) {
  RECT rect;
  GetWindowRect(control, &rect);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

class LiveDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings = &kSettingsDialogTemplate;
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(dialog.Create());
    window = ToHwnd(dialog.GetSafeHwnd());
  }

  const DialogTemplate* settings = nullptr;
  TemplateDialog dialog;
  HWND window = nullptr;
};

TEST_F(LiveDialogTest, TheDialogHasTheTemplatesCaptionStyleSizeAndFont) {
  EXPECT_EQ(TextOf(window), settings->caption);
  // user32 adds sibling clipping to top-level windows and the 3D look to every dialog.
  const DWORD added = WS_CLIPSIBLINGS | DS_3DLOOK;
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)) & ~added, settings->style);

  const RECT size = PixelsOf(window, 0, 0, settings->cx, settings->cy);
  RECT client;
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, size.right);
  EXPECT_EQ(client.bottom, size.bottom);

  HFONT font = reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  LOGFONTA description = {};
  ASSERT_NE(GetObjectA(font, sizeof description, &description), 0);
  EXPECT_STREQ(description.lfFaceName, settings->fontName);
  HDC screen = GetDC(window);
  const int pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(window, screen);
  EXPECT_EQ(description.lfHeight, -MulDiv(settings->fontPointSize, pixelsPerInch, 72));
}

TEST_F(LiveDialogTest, EachControlIsTheOneTheTableDescribes) {
  // An edit draws its border itself and a combo box hands its scroll bar to its list.
  const DWORD takenByTheControl = WS_BORDER | WS_VSCROLL;
  std::size_t index = 0;
  for (HWND control = GetWindow(window, GW_CHILD); control;
       control = GetWindow(control, GW_HWNDNEXT), ++index) {
    ASSERT_LT(index, settings->controlCount);
    const ControlTemplate& expected = settings->controls[index];
    SCOPED_TRACE("control " + std::to_string(index) + ", id " + std::to_string(expected.id));
    EXPECT_EQ(UpperCase(ClassOf(control)), UpperCase(ControlClassName(expected.kind)));
    EXPECT_EQ(GetDlgCtrlID(control), expected.id);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(control, GWL_STYLE)) & ~takenByTheControl,
              expected.style & ~takenByTheControl);
    EXPECT_EQ(TextOf(control), expected.text);

    const RECT want = PixelsOf(window, expected.x, expected.y, expected.cx, expected.cy);
    const RECT got = PlaceOf(window, control);
    EXPECT_EQ(got.left, want.left);
    EXPECT_EQ(got.top, want.top);
    EXPECT_EQ(got.right, want.right);
    // A drop-down list's height is its closed height; the template gives it dropped down.
    if (expected.kind != ControlKind::kComboBox) {
      EXPECT_EQ(got.bottom, want.bottom);
    }
  }
  EXPECT_EQ(index, settings->controlCount);
}

}  // namespace
