// The real program, started under Wine and watched from outside: its
// windows, its tray icon and the registry.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "program.h"

namespace zorvik {
namespace {

using testing::FindProcessWindow;
using testing::RunCommand;
using testing::WaitFor;

using testing::Program;
using testing::QueryStore;
using testing::TrayIconShown;
using testing::kStoreKey;
using testing::kStoreKeyOnDisk;
// The command id of the tray menu's 退出(&X) item; posting it to the main window ends the program
// the way the menu would.
constexpr UINT kExitCommand = 117;
constexpr wchar_t kInstanceMutex[] = L"Global\\bqoxbe2061-212821";

// Each test starts and ends with no store key in the 32-bit registry view, so a start always
// writes the defaults and no test sees another test's values.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::DeleteKey32(HKEY_LOCAL_MACHINE, kStoreKey); }
  void TearDown() override { testing::DeleteKey32(HKEY_LOCAL_MACHINE, kStoreKey); }
};

TEST_F(ProgramTest, FirstStartCreatesTheDefaultsShowsTheIconAndExitsFromTheMenu) {
  Program program(ZORVIK_EXE);
  HWND main = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (main = program.MainWindow()) != nullptr; }));
  ASSERT_TRUE(WaitFor([&] { return TrayIconShown(main); }));
  // The program starts hidden and is reached through its tray icon.
  EXPECT_FALSE(IsWindowVisible(main));

  // Each expected string keeps reg.exe's four-space column layout; tishi 0x3c is the default
  // countdown of 60 seconds.
  const std::wstring values = QueryStore();
  for (const wchar_t* expected :
       {L"shutapp    REG_DWORD    0x0", L"soundpath    REG_SZ", L"tishi    REG_DWORD    0x3c",
        L"TaskNum    REG_DWORD    0x0", L"kaiji    REG_DWORD    0x0", L"rejian    REG_DWORD    0x1"})
    EXPECT_NE(values.find(expected), std::wstring::npos) << "missing " << testing::Narrow(expected) << " in\n"
                                                         << testing::Narrow(values);
  testing::SaveScreenshot("desktop-with-tray-icon");
  EXPECT_TRUE(UniqueHandle(OpenMutexW(SYNCHRONIZE, FALSE, kInstanceMutex)))
      << "one copy per machine, not per session: the name is global";

  // The message is posted rather than sent, so this thread is not blocked while the program shuts
  // down; Ended then waits up to 10 seconds.
  PostMessageW(main, WM_COMMAND, kExitCommand, 0);
  ASSERT_TRUE(program.Ended());
  EXPECT_EQ(program.ExitCode(), 0u);
  // NIM_MODIFY fails once the exit has removed the icon.
  EXPECT_FALSE(TrayIconShown(main));
}

// The icon is drawn for the taskbar it sits on, and follows the theme when
// the user switches it while the program runs.
TEST_F(ProgramTest, TheTrayIconFollowsTheTaskbarTheme) {
  constexpr wchar_t kPersonalize[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
  // The lambda writes the value the taskbar theme is read from, then broadcasts ImmersiveColorSet
  // so running programs redraw for the new theme.
  const auto setTheme = [&](DWORD light) {
    RegSetKeyValueW(HKEY_CURRENT_USER, kPersonalize, L"SystemUsesLightTheme", REG_DWORD, &light, sizeof light);
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet"),
                        SMTO_ABORTIFHUNG, 5000, &ignored);
  };
  // The dark theme is set before the start, so the icon is first drawn for a dark taskbar.
  setTheme(0);
  Program program(ZORVIK_EXE);
  HWND main = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (main = program.MainWindow()) != nullptr; }));
  ASSERT_TRUE(WaitFor([&] { return TrayIconShown(main); }));
  HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr);
  ASSERT_TRUE(taskbar);
  RECT area{};
  GetWindowRect(taskbar, &area);
  const auto pixels = [&] { return testing::ScreenPixels(area); };
  // The taskbar as it stays once the new icon is drawn.
  std::vector<std::uint32_t> dark = pixels();
  // Each pass stores the new capture in dark and compares it with the previous one; the wait ends
  // once two captures taken 200 ms apart match.
  ASSERT_TRUE(WaitFor([&] {
    Sleep(200);
    return std::exchange(dark, pixels()) == dark;
  }));

  setTheme(1);
  EXPECT_TRUE(WaitFor([&] { return pixels() != dark; })) << "the icon did not change for a light taskbar";
  testing::SaveScreenshot("tray-icon-light-taskbar", taskbar);
  setTheme(0);
  EXPECT_TRUE(WaitFor([&] { return pixels() == dark; })) << "the icon did not come back for a dark taskbar";
  // The theme value is removed so later tests do not see it.
  RegDeleteKeyValueW(HKEY_CURRENT_USER, kPersonalize, L"SystemUsesLightTheme");
}

TEST_F(ProgramTest, SecondStartIsRefusedAndCreatesNothing) {
  Program first(ZORVIK_EXE);
  HWND main = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (main = first.MainWindow()) != nullptr; }));
  ASSERT_TRUE(WaitFor([&] { return TrayIconShown(main); }));
  // The first start's store is deleted here, so the reg query at the end shows whether the refused
  // start wrote one.
  testing::DeleteKey32(HKEY_LOCAL_MACHINE, kStoreKey);

  Program second(ZORVIK_EXE);
  HWND box = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    // The refused start shows a standard message box (dialog class #32770) titled 提示.
    return (box = FindProcessWindow(second.id(), L"#32770", L"提示")) != nullptr && IsWindowVisible(box);
  }));
  // 0xFFFF is the id of a message box's text control.
  EXPECT_EQ(testing::WindowText(GetDlgItem(box, 0xFFFF)), L"Zorvik2024，已经运行。");
  EXPECT_EQ(second.MainWindow(), nullptr);
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(second.Ended());
  EXPECT_EQ(second.ExitCode(), 0u);
  EXPECT_NE(RunCommand(L"reg query " + std::wstring(kStoreKeyOnDisk)).exitCode, 0u)
      << "the refused start must not create the store";

  PostMessageW(main, WM_COMMAND, kExitCommand, 0);
  ASSERT_TRUE(first.Ended());
}

// tishi is written as text where the program reads a DWORD.
TEST_F(ProgramTest, AWrongTypedSettingIsResetAndStartUpCompletes) {
  ASSERT_EQ(RunCommand(L"reg add " + std::wstring(kStoreKeyOnDisk) + L" /v tishi /t REG_SZ /d abc /f").exitCode,
            0u);
  Program program(ZORVIK_EXE);
  HWND box = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    return (box = FindProcessWindow(program.id(), L"#32770", L"提示")) != nullptr && IsWindowVisible(box);
  }));
  EXPECT_NE(testing::WindowText(GetDlgItem(box, 0xFFFF)).find(L"tishi"), std::wstring::npos);
  HWND main = program.MainWindow();
  ASSERT_NE(main, nullptr);
  // The icon and the repaired value must already be in place while the notice is still open.
  EXPECT_TRUE(TrayIconShown(main));
  EXPECT_NE(QueryStore().find(L"tishi    REG_DWORD    0x3c"), std::wstring::npos);
  // The notice is closed before the exit command, so the program is not waiting on its box when
  // told to end.
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  PostMessageW(main, WM_COMMAND, kExitCommand, 0);
  ASSERT_TRUE(program.Ended());
}

}  // namespace
}  // namespace zorvik
