/*
 * Gets the running executable's path, growing the buffer until it fits, and cuts its folder from
 * it.
 */
#include "module_path.h"

#include <windows.h>

namespace zorvik {

std::wstring ExecutablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A length equal to the buffer size means the path was cut short: double the buffer and retry.
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

std::wstring ExecutableFolder() {
  std::wstring path = ExecutablePath();
  path.resize(path.find_last_of(L'\\') + 1);
  return path;
}

}  // namespace zorvik
