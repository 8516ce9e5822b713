// What the Windows tests need to look at the program from outside: other
// programs' output, windows of other processes, screenshots.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zorvik::testing {

// Runs a command line, waits for it and returns its exit code and its
// standard output decoded from the console code page (GBK here).
struct CommandResult {
  DWORD exitCode = 0;
  std::wstring output;
};
CommandResult RunCommand(const std::wstring& commandLine);

// A Unix path handed over by CMake, as Wine's Z: drive sees it.
std::wstring WindowsPath(const std::string& unixPath);

// Polls `condition` every 20 ms until it holds or `timeout` passes.
bool WaitFor(const std::function<bool()>& condition,
             std::chrono::milliseconds timeout = std::chrono::seconds(10));

// The first top-level window of `processId` with the class and, if given,
// the title.
HWND FindProcessWindow(DWORD processId, const wchar_t* className, const wchar_t* title = nullptr);

std::wstring WindowText(HWND window);

// UTF-16 to UTF-8, for test messages.
std::string Narrow(std::wstring_view text);

// Saves the whole virtual desktop, or only `window` where one is given, as
// a PNG file under the build tree's screenshots folder; returns the Unix
// path written, or "" if it could not be written.
std::string SaveScreenshot(const std::string& name, HWND window = nullptr);

// The screen's pixels inside `area`, row by row, as 0x00RRGGBB.
std::vector<std::uint32_t> ScreenPixels(const RECT& area);

// The tips of the notification area's icons, read from the shell's tooltip
// windows (the shell offers no other way to ask).
std::vector<std::wstring> TrayTips();

// The message a form shows beside one of its fields (a balloon the form
// owns), in this process or another: its text, empty while none shows.
std::wstring FieldMessageOf(HWND form);
// Whether that message points at `field`: it touches the field's lower
// edge, across the field's width.
bool FieldMessagePointsAt(HWND form, HWND field);
// The window with the keyboard focus in `window`'s thread, in any process.
HWND FocusIn(HWND window);

// Deletes a key of the 32-bit registry view with everything under it.
void DeleteKey32(HKEY root, const wchar_t* path);

}  // namespace zorvik::testing
