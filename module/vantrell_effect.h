// VantrellEffect: what LoadEffect makes, the effect with its settings dialog. The dialog is
// built first, so the effect can be given it as its view, and its window lives from the
// effect's construction to its destruction.
#pragma once

#include <cstdint>

#include "effect/plugin.h"
#include "panel/dialog_plug.h"

// Holds the dialog ahead of the effect, which is built on it.
struct SettingsDialogHolder {
  DialogPlug dialog;  // the effect's view
};

class VantrellEffect final : private SettingsDialogHolder, public PlugIn {
 public:
  // Creates the dialog's window, hidden; its initialisation already makes host requests. If
  // the window cannot be created the effect stays usable without it.
  VantrellEffect(HostCallback callback, int32_t hostParam, int32_t hostContext) noexcept;
  ~VantrellEffect() override;

  void* GetWindowHandle() noexcept override;
};
