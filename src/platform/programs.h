// Starting, opening and ending programs, and the dial-up connection.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "actions.h"

namespace zorvik::platform {

// Opens a file, folder or address with its associated program, its folder
// part as the working directory, as the user of the desktop. Answers 0, or
// the error of a path that cannot be opened.
DWORD OpenPath(std::string_view path);

struct ProcessEntry {
  DWORD id = 0;
  std::string exeName;
};
std::vector<ProcessEntry> ListProcesses();
// Ends the process outright, exit code 0; it gets no chance to save.
// False, with the error set, when it could not.
bool TerminateProcessById(DWORD id);

// A program in the system folder, by its full path so that nothing found
// earlier on the search path runs in its place with our rights.
std::wstring SystemProgramPath(std::wstring_view fileName);

// Starts `program` hidden with `arguments` after its quoted path, without a
// command interpreter; waits for nothing. False when it could not start.
bool StartProgram(const std::wstring& program, std::string_view arguments);
// As StartProgram, then waits up to `waitMs` for it to end.
ProgramEnd RunProgram(const std::wstring& program, std::string_view arguments, DWORD waitMs);

// Runs QLLJ.bat from the program's own folder, as the user of the desktop:
// it cleans that user's temporary folders.
// Answers 0, or the error of a start that failed.
DWORD RunCleanupBatch();

// Dials the default Internet connection without asking the user; false when
// it could not.
bool DialUp(HWND parent);
// Hangs up the first active dial-up connection.
HangUpOutcome HangUpDialup();

}  // namespace zorvik::platform
