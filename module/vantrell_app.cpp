#include "module/vantrell_app.h"

bool CVantrellApp::InitInstance() {
  CWinApp::InitInstance();
  return true;
}

// Constructed when the module loads, before its entry point starts it.
CVantrellApp theApp;
