#include "framework/app.h"

#include "framework/backend.h"
#include "framework/module_start.h"

namespace {

enum class StartState {
  kIdle,                   // the module's entry has not asked for a start
  kWaitingForApplication,  // asked before the application object was constructed
  kStarted,                // InitInstance succeeded
  kFailed,                 // InitInstance failed
};

CWinApp* g_application = nullptr;  // the module's application object
void* g_resourceModule = nullptr;  // the module a guard made current, null when none is active
StartState g_start = StartState::kIdle;  // where the application object's start-up stands

}  // namespace

bool StartApplication() {
  if (!g_application) {
    g_start = StartState::kWaitingForApplication;
    return true;
  }
  g_start = g_application->InitInstance() ? StartState::kStarted : StartState::kFailed;
  return g_start == StartState::kStarted;
}

void StopApplication() {
  if (g_start == StartState::kStarted && g_application) g_application->ExitInstance();
  g_start = StartState::kIdle;
}

CWinApp::CWinApp(const char*) {
  g_application = this;
}

CWinApp::~CWinApp() {
  if (g_application == this) g_application = nullptr;
}

bool CWinApp::InitInstance() {
  return true;
}

int CWinApp::ExitInstance() {
  return 0;
}

CWinApp* AfxGetApp() {
  return g_application;
}

ModuleStateGuard::ModuleStateGuard() : previous_(g_resourceModule) {
  g_resourceModule = backend::ThisModule();
  if (g_start == StartState::kWaitingForApplication && g_application) StartApplication();
}

ModuleStateGuard::~ModuleStateGuard() {
  g_resourceModule = previous_;
}

void* backend::ResourceModule() {
  return g_resourceModule ? g_resourceModule : backend::ThisModule();
}
