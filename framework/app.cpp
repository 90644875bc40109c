#include "framework/app.h"

#include <atomic>

#include "framework/backend.h"
#include "framework/module_start.h"

namespace {

enum class StartState {
  kIdle,                   // the module's entry has not asked for a start
  kWaitingForApplication,  // asked before the application object was constructed
  kStarted,                // InitInstance succeeded
  kFailed,                 // InitInstance failed
};

CWinApp* g_application = nullptr;  // the module's application object, set while loading
// Where the application object's start-up stands; the host's threads read it.
std::atomic<StartState> g_start{StartState::kIdle};

// A start that waited for the application object, run by the first guard of any thread; the
// guards of other threads meanwhile wait for it to finish.
void StartWaitingApplication() {
  static const bool started = StartApplication();
  static_cast<void>(started);
}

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

ModuleStateGuard::ModuleStateGuard() {
  if (g_start == StartState::kWaitingForApplication && g_application) StartWaitingApplication();
}
