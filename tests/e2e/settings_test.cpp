// The settings dialog in the real program: opened from the tray menu, one at
// a time, adding a task through the editor as a user would.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "logon_tasks.h"
#include "program.h"

namespace zorvik {
namespace {

using testing::FindProcessWindow;
using testing::Program;
using testing::QueryStore;
using testing::WaitFor;

constexpr UINT kSettingsCommand = 104, kExitCommand = 117;
// Control identifiers of the settings dialog and the task editor.
constexpr int kAdd = 214, kOk = 211, kCancel = 212, kAutostartBox = 222, kDaily = 103, kTypeBox = 135, kEditorOk = 142;
constexpr wchar_t kRunKey[] = L"HKLM\\Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run";

bool RunValueExists() { return testing::RunCommand(std::wstring(L"reg query ") + kRunKey + L" /v Vevidi").exitCode == 0; }

int VisibleWindows(DWORD process, const wchar_t* className) {
  int count = 0;
  HWND window = nullptr;
  while ((window = FindWindowExW(nullptr, window, className, nullptr)) != nullptr) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == process && IsWindowVisible(window)) ++count;
  }
  return count;
}

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::DeleteKey32(HKEY_LOCAL_MACHINE, testing::kStoreKey); }
  void TearDown() override { testing::DeleteKey32(HKEY_LOCAL_MACHINE, testing::kStoreKey); }
};

TEST_F(SettingsTest, TheTrayItemOpensOneDialogInWhichATaskIsAdded) {
  Program program(ZORVIK_EXE);
  HWND main = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (main = program.MainWindow()) != nullptr; }));
  PostMessageW(main, WM_COMMAND, kSettingsCommand, 0);
  HWND dialog = nullptr;
  // Found only once shown: a window is found while it still makes its controls.
  ASSERT_TRUE(WaitFor([&] {
    return (dialog = FindProcessWindow(program.id(), L"TForm3", L"设置")) != nullptr && IsWindowVisible(dialog);
  }));
  SendMessageW(main, WM_COMMAND, kSettingsCommand, 0);
  EXPECT_EQ(VisibleWindows(program.id(), L"TForm3"), 1) << "a second use brings the open dialog forward";

  PostMessageW(GetDlgItem(dialog, kAdd), BM_CLICK, 0, 0);
  HWND editor = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    return (editor = FindProcessWindow(program.id(), L"TForm5", L"任务")) != nullptr && IsWindowVisible(editor);
  }));
  SendMessageW(GetDlgItem(editor, kDaily), BM_CLICK, 0, 0);
  HWND types = GetDlgItem(editor, kTypeBox);
  SendMessageW(types, CB_SETCURSEL, 0, 0);
  SendMessageW(editor, WM_COMMAND, MAKEWPARAM(kTypeBox, CBN_SELCHANGE), reinterpret_cast<LPARAM>(types));
  PostMessageW(GetDlgItem(editor, kEditorOk), BM_CLICK, 0, 0);
  EXPECT_TRUE(WaitFor([] { return QueryStore().find(L"TaskNum    REG_DWORD    0x1") != std::wstring::npos; }));
  const std::wstring values = QueryStore();
  for (const wchar_t* expected : {L"A1    REG_SZ    每天0时0分", L"B1    REG_SZ    提醒",
                                  L"C1    REG_SZ    下班时间到。", L"D1    REG_SZ    启用"})
    EXPECT_NE(values.find(expected), std::wstring::npos) << testing::Narrow(expected) << " in\n"
                                                         << testing::Narrow(values);
  testing::SaveScreenshot("settings-dialog-in-the-program", dialog);

  PostMessageW(GetDlgItem(dialog, kCancel), BM_CLICK, 0, 0);
  EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(dialog); }));
  PostMessageW(main, WM_COMMAND, kExitCommand, 0);
  ASSERT_TRUE(program.Ended());
}

// Windows skips elevated programs in the Run key at logon: the value an
// earlier version wrote becomes a logon task, which the box then shows.
TEST_F(SettingsTest, StartUpTurnsTheRunValueIntoALogonTaskThatTheBoxRemoves) {
  WindowsLogonTasks logonTasks;
  ASSERT_TRUE(logonTasks.Remove());
  const std::wstring exe = testing::WindowsPath(ZORVIK_EXE);
  ASSERT_EQ(testing::RunCommand(std::wstring(L"reg add ") + kRunKey + L" /v Vevidi /d \"" + exe + L"\" /f").exitCode, 0u);

  Program program(ZORVIK_EXE);
  HWND main = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (main = program.MainWindow()) != nullptr; }));
  EXPECT_TRUE(WaitFor([] { return !RunValueExists(); })) << "the Run value was not taken over";
  EXPECT_TRUE(logonTasks.Command());

  PostMessageW(main, WM_COMMAND, kSettingsCommand, 0);
  HWND dialog = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    return (dialog = FindProcessWindow(program.id(), L"TForm3", L"设置")) != nullptr && IsWindowVisible(dialog);
  }));
  HWND box = GetDlgItem(dialog, kAutostartBox);
  EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED);
  SendMessageW(box, BM_SETCHECK, BST_UNCHECKED, 0);
  PostMessageW(GetDlgItem(dialog, kOk), BM_CLICK, 0, 0);
  EXPECT_TRUE(WaitFor([&] { return !logonTasks.Command(); })) << "the logon task was not removed";
  EXPECT_FALSE(RunValueExists());

  PostMessageW(main, WM_COMMAND, kExitCommand, 0);
  ASSERT_TRUE(program.Ended());
}

}  // namespace
}  // namespace zorvik
