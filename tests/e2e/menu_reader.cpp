// Loaded into the running program by a test, it writes the items of the
// popup menu that the program has open to "<this DLL's path>.txt", one line
// each in UTF-16: the caption, "-" for a separator, and " [checked]" after a
// checked item. Wine lets no other process read a menu, so the reading is
// done from inside.
#include <windows.h>

namespace {

HMODULE self = nullptr;

// The menu window of this process that is showing.
HWND OpenMenuWindow() {
  HWND window = nullptr;
  while ((window = FindWindowExW(nullptr, window, L"#32768", nullptr)) != nullptr) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == GetCurrentProcessId() && IsWindowVisible(window)) return window;
  }
  return nullptr;
}

void Append(wchar_t* lines, const wchar_t* text) { lstrcatW(lines, text); }

void Items(HMENU menu, wchar_t* lines) {
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    const UINT state = GetMenuState(menu, i, MF_BYPOSITION);
    if (state & MF_SEPARATOR) {
      Append(lines, L"-\n");
      continue;
    }
    wchar_t caption[256] = {};
    GetMenuStringW(menu, i, caption, 256, MF_BYPOSITION);
    Append(lines, caption);
    if (state & MF_CHECKED) Append(lines, L" [checked]");
    Append(lines, L"\n");
  }
}

// Runs outside the loader lock, since the menu is asked of the program's own thread.
DWORD WINAPI WriteItems(void*) {
  static wchar_t lines[32 * 300] = {};
  HWND window = OpenMenuWindow();
  const auto menu = window ? reinterpret_cast<HMENU>(SendMessageW(window, MN_GETHMENU, 0, 0)) : nullptr;
  if (menu)
    Items(menu, lines);
  else
    Append(lines, L"no open menu\n");

  wchar_t target[MAX_PATH + 8] = {}, partial[MAX_PATH + 16] = {};
  GetModuleFileNameW(self, target, MAX_PATH);
  lstrcatW(target, L".txt");
  lstrcpyW(partial, target);
  lstrcatW(partial, L".part");
  // Written whole under another name first: the test reads the file as soon as it is there.
  HANDLE file = CreateFileW(partial, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  WriteFile(file, lines, static_cast<DWORD>(lstrlenW(lines) * sizeof(wchar_t)), &written, nullptr);
  CloseHandle(file);
  MoveFileExW(partial, target, MOVEFILE_REPLACE_EXISTING);
  return 0;
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void*) {
  if (reason == DLL_PROCESS_ATTACH) {
    // Loaded once per process and never unloaded: one reading per start.
    self = instance;
    if (HANDLE thread = CreateThread(nullptr, 0, WriteItems, nullptr, 0, nullptr)) CloseHandle(thread);
  }
  return TRUE;
}
