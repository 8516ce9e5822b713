// A started copy of the program, ended when the test is over, and what the
// tests look at from outside: its windows, its tray icon, the registry.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <utility>
#include <vector>

#include "handles.h"
#include "wine_support.h"

namespace zorvik::testing {

inline constexpr wchar_t kStoreKey[] = L"Software\\Dorvane\\Zorvik";
inline constexpr wchar_t kStoreKeyOnDisk[] = L"HKLM\\Software\\Wow6432Node\\Dorvane\\Zorvik";

class Program {
 public:
  // `environment`: variables set for this start only; `arguments` follow
  // the program's name on its command line.
  explicit Program(const std::string& exe, const std::vector<std::pair<std::wstring, std::wstring>>& environment = {},
                   const std::wstring& arguments = {}) {
    for (const auto& [name, value] : environment) SetEnvironmentVariableW(name.c_str(), value.c_str());
    std::wstring commandLine = L"\"" + WindowsPath(exe) + L"\"";
    if (!arguments.empty()) commandLine += L" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                       &info)) {
      process_ = std::move(ProcessHandles(info).process);
      id_ = info.dwProcessId;
    }
    for (const auto& [name, value] : environment) SetEnvironmentVariableW(name.c_str(), nullptr);
  }
  ~Program() {
    if (process_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT) {
      TerminateProcess(process_.get(), 1);
      WaitForSingleObject(process_.get(), 5000);
    }
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  DWORD id() const { return id_; }
  HANDLE process() const { return process_.get(); }
  HWND MainWindow() const { return FindProcessWindow(id_, L"TForm1"); }
  bool Ended(DWORD timeoutMs = 10000) const { return WaitForSingleObject(process_.get(), timeoutMs) == WAIT_OBJECT_0; }
  DWORD ExitCode() const {
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process_.get(), &code);
    return code;
  }

 private:
  UniqueHandle process_;
  DWORD id_ = 0;
};

// The icon is there when the notification area accepts a change to it.
inline bool TrayIconShown(HWND owner) {
  NOTIFYICONDATAW probe{};
  probe.cbSize = sizeof probe;
  probe.hWnd = owner;
  probe.uID = 100;
  return Shell_NotifyIconW(NIM_MODIFY, &probe);
}

// The store's values as reg.exe lists them. The run history's subkey, which
// the program makes at its first start, is left out: what it holds is not
// the store's.
inline std::wstring QueryStore() {
  std::wstring output = RunCommand(L"reg query " + std::wstring(kStoreKeyOnDisk)).output;
  const std::wstring history = std::wstring(kStoreKeyOnDisk) + L"\\History\r\n";
  // reg.exe names the key by its full name, HKEY_LOCAL_MACHINE for HKLM.
  const std::wstring listed = L"HKEY_LOCAL_MACHINE" + history.substr(4);
  if (const std::size_t at = output.find(listed); at != std::wstring::npos) output.erase(at, listed.size());
  return output;
}

// The administrator's policy for one test, written with reg.exe where Group
// Policy writes it, and gone again when the test ends however it ends.
class PolicyKeys {
 public:
  PolicyKeys() { Clear(); }
  ~PolicyKeys() { Clear(); }
  PolicyKeys(const PolicyKeys&) = delete;
  PolicyKeys& operator=(const PolicyKeys&) = delete;

  // `hive` is L"HKLM" or L"HKCU"; `value` as reg add takes it ("/v NoCancel /t REG_DWORD /d 1").
  static bool Set(const wchar_t* hive, const std::wstring& value) {
    return RunCommand(std::wstring(L"reg add ") + hive + kKey + L" " + value + L" /f").exitCode == 0;
  }
  static void Clear() {
    for (const wchar_t* hive : {L"HKLM", L"HKCU"}) RunCommand(std::wstring(L"reg delete ") + hive + kKey + L" /f");
  }
  // What Windows tells every program once it has applied Group Policy anew.
  static void Announce() {
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 1, reinterpret_cast<LPARAM>(L"Policy"), SMTO_ABORTIFHUNG,
                        5000, &ignored);
  }

 private:
  static constexpr wchar_t kKey[] = L"\\Software\\Policies\\Dorvane\\Zorvik";
};

}  // namespace zorvik::testing
