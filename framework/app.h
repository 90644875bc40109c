// The module's application object and the guard that makes this module's resources current.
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

// While alive, resources (dialog templates) are looked up in this module, whichever module
// called in, on the thread that holds it. Every entry from the host that creates or reaches a
// window holds one.
class ModuleStateGuard {
 public:
  ModuleStateGuard();
  ~ModuleStateGuard();
  ModuleStateGuard(const ModuleStateGuard&) = delete;
  ModuleStateGuard& operator=(const ModuleStateGuard&) = delete;

 private:
  void* previous_;  // the module that was current on this thread before, or null
};
