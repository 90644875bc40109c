// The module's single application object, started and ended with the module.
#pragma once

#include "framework/app.h"

class CVantrellApp : public CWinApp {
 public:
  CVantrellApp() = default;
  bool InitInstance() override;
};
