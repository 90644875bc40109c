/*
 * Loads the settings blob whole, then decodes it one word at a time: a vector filled by
 * ReadSettingsFile goes to SavedWord with byte offset 0, 4 or 8.
 */
#include "tools/render/settings_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace render {

Status ReadSettingsFile(const std::string& path, std::vector<uint8_t>* bytes) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return RunError(path + ": cannot open: " + std::strerror(errno));
  // One byte more than expected tells a longer file from a complete one.
  std::vector<uint8_t> read(kSavedSettingsSize + 1);
  const size_t count = std::fread(read.data(), 1, read.size(), file);
  // Taken before fclose, after which the stream may not be queried.
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return RunError(path + ": cannot read");
  if (count != kSavedSettingsSize) {
    return RunError(path + ": not a settings file (" + std::to_string(kSavedSettingsSize) +
                    " bytes expected, " +
                    (count > kSavedSettingsSize ? "more" : std::to_string(count)) + " found)");
  }
  // Drops the spare byte; a failed read returns earlier and leaves *bytes untouched.
  read.resize(kSavedSettingsSize);
  *bytes = std::move(read);
  return std::nullopt;
}

int32_t SavedWord(const std::vector<uint8_t>& bytes, size_t offset) {
  // Unsigned, so shifting a high byte by 24 cannot overflow: FE FF FF FF gives 0xFFFFFFFE,
  // returned as -2.
  uint32_t word = 0;
  for (size_t k = 0; k < 4; ++k)
    word |= static_cast<uint32_t>(bytes[offset + k]) << (8 * k);
  return static_cast<int32_t>(word);
}

}  // namespace render
