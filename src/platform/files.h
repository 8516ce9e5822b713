// Whole-file reads and writes for the import and export file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zorvik {

// The file's bytes, or none when it cannot be opened or read.
std::optional<std::string> ReadWholeFile(const std::wstring& path);

enum class WriteOutcome { Written, CreateFailed, WriteFailed };

// Writes `bytes` to a new file beside `path` and only then puts it in
// place of `path`, so that a write that fails part-way leaves no
// truncated file under that name (and an existing file as it was).
WriteOutcome WriteWholeFile(const std::wstring& path, std::string_view bytes);

}  // namespace zorvik
