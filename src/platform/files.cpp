/*
 * Reads a file with one capped ReadFile call, and writes one through a temporary file in the
 * target's folder that is then moved over the target. FullPath follows the two-call pattern of
 * GetFullPathNameW: first for the size, then for the text.
 */
#include "files.h"

#include <windows.h>

#include <algorithm>

#include "handles.h"

namespace zorvik {

namespace {

constexpr std::size_t kMaxRead = 0x7FFFFFFF;

}  // namespace

std::optional<std::string> ReadWholeFile(const std::wstring& path, std::size_t maxBytes) {
  UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) return std::nullopt;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size)) return std::nullopt;
  // One ReadFile takes at most a DWORD's worth.
  const auto limit = static_cast<long long>(std::min<std::size_t>(maxBytes, kMaxRead));
  // The buffer holds the smallest of the file's size, maxBytes and kMaxRead: with maxBytes 100 and
  // a 5000-byte file, only the first 100 bytes are read. An empty file skips the read and gives an
  // empty string.
  std::string bytes(static_cast<std::size_t>(std::min(size.QuadPart, limit)), '\0');
  DWORD got = 0;
  // A short read counts as a failure, not as a smaller result.
  if (!bytes.empty() && (!ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) ||
                         got != bytes.size()))
    return std::nullopt;
  return bytes;
}

WriteOutcome WriteWholeFile(const std::wstring& path, std::string_view bytes) {
  const std::size_t slash = path.find_last_of(L"\\/");
  // The folder keeps its trailing slash; a bare file name uses the current folder ".".
  const std::wstring folder = slash == std::wstring::npos ? L"." : path.substr(0, slash + 1);
  wchar_t temporary[MAX_PATH] = {};
  // With 0 as its number, GetTempFileNameW makes up a unique name and creates the empty file,
  // which CREATE_ALWAYS below opens again.
  if (!GetTempFileNameW(folder.c_str(), L"zvk", 0, temporary)) return WriteOutcome::CreateFailed;

  bool written = false;
  {
    // The handle closes at the end of this block, before the move: it allows no sharing, so the
    // file could not be moved while it is open.
    UniqueHandle file(CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() != INVALID_HANDLE_VALUE) {
      DWORD put = 0;
      // FlushFileBuffers puts the bytes on disk before the rename makes them visible under the
      // target's name.
      written = WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) &&
                put == bytes.size() && FlushFileBuffers(file.get());
    }
  }
  if (!written) {
    DeleteFileW(temporary);
    return WriteOutcome::WriteFailed;
  }
  if (!MoveFileExW(temporary, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DeleteFileW(temporary);
    return WriteOutcome::CreateFailed;
  }
  return WriteOutcome::Written;
}

std::wstring FullPath(const std::wstring& path) {
  const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  // 0 means failure, and the path comes back unchanged.
  if (size == 0) return path;
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  // On success the second call gives the length without its terminator, so a length at or above
  // size means the buffer was too small.
  if (length == 0 || length >= size) return path;
  full.resize(length);
  return full;
}

}  // namespace zorvik
