// The module's saved settings kept in a file between runs: the 12 bytes the effect hands the
// host to store, as they are.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/render/status.h"

namespace render {

constexpr size_t kSavedSettingsSize = 12;  // factor, taps, check state: three int32

// Reads exactly kSavedSettingsSize bytes; any other size fails naming the file.
Status ReadSettingsFile(const std::string& path, std::vector<uint8_t>* bytes);

// The int32 at `offset` of saved settings (little-endian, as the effect wrote it).
int32_t SavedWord(const std::vector<uint8_t>& bytes, size_t offset);

}  // namespace render
