// The control ids of the settings dialog's template 18000 (settings_dialog.rc), by which the
// dialog binds its controls.
#pragma once

// Its controls.
enum : int {
  kPinTypeComboId = 18000,       // kind of input pin
  kSampleFormatComboId = 18001,  // sample format
  kLengthEditId = 18002,         // vector length
  kApplyButtonId = 18003,        // hidden button that reconfigures
  kFactorComboId = 18004,        // reduction factor
  kTapsEditId = 18005,           // number of filter taps
  kTapsButtonId = 18006,         // hidden button that commits the tap count
  kConversionCheckId = 18007,    // output conversion check box
  kStaticTextId = -1,            // every static text
};
