// The real program, started under Wine and watched from outside: its
// windows, its tray icon and the registry.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "handles.h"
#include "wine_support.h"

namespace zorvik {
namespace {

using testing::FindProcessWindow;
using testing::RunCommand;
using testing::WaitFor;

constexpr wchar_t kStoreKey[] = L"Software\\Dorvane\\Zorvik";
constexpr wchar_t kStoreKeyOnDisk[] = L"HKLM\\Software\\Wow6432Node\\Dorvane\\Zorvik";
constexpr UINT kExitCommand = 117;

// One started copy of the program; ended when the test is over.
class Program {
 public:
  Program() {
    std::wstring commandLine = L"\"" + testing::WindowsPath(ZORVIK_EXE) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                       &info)) {
      process_.reset(info.hProcess);
      CloseHandle(info.hThread);
      id_ = info.dwProcessId;
    }
  }
  ~Program() {
    if (process_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT) {
      TerminateProcess(process_.get(), 1);
      WaitForSingleObject(process_.get(), 5000);
    }
  }
  DWORD id() const { return id_; }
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
bool TrayIconShown(HWND owner) {
  NOTIFYICONDATAW probe{};
  probe.cbSize = sizeof probe;
  probe.hWnd = owner;
  probe.uID = 100;
  return Shell_NotifyIconW(NIM_MODIFY, &probe);
}

std::wstring QueryStore() { return RunCommand(L"reg query " + std::wstring(kStoreKeyOnDisk)).output; }

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::DeleteKey32(HKEY_LOCAL_MACHINE, kStoreKey); }
  void TearDown() override { testing::DeleteKey32(HKEY_LOCAL_MACHINE, kStoreKey); }
};

TEST_F(ProgramTest, FirstStartCreatesTheDefaultsShowsTheIconAndExitsFromTheMenu) {
  Program program;
  HWND main = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (main = program.MainWindow()) != nullptr; }));
  ASSERT_TRUE(WaitFor([&] { return TrayIconShown(main); }));
  EXPECT_FALSE(IsWindowVisible(main));

  const std::wstring values = QueryStore();
  for (const wchar_t* expected :
       {L"shutapp    REG_DWORD    0x0", L"soundpath    REG_SZ", L"tishi    REG_DWORD    0x3c",
        L"TaskNum    REG_DWORD    0x0", L"kaiji    REG_DWORD    0x0", L"rejian    REG_DWORD    0x0"})
    EXPECT_NE(values.find(expected), std::wstring::npos) << "missing " << testing::Narrow(expected) << " in\n"
                                                         << testing::Narrow(values);
  testing::SaveScreenshot("desktop-with-tray-icon");

  PostMessageW(main, WM_COMMAND, kExitCommand, 0);
  ASSERT_TRUE(program.Ended());
  EXPECT_EQ(program.ExitCode(), 0u);
  EXPECT_FALSE(TrayIconShown(main));
}

TEST_F(ProgramTest, SecondStartIsRefusedAndCreatesNothing) {
  Program first;
  HWND main = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (main = first.MainWindow()) != nullptr; }));
  ASSERT_TRUE(WaitFor([&] { return TrayIconShown(main); }));
  testing::DeleteKey32(HKEY_LOCAL_MACHINE, kStoreKey);

  Program second;
  HWND box = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (box = FindProcessWindow(second.id(), L"#32770", L"提示")) != nullptr; }));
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

TEST_F(ProgramTest, AWrongTypedSettingIsResetAndStartUpCompletes) {
  ASSERT_EQ(RunCommand(L"reg add " + std::wstring(kStoreKeyOnDisk) + L" /v tishi /t REG_SZ /d abc /f").exitCode,
            0u);
  Program program;
  HWND box = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (box = FindProcessWindow(program.id(), L"#32770", L"提示")) != nullptr; }));
  EXPECT_NE(testing::WindowText(GetDlgItem(box, 0xFFFF)).find(L"tishi"), std::wstring::npos);
  HWND main = program.MainWindow();
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(TrayIconShown(main));
  EXPECT_NE(QueryStore().find(L"tishi    REG_DWORD    0x3c"), std::wstring::npos);
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  PostMessageW(main, WM_COMMAND, kExitCommand, 0);
  ASSERT_TRUE(program.Ended());
}

}  // namespace
}  // namespace zorvik
