/*
 * Helpers the end-to-end tests use to drive another program from outside its process. They run
 * command lines and capture their output, poll a condition until a deadline, find a process's
 * top-level windows and read their text, and save the screen or one window as a PNG. They also
 * read the tray's tooltip texts out of the shell's memory, find the field message a form owns and
 * the focus in its thread, and delete a key from the registry's 32-bit view. The functions share
 * no state and need no order of calls.
 */
#include "wine_support.h"

#include <commctrl.h>
#include <wincodec.h>

#include <cstring>
#include <initializer_list>
#include <thread>
#include <vector>

#include "handles.h"
#include "text.h"

namespace zorvik::testing {

// Output and errors go to one pipe. The pipe is read to its end, then the process is waited for,
// and the bytes are decoded with the console's output code page.
CommandResult RunCommand(const std::wstring& commandLine) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  CreatePipe(&readEnd, &writeEnd, &inherit, 0);
  UniqueHandle reader(readEnd), writer(writeEnd);
  // Only the write end is inherited, so the child never holds the read end.
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writeEnd;
  startup.hStdError = writeEnd;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION process{};
  std::wstring mutableLine = commandLine;
  if (!CreateProcessW(nullptr, mutableLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                      &startup, &process))
    return {GetLastError(), L"<could not start>"};
  UniqueHandle processHandle(process.hProcess), threadHandle(process.hThread);
  // The test's copy of the write end is closed; otherwise ReadFile would never see the end of the
  // pipe after the child exits.
  writer.reset();

  std::string bytes;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  WaitForSingleObject(process.hProcess, INFINITE);
  CommandResult result;
  GetExitCodeProcess(process.hProcess, &result.exitCode);
  // GetConsoleOutputCP returns 0 when the test has no console; the ANSI code page is used then.
  const UINT codePage = GetConsoleOutputCP() ? GetConsoleOutputCP() : GetACP();
  // The first call only measures the wide length, and the second fills the buffer.
  const int length = MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  result.output.resize(length);
  MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), result.output.data(), length);
  return result;
}

// Each byte becomes one wchar_t as it is, and '/' becomes '\\': "/tmp/a.png" gives
// "Z:\\tmp\\a.png".
std::wstring WindowsPath(const std::string& unixPath) {
  std::wstring path = L"Z:";
  for (char c : unixPath) path += c == '/' ? L'\\' : static_cast<wchar_t>(c);
  return path;
}

// Polls every 20 milliseconds. It returns false only when the condition is still false and the
// deadline has passed.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Returns the first top-level window with the class and title that `processId` owns; a null title
// matches any.
HWND FindProcessWindow(DWORD processId, const wchar_t* className, const wchar_t* title) {
  HWND window = nullptr;
  while ((window = FindWindowExW(nullptr, window, className, title)) != nullptr) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == processId) return window;
  }
  return nullptr;
}

std::wstring WindowText(HWND window) {
  const int length = static_cast<int>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
  // One extra character for the terminating null; the text is cut at the first null in case it
  // came back shorter.
  std::wstring text(length + 1, L'\0');
  SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(wcslen(text.c_str()));
  return text;
}

std::vector<std::uint32_t> ScreenPixels(const RECT& area) {
  const int width = area.right - area.left, height = area.bottom - area.top;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  // A negative height makes a top-down DIB, so rows come out in screen order, as 32-bit BGRX
  // pixels.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
  SelectObject(memory, old);
  // If the DIB section failed, bits is null and the pixels stay zero.
  if (bits) std::memcpy(pixels.data(), bits, pixels.size() * sizeof pixels[0]);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return pixels;
}

std::string SaveScreenshot(const std::string& name, HWND window) {
  // Real pixels, not the scaled view Windows gives a program that knows nothing of DPI.
  SetProcessDPIAware();
  const std::string path = std::string(ZORVIK_SCREENSHOT_DIR) + "/" + name + ".png";
  // Starts from the whole virtual desktop across all monitors, which a given window's rectangle
  // then replaces.
  RECT area{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN), 0, 0};
  area.right = area.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
  area.bottom = area.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
  if (window) GetWindowRect(window, &area);
  const int width = area.right - area.left, height = area.bottom - area.top;
  std::vector<std::uint32_t> pixels = ScreenPixels(area);

  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IWICImagingFactory* factory = nullptr;
  IWICStream* stream = nullptr;
  IWICBitmapEncoder* encoder = nullptr;
  IWICBitmapFrameEncode* frame = nullptr;
  bool saved = false;
  if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory))) &&
      SUCCEEDED(factory->CreateStream(&stream)) &&
      SUCCEEDED(stream->InitializeFromFilename(WindowsPath(path).c_str(), GENERIC_WRITE)) &&
      SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) &&
      SUCCEEDED(encoder->Initialize(stream, WICBitmapEncoderNoCache)) &&
      SUCCEEDED(encoder->CreateNewFrame(&frame, nullptr)) && SUCCEEDED(frame->Initialize(nullptr)) &&
      SUCCEEDED(frame->SetSize(width, height))) {
    // 32bppBGR matches the DIB's layout, so each row is width*4 bytes with no padding.
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGR;
    saved = SUCCEEDED(frame->SetPixelFormat(&format)) &&
            SUCCEEDED(frame->WritePixels(height, width * 4, width * height * 4,
                                         reinterpret_cast<BYTE*>(pixels.data()))) &&
            SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
  }
  // Each object is released only if it was made, whatever step failed.
  for (IUnknown* object : std::initializer_list<IUnknown*>{frame, encoder, stream, factory})
    if (object) object->Release();
  // An empty string means nothing was saved.
  return saved ? path : std::string();
}

