// Feeds arbitrary bytes to the import file's decoding and to its parser. A
// file may be refused with zorvik::Error; anything else (a crash, a sanitizer
// report, memory without bound, another exception) is a fault. A file that is
// accepted must come back unchanged through an import and an export.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "error.h"
#include "settings_file.h"

namespace {

using namespace zorvik;

void Check(bool condition) {
  if (!condition) std::abort();
}

// Stands in for the platform's code page 936: ASCII only.
std::optional<std::string> AsciiOnly(std::string_view bytes) {
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
  return std::string(bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    DecodeImportFile(text, AsciiOnly);
  } catch (const Error&) {
  }
  SettingsFileData parsed;
  try {
    parsed = ParseSettingsFile(text);
  } catch (const Error&) {
    return 0;
  }
  MemoryStore key;
  Settings settings;
  TaskStore store(key, settings);
  const bool countdownReplaced = ImportSettingsFile(store, parsed, ImportMode::Reset).has_value();
  Check(countdownReplaced == !IsUsableCountdown(parsed.countdownSeconds));
  Check(settings.taskCount == static_cast<std::int32_t>(parsed.tasks.size()));
  // What was imported comes out again, but for a countdown that had to give way.
  if (countdownReplaced) parsed.countdownSeconds = kDefaultCountdownSeconds;
  Check(ParseSettingsFile(ComposeSettingsFile(store, "2024/1/5 13:45:10")) == parsed);
  return 0;
}
