/*
 * Binds the dialog's window to the effect's lifetime and hands that window to the host.
 */
#include "module/vantrell_effect.h"

#include "framework/app.h"

VantrellEffect::VantrellEffect(HostCallback callback, int32_t hostParam,
                               int32_t hostContext) noexcept
    : PlugIn(callback, hostParam, hostContext, dialog) {
  ModuleStateGuard moduleState;
  // The listener goes in before Create, since the dialog reports its opening to it during
  // initialisation.
  dialog.SetListener(this);
  dialog.Create();
}

VantrellEffect::~VantrellEffect() {
  // Its last messages still find the effect whole.
  dialog.DestroyWindow();
}

void* VantrellEffect::GetWindowHandle() noexcept {
  ModuleStateGuard moduleState;
  return dialog.GetSafeHwnd();
}
