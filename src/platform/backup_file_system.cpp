#include "backup_file_system.h"

#include <windows.h>

#include "actions.h"
#include "handles.h"
#include "text.h"

namespace zorvik {

namespace {

FileStamp LocalStamp(const FILETIME& lastWrite) {
  FILETIME local{};
  SYSTEMTIME time{};
  FileTimeToLocalFileTime(&lastWrite, &local);
  FileTimeToSystemTime(&local, &time);
  return {time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond};
}

// Long paths in the form that takes them past MAX_PATH.
std::wstring ApiPath(const std::string& path) { return Widen(LongPathForm(path)); }

// Calls `visit` with every entry the pattern finds, "." and ".." left out.
template <typename Visit>
void Search(const std::wstring& pattern, Visit visit) {
  WIN32_FIND_DATAW data;
  const UniqueFind search(
      FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
  if (search.get() == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring_view name = data.cFileName;
    if (name != L"." && name != L"..") visit(data);
  } while (FindNextFileW(search.get(), &data));
}

// A read-only file can be neither replaced nor deleted.
void ClearReadOnly(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
}

}  // namespace

std::vector<FolderEntry> WindowsBackupFileSystem::ListFolder(const std::string& folder) {
  std::vector<FolderEntry> entries;
  const std::wstring pattern = ApiPath(folder + (folder.ends_with('\\') ? "*" : "\\*"));
  Search(pattern, [&](const WIN32_FIND_DATAW& data) {
    entries.push_back({Narrow(data.cFileName), (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                       LocalStamp(data.ftLastWriteTime)});
  });
  return entries;
}

std::optional<FolderEntry> WindowsBackupFileSystem::FindFile(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(ApiPath(path).c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return std::nullopt;
  return FolderEntry{std::string(FileNamePart(path)), false, LocalStamp(data.ftLastWriteTime)};
}

bool WindowsBackupFileSystem::FolderExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(ApiPath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool WindowsBackupFileSystem::CreateFolders(const std::string& path) {
  // Each level in turn; levels that exist already, or that cannot be made
  // (a drive, a server), are passed over, and the last one decides.
  for (std::size_t end = path.find('\\'); end != std::string::npos; end = path.find('\\', end + 1)) {
    if (end > 0) CreateDirectoryW(ApiPath(path.substr(0, end)).c_str(), nullptr);
  }
  CreateDirectoryW(ApiPath(path).c_str(), nullptr);
  return FolderExists(path);
}

bool WindowsBackupFileSystem::Copy(const std::string& source, const std::string& target, bool replace) {
  const std::wstring from = ApiPath(source), to = ApiPath(target);
  // A fixed name, so that what a run ended by force left behind is replaced
  // by the next copy of the same file instead of piling up.
  const std::wstring partial = ApiPath(target + ".zorvik-part");
  const auto discardPartial = [&] {
    ClearReadOnly(partial);
    DeleteFileW(partial.c_str());
  };
  // Looking for a leftover first would cost every copy a lookup; most find none.
  if (!CopyFileW(from.c_str(), partial.c_str(), TRUE)) {
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) {
      discardPartial();
      return false;
    }
    discardPartial();
    if (!CopyFileW(from.c_str(), partial.c_str(), TRUE)) {
      discardPartial();
      return false;
    }
  }
  const DWORD oldAttributes = replace ? GetFileAttributesW(to.c_str()) : INVALID_FILE_ATTRIBUTES;
  const bool readOnly = oldAttributes != INVALID_FILE_ATTRIBUTES && (oldAttributes & FILE_ATTRIBUTE_READONLY);
  if (readOnly) SetFileAttributesW(to.c_str(), oldAttributes & ~FILE_ATTRIBUTE_READONLY);
  const auto rename = [&] {
    if (MoveFileExW(partial.c_str(), to.c_str(), replace ? MOVEFILE_REPLACE_EXISTING : 0)) return RenameResult::Done;
    const DWORD error = GetLastError();
    return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ? RenameResult::Held : RenameResult::Failed;
  };
  if (RenameRetryingWhileHeld(rename, [](int ms) { Sleep(static_cast<DWORD>(ms)); })) return true;
  if (readOnly) SetFileAttributesW(to.c_str(), oldAttributes);
  discardPartial();
  return false;
}

}  // namespace zorvik
