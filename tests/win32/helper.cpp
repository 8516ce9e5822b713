// A stand-in program for the tests of the actions that act on other
// processes. Modes, by the first argument:
//   windows <record file>  opens one top-level window of each kind, the
//                          shell's desktop and taskbars among them; writes the
//                          name of each window that gets WM_CLOSE to the file
//                          and ends when its control window gets WM_APP
//   idle                   waits until it is ended
//   hung                   opens a window and never reads its messages
//   backup <type> <arg>    runs one backup, to be ended half-way by a test
//   anything else          writes its command line to the file named by
//                          ZORVIK_HELPER_RECORD and ends with the exit code
//                          in ZORVIK_HELPER_EXIT_CODE, or 0 (a fake netsh.exe)
#include <windows.h>

#include <cstdio>
#include <string>

#include "backup.h"
#include "backup_file_system.h"
#include "text.h"

namespace {

constexpr wchar_t kClassName[] = L"ZorvikHelperWindow";
FILE* record = nullptr;

LRESULT CALLBACK WindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    const auto* tag = static_cast<const char*>(GetPropW(hwnd, L"tag"));
    fprintf(record, "%s\n", tag ? tag : "?");
    fflush(record);
    return 0;
  }
  if (message == WM_APP) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

void RegisterWindowClass(const wchar_t* className, WNDPROC procedure) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = className;
  RegisterClassExW(&windowClass);
}

HWND Open(const char* tag, const wchar_t* title, DWORD style, DWORD exStyle = 0, HWND owner = nullptr,
          const wchar_t* className = kClassName) {
  const HWND window = CreateWindowExW(exStyle, className, title, style, 10, 10, 200, 100, owner, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
  SetPropW(window, L"tag", const_cast<char*>(tag));
  return window;
}

int ShowWindowsOfEachKind(const wchar_t* recordPath) {
  record = _wfopen(recordPath, L"w");
  if (!record) return 2;
  // The program's own class, and those of the shell's desktop and taskbars.
  for (const wchar_t* className : {kClassName, L"Progman", L"WorkerW", L"Shell_TrayWnd", L"Shell_SecondaryTrayWnd"})
    RegisterWindowClass(className, WindowProcedure);

  const DWORD visible = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
  const HWND plain = Open("visible", L"helper visible", visible);
  Open("minimized", L"helper minimized", WS_OVERLAPPEDWINDOW | WS_MINIMIZE);
  Open("hidden", L"helper hidden", WS_OVERLAPPEDWINDOW);
  Open("owned", L"helper owned", visible, 0, plain);
  const HWND desktopOwned = Open("desktop-owned", L"helper desktop-owned", visible);
  SetWindowLongPtrW(desktopOwned, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(GetDesktopWindow()));
  Open("tool", L"helper tool", visible, WS_EX_TOOLWINDOW);
  Open("untitled", L"", visible);
  Open("progman", L"Program Manager", visible, 0, nullptr, L"Progman");
  Open("workerw", L"helper workerw", visible, 0, nullptr, L"WorkerW");
  Open("taskbar", L"helper taskbar", visible, 0, nullptr, L"Shell_TrayWnd");
  Open("second taskbar", L"helper second taskbar", visible, 0, nullptr, L"Shell_SecondaryTrayWnd");
  // Hidden and untitled: it takes the end signal and is never asked to close.
  Open("control", L"", WS_OVERLAPPED);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  fclose(record);
  return 0;
}

int RecordCommandLine() {
  wchar_t path[MAX_PATH] = {};
  if (!GetEnvironmentVariableW(L"ZORVIK_HELPER_RECORD", path, MAX_PATH)) return 3;
  FILE* file = _wfopen(path, L"wb");
  if (!file) return 2;
  const std::wstring line = GetCommandLineW();
  fwrite(line.data(), sizeof(wchar_t), line.size(), file);
  fclose(file);
  wchar_t exitCode[16] = {};
  return GetEnvironmentVariableW(L"ZORVIK_HELPER_EXIT_CODE", exitCode, 16) ? _wtoi(exitCode) : 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring mode = argc > 1 ? argv[1] : L"";
  if (mode == L"windows" && argc > 2) return ShowWindowsOfEachKind(argv[2]);
  if (mode == L"backup" && argc > 3) {
    zorvik::WindowsBackupFileSystem files;
    const auto type = zorvik::TaskTypeNamed(zorvik::Narrow(argv[2]));
    const auto kind = type ? zorvik::BackupKindOf(*type) : std::nullopt;
    if (!kind) return 1;
    zorvik::RunBackup(*kind, zorvik::Narrow(argv[3]), files);
    return 0;
  }
  if (mode == L"idle") {
    Sleep(INFINITE);
    return 0;
  }
  if (mode == L"hung") {
    RegisterWindowClass(kClassName, DefWindowProcW);
    Open("hung", L"helper hung", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    Sleep(INFINITE);
    return 0;
  }
  return RecordCommandLine();
}
