#include "tests/framework/test_windows.h"

#include "framework/testing/ui_driver.h"

HostWindow::HostWindow() {
  if (ui::CreateTestWindow(*this)) ShowWindow(true);
}

void TemplateDialog::DoDataExchange(CDataExchange* exchange) {
  DDX_Control(exchange, kPinTypeComboId, pinTypeCombo);
  DDX_Control(exchange, kSampleFormatComboId, sampleFormatCombo);
  DDX_Control(exchange, kApplyButtonId, applyButton);
  DDX_Control(exchange, kLengthEditId, lengthEdit);
  DDX_Control(exchange, kFactorComboId, factorCombo);
  DDX_Control(exchange, kTapsEditId, tapsEdit);
  DDX_Control(exchange, kConversionCheckId, conversionCheck);
}
