// Module: the two exports of an effect module, found the way a host finds them (a library file
// opened by path and its exports looked up by name), or given directly when the module's code
// is linked into the executable.
#pragma once

#include <cstdint>
#include <string>

#include "protocol/records.h"
#include "host/effect_abi.h"

namespace host {

// What GetInfoEffect reports.
struct EffectInfo {
  char name[12];    // the 12 bytes written, zero-filled beforehand
  int32_t number;   // the effect's number
  EffectCaps caps;  // the capabilities record, zero-filled beforehand
};

class Module {
 public:
  // Opens the library at `path` and looks up "LoadEffect" and "GetInfoEffect". On failure
  // IsLoaded() is false and Error() says why.
  explicit Module(const std::string& path);
  // Exports linked into the executable; nothing is opened or closed.
  Module(LoadEffectFunction loadEffect, GetInfoEffectFunction getInfoEffect);
  ~Module();
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  bool IsLoaded() const { return loadEffect_ != nullptr && getInfoEffect_ != nullptr; }
  const std::string& Error() const { return error_; }

  LoadEffectFunction LoadEffect() const { return loadEffect_; }
  GetInfoEffectFunction GetInfoEffect() const { return getInfoEffect_; }

  // Calls GetInfoEffect with zero-filled buffers.
  EffectInfo Info() const;

 private:
  void* library_ = nullptr;  // the opened library, null for linked exports
  LoadEffectFunction loadEffect_ = nullptr;
  GetInfoEffectFunction getInfoEffect_ = nullptr;
  std::string error_;  // why opening failed
};

}  // namespace host
