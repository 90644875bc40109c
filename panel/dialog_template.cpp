// The settings dialog's template as data: what dialog.rc says, for the in-memory backend and
// for the test that holds the two together.
#include "framework/dialog_template.h"
#include "framework/constants.h"
#include "panel/resource_ids.h"

namespace {

constexpr unsigned kShown = kWsChild | kWsVisible;
// Without kWsVisible the control is still created and can be reached by its id; it just does not
// show.
constexpr unsigned kHidden = kWsChild;
// Entries added to a sorted list are placed by their text, so an entry's position need not be the
// order in which it was added.
constexpr unsigned kListStyle = kCbsDropDownList | kCbsSort | kWsVScroll | kWsTabStop;
// kEsNumber limits typing to digits; it does not filter text that code sets.
constexpr unsigned kNumberStyle = kWsBorder | kEsNumber | kEsRight | kEsAutoHScroll | kWsTabStop;
constexpr unsigned kButtonStyle = kBsPushButton | kWsTabStop;

// On Windows the row order is also the tab order, so moving a row changes where Tab goes next. The
// last four numbers are x, y, width and height in dialog units. A combo box's height includes its
// opened list, which is why 152 fits in a dialog 57 high. Static texts share one id and cannot be
// told apart by it.
constexpr ControlTemplate kSettingsControls[] = {
    {kPinTypeComboId, ControlKind::kComboBox, kShown | kListStyle | kWsDisabled, "", 8, 7, 64, 152},
    {kSampleFormatComboId, ControlKind::kComboBox, kShown | kListStyle, "", 8, 22, 64, 220},
    {kLengthEditId, ControlKind::kEdit, kShown | kNumberStyle, "", 38, 36, 34, 12},
    {kApplyButtonId, ControlKind::kButton, kHidden | kButtonStyle | kWsDisabled, "Ok", 78, 0, 16,
     12},
    {kStaticTextId, ControlKind::kStatic, kShown | kSsLeft | kWsGroup, "VantrellFactor Value:", 87,
     9, 64, 10},
    {kFactorComboId, ControlKind::kComboBox, kShown | kListStyle | kWsDisabled, "", 152, 7, 48,
     118},
    {kStaticTextId, ControlKind::kStatic, kShown | kSsLeft, "Filter Taps:", 87, 24, 53, 10},
    {kTapsEditId, ControlKind::kEdit, kShown | kNumberStyle | kWsDisabled, "", 151, 23, 48, 12},
    {kTapsButtonId, ControlKind::kButton, kHidden | kButtonStyle | kWsDisabled, "Ok", 74, 0, 15,
     13},
    {kStaticTextId, ControlKind::kStatic, kShown | kSsLeft, "Length:", 9, 39, 25, 11},
    {kConversionCheckId, ControlKind::kButton, kShown | kBsAutoCheckBox | kWsTabStop | kWsDisabled,
     "Output conversion to PlayBuffer", 87, 38, 116, 10},
};

// kDsSetFont makes the font name and size count, and dialog units scale with that font. The row
// count is computed from the array, so a new row needs no other change here.
constexpr DialogTemplate kSettingsDialog = {
    kSettingsDialogTemplateId,
    "Finestra di dialogo",
    "MS Sans Serif",
    8,
    kWsPopup | kWsCaption | kWsSysMenu | kDsModalFrame | kDsSetFont,
    0,
    0,
    208,
    57,
    kSettingsControls,
    sizeof kSettingsControls / sizeof kSettingsControls[0],
};

}  // namespace

const DialogTemplate* FindDialogTemplate(unsigned id) {
  // The result points to constant static data, so it stays valid and is not to be freed; another
  // id gives null.
  return id == kSettingsDialogTemplateId ? &kSettingsDialog : nullptr;
}
