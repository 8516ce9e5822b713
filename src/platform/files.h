// Whole-file reads and writes for the import and export file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorvik {

// The file's bytes, or none when it cannot be opened or read. A file larger
// than `maxBytes` (or than 2 GB) gives only its first bytes, so that a huge
// file costs no more memory than the caller is ready to look at.
std::optional<std::string> ReadWholeFile(const std::wstring& path, std::size_t maxBytes = SIZE_MAX);

enum class WriteOutcome { Written, CreateFailed, WriteFailed };

// Writes `bytes` to a new file beside `path` and only then puts it in
// place of `path`, so that a write that fails part-way leaves no
// truncated file under that name (and an existing file as it was).
WriteOutcome WriteWholeFile(const std::wstring& path, std::string_view bytes);

// `path` made full against the current folder; as it is when that fails.
std::wstring FullPath(const std::wstring& path);

}  // namespace zorvik
