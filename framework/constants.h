// The user32 message numbers, notification codes, styles and key codes the framework and the
// panel use, with user32's values. The Windows backend checks each against <windows.h>.
#pragma once

// Window messages.
enum : unsigned {
  kWmCreate = 0x0001,
  kWmDestroy = 0x0002,
  kWmSetFocus = 0x0007,
  kWmKillFocus = 0x0008,
  kWmEnable = 0x000A,
  kWmSetText = 0x000C,
  kWmGetText = 0x000D,
  kWmGetTextLength = 0x000E,
  kWmClose = 0x0010,
  kWmNcCreate = 0x0081,
  kWmNcDestroy = 0x0082,
  kWmKeyDown = 0x0100,
  kWmKeyUp = 0x0101,
  kWmChar = 0x0102,
  kWmInitDialog = 0x0110,
  kWmCommand = 0x0111,
  kWmSysCommand = 0x0112,
  kWmApp = 0x8000,
};

// Edit, button and combo box messages.
enum : unsigned {
  kEmSetSel = 0x00B1,
  kEmLimitText = 0x00C5,
  kEmGetLimitText = 0x00D5,
  kBmGetCheck = 0x00F0,
  kBmSetCheck = 0x00F1,
  kBmClick = 0x00F5,
  kCbGetCount = 0x0146,
  kCbGetCurSel = 0x0147,
  kCbGetLbText = 0x0148,
  kCbGetLbTextLen = 0x0149,
  kCbInsertString = 0x014A,
  kCbResetContent = 0x014B,
  kCbSetCurSel = 0x014E,
  kCbGetItemData = 0x0150,
  kCbSetItemData = 0x0151,
};

// Results and codes.
enum : int {
  kCbErr = -1,         // combo box error, also the item data of no selection
  kIdOk = 1,           // command id of the dialog's OK (Enter)
  kIdCancel = 2,       // command id of the dialog's cancel (Escape, close box)
  kBstUnchecked = 0,   // check state of a clear check box
  kBstChecked = 1,     // check state of a checked box
  kCbnSelChange = 1,   // combo box notification: the selection changed
  kEnChange = 0x0300,  // edit notification: the text changed, by the user or the program
  kBnClicked = 0,      // button notification: clicked
  kScClose = 0xF060,   // system command of the caption's close box
};

// Virtual key codes.
enum : unsigned {
  kVkBack = 0x08,
  kVkTab = 0x09,
  kVkReturn = 0x0D,
  kVkEscape = 0x1B,
};

// Window and control styles.
enum : unsigned {
  kWsPopup = 0x80000000u,
  kWsChild = 0x40000000u,
  kWsVisible = 0x10000000u,
  kWsDisabled = 0x08000000u,
  kWsCaption = 0x00C00000u,
  kWsBorder = 0x00800000u,
  kWsVScroll = 0x00200000u,
  kWsHScroll = 0x00100000u,
  kWsSysMenu = 0x00080000u,
  kWsGroup = 0x00020000u,
  kWsTabStop = 0x00010000u,
  kDsSetFont = 0x00000040u,
  kDsModalFrame = 0x00000080u,
  kEsRight = 0x0002u,
  kEsAutoHScroll = 0x0080u,
  kEsNumber = 0x2000u,
  kCbsDropDownList = 0x0003u,
  kCbsSort = 0x0100u,
  kBsPushButton = 0x0000u,
  kBsAutoCheckBox = 0x0003u,
  kSsLeft = 0x0000u,
};
