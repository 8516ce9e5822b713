/*
 * Wraps Windows calls that open paths as the desktop user, list and end processes, start hidden
 * programs and work the dial-up connection. StartHidden builds the command line that StartProgram
 * and RunProgram share; only RunProgram waits on the process and reads its exit code. OpenPath and
 * RunCleanupBatch pass back the error of OpenAsDesktopUser.
 */
#include "programs.h"

#include <shellapi.h>
#include <optional>
#include <tlhelp32.h>
#include <wininet.h>

#include "desktop_shell.h"
#include "handles.h"
#include "late_libraries.h"
#include "module_path.h"
#include "text.h"

namespace zorvik::platform {

DWORD OpenPath(std::string_view path) {
  const std::wstring file = Widen(path);
  // Through the desktop shell a missing file is told to the user only, so
  // a full path is looked for here too. An address or a bare program name
  // is not a path the file system knows.
  const bool fullPath = (path.size() >= 3 && path[1] == ':' && path[2] == '\\') || path.starts_with("\\\\");
  // GetLastError is read right after the failed attribute call, before the shell call can change
  // it.
  const DWORD missing = fullPath && GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES ? GetLastError() : 0;
  const DWORD error = OpenAsDesktopUser(nullptr, file, Widen(FolderPart(path)));
  // The shell's error wins; the missing-file error is answered only when the shell reported none.
  return error ? error : missing;
}

std::vector<ProcessEntry> ListProcesses() {
  std::vector<ProcessEntry> processes;
  const UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  // A failed snapshot answers an empty list.
  if (snapshot.get() == INVALID_HANDLE_VALUE) return processes;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
    processes.push_back({entry.th32ProcessID, Narrow(entry.szExeFile)});
  }
  return processes;
}

bool TerminateProcessById(DWORD id) {
  const UniqueHandle process(OpenProcess(PROCESS_TERMINATE, FALSE, id));
  return process && TerminateProcess(process.get(), 0);
}

std::wstring SystemProgramPath(std::wstring_view fileName) {
  wchar_t folder[MAX_PATH] = {};
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  // A failed call (0) or a folder longer than the buffer drops the folder, leaving "\" and the
  // name.
  return std::wstring(folder, length < MAX_PATH ? length : 0) + L"\\" + std::wstring(fileName);
}

namespace {

std::optional<ProcessHandles> StartHidden(const std::wstring& program, std::string_view arguments) {
  // Quoting keeps spaces in the program path from splitting the first argument.
  std::wstring commandLine = L"\"" + program + L"\" " + Widen(arguments);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                      nullptr, &startup, &started))
    return std::nullopt;
  return ProcessHandles(started);
}

}  // namespace

bool StartProgram(const std::wstring& program, std::string_view arguments) {
  return StartHidden(program, arguments).has_value();  // nothing waits for it: closed at once
}

ProgramEnd RunProgram(const std::wstring& program, std::string_view arguments, DWORD waitMs) {
  const std::optional<ProcessHandles> started = StartHidden(program, arguments);
  if (!started) return {ProgramEnd::Kind::NotStarted};
  // A timeout and a failed wait both answer StillRunning.
  if (WaitForSingleObject(started->process.get(), waitMs) != WAIT_OBJECT_0) return {ProgramEnd::Kind::StillRunning};
  DWORD exitCode = 0;
  GetExitCodeProcess(started->process.get(), &exitCode);
  return {ProgramEnd::Kind::Exited, exitCode};
}

DWORD RunCleanupBatch() { return OpenAsDesktopUser(nullptr, ExecutableFolder() + L"QLLJ.bat", L""); }

bool DialUp(HWND parent) { return late::InternetAutodial(INTERNET_AUTODIAL_FORCE_UNATTENDED, parent) != FALSE; }

HangUpOutcome HangUpDialup() {
  RASCONNW connections[10] = {};
  connections[0].dwSize = sizeof connections[0];
  DWORD bytes = sizeof connections, count = 0;
  // There is room for ten connections, and the first entry's dwSize is set as the call requires;
  // more than ten fail the call and answer NotListed.
  if (late::RasEnumConnectionsW(connections, &bytes, &count) != 0) return HangUpOutcome::NotListed;
  if (count == 0) return HangUpOutcome::NoConnection;
  return late::RasHangUpW(connections[0].hrasconn) == 0 ? HangUpOutcome::Done : HangUpOutcome::Failed;
}

}  // namespace zorvik::platform
