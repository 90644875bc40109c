/*
 * Resolves an effect module's two entry points and reads its info through them; a library opened
 * by path stays open for the object's lifetime, because the function pointers lead into it.
 */
#include "host/module.h"

#include "host/library.h"

namespace host {

Module::Module(const std::string& path) {
  library_ = OpenLibrary(path, &error_);
  if (library_ == nullptr) return;
  loadEffect_ = reinterpret_cast<LoadEffectFunction>(FindExport(library_, "LoadEffect"));
  getInfoEffect_ = reinterpret_cast<GetInfoEffectFunction>(FindExport(library_, "GetInfoEffect"));
  // The library stays open even when an export is absent; the destructor closes it.
  if (!IsLoaded()) error_ = path + ": LoadEffect or GetInfoEffect is not exported";
}

Module::Module(LoadEffectFunction loadEffect, GetInfoEffectFunction getInfoEffect)
    : loadEffect_(loadEffect), getInfoEffect_(getInfoEffect) {}

Module::~Module() {
  if (library_ != nullptr) CloseLibrary(library_);
}

EffectInfo Module::Info() const {
  EffectInfo info{};
  if (getInfoEffect_ != nullptr) getInfoEffect_(info.name, &info.number, &info.caps);
  return info;
}

}  // namespace host
