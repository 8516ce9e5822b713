// The installer and the uninstaller, run silently under Wine as a user's
// deployment tool would run them.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "handles.h"
#include "logon_tasks.h"
#include "wine_support.h"

namespace zorvik {
namespace {

using testing::RunCommand;
using testing::WaitFor;

constexpr wchar_t kInstallDir[] = L"C:\\zorvik-install-test";

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The autostart value of earlier versions, in the 32-bit view where the program keeps it.
constexpr wchar_t kRunKey[] = L"HKLM\\Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run";
void PutRunValue() {
  ASSERT_EQ(RunCommand(std::wstring(L"reg add ") + kRunKey + L" /v Vevidi /d \"\\\"" + kInstallDir +
                       L"\\Zorvik.exe\\\"\" /f").exitCode, 0u);
}
bool RunValueExists() { return RunCommand(std::wstring(L"reg query ") + kRunKey + L" /v Vevidi").exitCode == 0; }

TEST(Installer, InstallsStartsAndUninstallsKeepingTheTasks) {
  const std::wstring dir = kInstallDir;
  PutRunValue();  // left by an earlier version
  ASSERT_EQ(RunCommand(L"\"" + testing::WindowsPath(ZORVIK_SETUP) + L"\" /S /D=" + dir).exitCode, 0u);
  WindowsLogonTasks logonTasks;
  EXPECT_TRUE(logonTasks.Command()) << "no logon task to start Zorvik with Windows";
  EXPECT_FALSE(RunValueExists()) << "the logon task takes the Run value's place";
  for (const wchar_t* file : {L"\\Zorvik.exe", L"\\QLLJ.bat", L"\\Zorvik.CHM", L"\\uninstall.exe",
                              L"\\PolicyDefinitions\\Zorvik.admx", L"\\PolicyDefinitions\\en-US\\Zorvik.adml",
                              L"\\PolicyDefinitions\\zh-CN\\Zorvik.adml"})
    EXPECT_TRUE(Exists(dir + file)) << testing::Narrow(file);
  wchar_t programs[MAX_PATH] = {};
  ExpandEnvironmentStringsW(L"%ProgramData%\\Microsoft\\Windows\\Start Menu\\Programs\\Zorvik\\Zorvik.lnk", programs,
                            MAX_PATH);
  EXPECT_TRUE(Exists(programs));

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  std::wstring commandLine = L"\"" + dir + L"\\Zorvik.exe\"";
  ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                             &info));
  UniqueHandle process(info.hProcess), thread(info.hThread);
  ASSERT_TRUE(WaitFor([&] { return testing::FindProcessWindow(info.dwProcessId, L"TForm1") != nullptr; }));

  // The uninstaller copies itself away and returns at once; it ends the
  // running program, then removes the files, the logon task and a Run value
  // written where no task could be made.
  PutRunValue();
  RunCommand(L"\"" + dir + L"\\uninstall.exe\" /S");
  EXPECT_EQ(WaitForSingleObject(info.hProcess, 15000), WAIT_OBJECT_0) << "the running Zorvik was not ended";
  EXPECT_TRUE(WaitFor([&] { return !Exists(dir); }, std::chrono::seconds(15))) << "the install folder is still there";
  EXPECT_FALSE(Exists(programs));
  EXPECT_TRUE(WaitFor([&] { return !logonTasks.Command(); })) << "the logon task is still there";
  EXPECT_FALSE(RunValueExists());
  EXPECT_EQ(RunCommand(L"reg query HKLM\\Software\\Wow6432Node\\Dorvane\\Zorvik /v TaskNum").exitCode, 0u)
      << "a silent uninstall keeps the tasks and settings";
}

}  // namespace
}  // namespace zorvik
