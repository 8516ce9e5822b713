// The window-closing pass against a helper process that opens one window of
// each kind. It asks every other program in the Wine prefix to close, so it
// runs on its own (see CMakeLists.txt).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "power.h"
#include "wine_support.h"

namespace zorvik {
namespace {

LRESULT CALLBACK CountCloses(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    ++*reinterpret_cast<int*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Neither the shell's desktop (which answers with the Shut Down dialog) nor
// its taskbars are asked.
TEST(CloseOtherWindowsTest, AsksOnlyOrdinaryTitledWindowsOfOtherProcesses) {
  const std::filesystem::path record =
      std::filesystem::temp_directory_path() / ("zorvik-closes-" + std::to_string(GetCurrentProcessId()) + ".txt");
  std::wstring commandLine = L"\"" + testing::WindowsPath(ZORVIK_HELPER) + L"\" windows \"" + record.wstring() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION helper{};
  ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                             &helper));
  ASSERT_TRUE(testing::WaitFor([&] { return testing::FindProcessWindow(helper.dwProcessId, L"ZorvikHelperWindow", L"helper tool"); }));
  Sleep(300);

  // A window of our own, visible and titled, must be left alone.
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = CountCloses;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"ZorvikOwnWindow";
  RegisterClassExW(&windowClass);
  int ownCloses = 0;
  const HWND own = CreateWindowExW(0, L"ZorvikOwnWindow", L"own", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100,
                                   nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  SetWindowLongPtrW(own, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&ownCloses));

  platform::CloseOtherWindows();

  // Posted after the close requests, so the helper has handled them all when it ends.
  PostMessageW(testing::FindProcessWindow(helper.dwProcessId, L"ZorvikHelperWindow", L""), WM_APP, 0, 0);
  EXPECT_EQ(WaitForSingleObject(helper.hProcess, 10000), WAIT_OBJECT_0);
  CloseHandle(helper.hProcess);
  CloseHandle(helper.hThread);
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  EXPECT_EQ(ownCloses, 0);
  DestroyWindow(own);

  std::ifstream file(record);
  std::vector<std::string> closed;
  for (std::string line; std::getline(file, line);) closed.push_back(line);
  file.close();
  std::filesystem::remove(record);
  std::sort(closed.begin(), closed.end());
  EXPECT_EQ(closed, (std::vector<std::string>{"desktop-owned", "minimized", "visible"}));
}

}  // namespace
}  // namespace zorvik
