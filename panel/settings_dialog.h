// The settings dialog's template 18000, written in settings_dialog.rc and made data from it at
// build time.
#pragma once

#include "framework/dialog_template.h"

extern const DialogTemplate kSettingsDialogTemplate;