std::string Narrow(std::wstring_view text) { return zorvik::Narrow(text); }

std::vector<std::wstring> TrayTips() {
  std::vector<std::wstring> tips;
  HWND tooltip = nullptr;
  while ((tooltip = FindWindowExW(nullptr, tooltip, TOOLTIPS_CLASSW, nullptr)) != nullptr) {
    DWORD processId = 0;
    GetWindowThreadProcessId(tooltip, &processId);
    // TTM_ENUMTOOLSW writes into the memory its pointer names inside the tooltip's process, so the
    // record and its text buffer are allocated there.
    UniqueHandle process(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId));
    if (!process) continue;
    // The tool's record and its text buffer have to live in the shell's memory.
    constexpr SIZE_T kTextChars = 256;
    const SIZE_T size = sizeof(TTTOOLINFOW) + kTextChars * sizeof(wchar_t);
    auto* remote = static_cast<BYTE*>(VirtualAllocEx(process.get(), nullptr, size, MEM_COMMIT, PAGE_READWRITE));
    if (!remote) continue;
    const int count = static_cast<int>(SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      TTTOOLINFOW info{};
      info.cbSize = sizeof info;
      // The text pointer names the buffer that follows the record in the remote block.
      info.lpszText = reinterpret_cast<wchar_t*>(remote + sizeof info);
      const wchar_t empty[1] = {};
      WriteProcessMemory(process.get(), remote, &info, sizeof info, nullptr);
      // The buffer starts empty, so a tool without text reads back as empty and is skipped.
      WriteProcessMemory(process.get(), remote + sizeof info, empty, sizeof empty, nullptr);
      if (!SendMessageW(tooltip, TTM_ENUMTOOLSW, i, reinterpret_cast<LPARAM>(remote))) continue;
      wchar_t text[kTextChars] = {};
      // One character less than the buffer is read, so `text` stays null-terminated.
      ReadProcessMemory(process.get(), remote + sizeof info, text, sizeof text - sizeof(wchar_t), nullptr);
      if (text[0]) tips.emplace_back(text);
    }
    VirtualFreeEx(process.get(), remote, 0, MEM_RELEASE);
  }
  return tips;
}

namespace {

HWND FieldMessageWindow(HWND form) {
  HWND tip = nullptr;
  while ((tip = FindWindowExW(nullptr, tip, TOOLTIPS_CLASSW, nullptr)) != nullptr) {
    // The field message is the first visible tooltip that `form` owns.
    if (GetWindow(tip, GW_OWNER) == form && IsWindowVisible(tip)) return tip;
  }
  return nullptr;
}

}  // namespace

std::wstring FieldMessageOf(HWND form) {
  HWND tip = FieldMessageWindow(form);
  return tip ? WindowText(tip) : std::wstring();
}

bool FieldMessagePointsAt(HWND form, HWND field) {
  HWND tip = FieldMessageWindow(form);
  RECT message{}, bounds{};
  if (!tip || !GetWindowRect(tip, &message) || !GetWindowRect(field, &bounds)) return false;
  // The message's top must lie within half the field's height of the field's bottom, and the two
  // must overlap across. A field from 100 to 124 gives a slack of 12, so the top must fall between
  // 112 and 136.
  const LONG slack = (bounds.bottom - bounds.top) / 2;
  return message.top >= bounds.bottom - slack && message.top <= bounds.bottom + slack &&
         message.left < bounds.right && message.right > bounds.left;
}

HWND FocusIn(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  // The focus is looked up in the GUI thread of the window's thread; null if that lookup fails.
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

void DeleteKey32(HKEY root, const wchar_t* path) {
  HKEY key = nullptr;
  // A key that cannot be opened, such as a missing one, leaves nothing to do.
  if (RegOpenKeyExW(root, path, 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY, &key) != ERROR_SUCCESS) return;
  // Deletes the key's contents first, then the key itself, both in the 32-bit view.
  RegDeleteTreeW(key, nullptr);
  RegCloseKey(key);
  RegDeleteKeyExW(root, path, KEY_WOW64_32KEY, 0);
}

}  // namespace zorvik::testing
