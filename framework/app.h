// The module's application object and the guard that makes this module's state current.
#pragma once

class CWinApp {
 public:
  // Registers the module's single application object.
  explicit CWinApp(const char* appName = nullptr);
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;
  virtual ~CWinApp();

  // Start-up when the module is loaded; false fails the load.
  virtual bool InitInstance();
  // Shut-down when the module is unloaded; the result is the exit code.
  virtual int ExitInstance();
};

// The module's application object, or null before it is constructed.
CWinApp* AfxGetApp();

// Held by every entry from the host that creates or reaches a window: it makes this module's
// state current, starting the application that still waits for its first entry. Resources
// (dialog templates) always come from this module, since every module links its own framework.
class ModuleStateGuard {
 public:
  ModuleStateGuard();
  ModuleStateGuard(const ModuleStateGuard&) = delete;
  ModuleStateGuard& operator=(const ModuleStateGuard&) = delete;
};
