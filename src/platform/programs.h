// Starting, opening and ending programs, and the dial-up connection.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "actions.h"

namespace zorvik::platform {

// Opens a file, folder or address with its associated program, its folder
// part as the working directory.
void OpenPath(std::string_view path);

// Asks the shell to open `target` (a file or a web address) with `verb`
// (null: the default verb), as ShellExecute does but without the shell's
// own error box. Returns 0, or the Windows error code when nothing opened.
DWORD OpenWithShell(HWND owner, const wchar_t* verb, const std::wstring& target, const wchar_t* parameters,
                    const wchar_t* folder);

// The system's text for a Windows error code, without its line break.
std::string SystemErrorText(DWORD code);

struct ProcessEntry {
  DWORD id = 0;
  std::string exeName;
};
std::vector<ProcessEntry> ListProcesses();
// Ends the process outright, exit code 0; it gets no chance to save.
void TerminateProcessById(DWORD id);

// A program in the system folder, by its full path so that nothing found
// earlier on the search path runs in its place with our rights.
std::wstring SystemProgramPath(std::wstring_view fileName);

// Starts `program` hidden with `arguments` after its quoted path, without a
// command interpreter; waits for nothing. False when it could not start.
bool StartProgram(const std::wstring& program, std::string_view arguments);

// Runs QLLJ.bat from the program's own folder.
void RunCleanupBatch();

// Dials the default Internet connection without asking the user.
void DialUp(HWND parent);
// Hangs up the first active dial-up connection.
HangUpOutcome HangUpDialup();

}  // namespace zorvik::platform
