// The command line of the real program, used as a script uses it: started
// with arguments, waited for and judged by its exit code, the files it
// writes and the store, with and without a copy of the program running.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <variant>

#include "program.h"
#include "text.h"

namespace zorvik {
namespace {

using testing::FindProcessWindow;
using testing::Program;
using testing::QueryStore;
using testing::WaitFor;
using testing::WindowText;

constexpr UINT kExitCommand = 117;
constexpr int kSettingsCancel = 212;

// The export of StoreTwoTasks after its header.
constexpr char kTwoTasksExported[] =
    "soundpath=C:\\警告.wav\r\ntishi=90\r\nshutapp=1\r\nTaskNum=2\r\nkaiji=0\r\nrejian=0\r\n"
    "A1=每天8时0分\r\nB1=提醒\r\nC1=下班时间到。\r\nD1=启用\r\n"
    "A2=空闲10分钟\r\nB2=关闭计算机\r\nC2=\r\nD2=禁用\r\n"
    "CatchUpMissed=0\r\nWarnAheadMinutes=5\r\n";
// A file to import: other settings and one task, as an older version wrote it.
constexpr char kOneTaskFile[] =
    "soundpath=\r\ntishi=30\r\nshutapp=0\r\nTaskNum=1\r\nkaiji=0\r\nrejian=1\r\n"
    "A1=每周1日9时0分\r\nB1=提醒\r\nC1=周会\r\nD1=启用\r\n";
// Its settings after the six, which the import gives their defaults.
constexpr char kNewerSettingsExported[] = "CatchUpMissed=0\r\nWarnAheadMinutes=5\r\n";

std::wstring Quoted(const std::filesystem::path& path) { return L"\"" + path.wstring() + L"\""; }

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// An export file's text after its header lines.
std::string Exported(const std::filesystem::path& path) {
  const std::string text = DecodeGbk(ReadBytes(path)).value_or("(not GBK)");
  EXPECT_EQ(text.rfind("2020.05.10\r\nZorvik2020任务设置\r\n导出时间:", 0), 0u) << "the header";
  const std::size_t header = text.find("\r\n\r\n");
  return header == std::string::npos ? text : text.substr(header + 4);
}

int VisibleWindows(const wchar_t* className) {
  int count = 0;
  for (HWND window = nullptr; (window = FindWindowExW(nullptr, window, className, nullptr)) != nullptr;)
    count += IsWindowVisible(window) ? 1 : 0;
  return count;
}

int ProgramWindows() {
  int count = 0;
  for (HWND window = nullptr; (window = FindWindowExW(nullptr, window, L"TForm1", nullptr)) != nullptr;) ++count;
  return count;
}


bool InStore(const std::wstring& line) { return QueryStore().find(line) != std::wstring::npos; }

class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::DeleteKey32(HKEY_LOCAL_MACHINE, testing::kStoreKey);
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    folder_ = std::filesystem::path(temp) / L"zorvik-命令行";
    log_ = folder_ / L"actions.log";
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    if (running_) StopProgram();
    std::filesystem::remove_all(folder_);
    testing::DeleteKey32(HKEY_LOCAL_MACHINE, testing::kStoreKey);
  }

  // Values of the store, as the program will find them.
  static void Store(std::initializer_list<std::pair<const wchar_t*, std::variant<DWORD, std::wstring>>> values) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, testing::kStoreKey, 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_32KEY,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const UniqueHKey owned(key);
    for (const auto& [name, value] : values) {
      if (const DWORD* number = std::get_if<DWORD>(&value)) {
        RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(number), sizeof *number);
      } else {
        const std::wstring& text = std::get<std::wstring>(value);
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
      }
    }
  }
  static void StoreTwoTasks() {
    Store({{L"soundpath", L"C:\\警告.wav"}, {L"tishi", 90ul}, {L"shutapp", 1ul}, {L"TaskNum", 2ul}, {L"kaiji", 0ul},
           {L"rejian", 0ul}, {L"A1", L"每天8时0分"}, {L"B1", L"提醒"}, {L"C1", L"下班时间到。"}, {L"D1", L"启用"},
           {L"A2", L"空闲10分钟"}, {L"B2", L"关闭计算机"}, {L"C2", L""}, {L"D2", L"禁用"},
           {L"CatchUpMissed", 0ul}, {L"WarnAheadMinutes", 5ul}});
  }

  // Runs the program as a script would: waits for it, and returns its exit code.
  static DWORD Run(const std::wstring& arguments) {
    Program command(ZORVIK_EXE, {}, arguments);
    EXPECT_TRUE(command.Ended(30000)) << testing::Narrow(arguments) << ": still running, a window waits";
    return command.ExitCode();
  }

  // The program that keeps running; its main window once its icon is there.
  // The test build's clock starts a little before 14:37.
  HWND StartProgram(const std::string& exe = ZORVIK_EXE, const std::wstring& arguments = {}) {
    running_ = std::make_unique<Program>(exe,
                                         std::vector<std::pair<std::wstring, std::wstring>>{
                                             {L"ZORVIK_TEST_LOG", log_.wstring()},
                                             {L"ZORVIK_TEST_CLOCK", L"2024-05-15 14:36:58"}},
                                         arguments);
    HWND main = nullptr;
    EXPECT_TRUE(WaitFor([&] { return (main = running_->MainWindow()) != nullptr && testing::TrayIconShown(main); }));
    return main;
  }
  void StopProgram() {
    PostMessageW(running_->MainWindow(), WM_COMMAND, kExitCommand, 0);
    EXPECT_TRUE(running_->Ended());
    running_.reset();
  }

  // A message box of the running program, once shown; its text is checked
  // and the box closed.
  void ExpectBoxOfTheProgram(const wchar_t* caption, const std::wstring& text, const char* screenshot = nullptr) {
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] {
      return (box = FindProcessWindow(running_->id(), L"#32770", caption)) != nullptr && IsWindowVisible(box);
    }));
    EXPECT_EQ(WindowText(GetDlgItem(box, 0xFFFF)), text);
    if (screenshot) {
      Sleep(300);  // painted
      testing::SaveScreenshot(screenshot);
    }
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(box); }));
  }

  std::filesystem::path folder_, log_;
  std::unique_ptr<Program> running_;
};

TEST_F(CommandLineTest, ExportWritesWhatTheStoreHoldsWhetherTheProgramRunsOrNot) {
  StoreTwoTasks();
  EXPECT_EQ(Run(L"/export " + Quoted(folder_ / L"alone.txt")), 0u);
  EXPECT_EQ(Exported(folder_ / L"alone.txt"), kTwoTasksExported);
  EXPECT_EQ(ProgramWindows(), 0) << "an export starts no program";

  StartProgram();
  // A name without a folder is taken in the second start's current folder,
  // not in the running program's.
  wchar_t ownFolder[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, ownFolder);
  SetCurrentDirectoryW(folder_.c_str());
  EXPECT_EQ(Run(L"-EXPORT handed-over.txt"), 0u);
  SetCurrentDirectoryW(ownFolder);
  EXPECT_EQ(Exported(folder_ / L"handed-over.txt"), kTwoTasksExported);
  EXPECT_EQ(ProgramWindows(), 1) << "the second start made no window of its own";

  EXPECT_EQ(Run(L"/export " + Quoted(folder_ / L"no-such-folder" / L"x.txt") + L" /quiet"), 2u);
}

TEST_F(CommandLineTest, ImportAppendsOrReplacesAndRefusesWhatIsNoSettingsFile) {
  StoreTwoTasks();
  const auto file = folder_ / L"one-task.txt", notes = folder_ / L"notes.txt";
  WriteBytes(file, kOneTaskFile);
  WriteBytes(notes, "购物清单\r\n牛奶\r\n");

  EXPECT_EQ(Run(L"/import " + Quoted(file) + L" /append"), 0u);
  EXPECT_TRUE(InStore(L"TaskNum    REG_DWORD    0x3"));
  EXPECT_TRUE(InStore(L"A1    REG_SZ    每天8时0分"));
  EXPECT_TRUE(InStore(L"A3    REG_SZ    每周1日9时0分"));
  EXPECT_TRUE(InStore(L"tishi    REG_DWORD    0x1e"));

  const std::wstring before = QueryStore();
  EXPECT_EQ(Run(L"/import " + Quoted(notes) + L" /quiet"), 2u);
  EXPECT_EQ(Run(L"/import " + Quoted(folder_ / L"missing.txt") + L" /quiet"), 2u);
  EXPECT_EQ(QueryStore(), before);

  StartProgram();
  Program refused(ZORVIK_EXE, {}, L"/import " + Quoted(notes));
  ASSERT_TRUE(refused.Ended());
  EXPECT_EQ(refused.ExitCode(), 2u);
  ExpectBoxOfTheProgram(L"失败", L"这个文件不是Zorvik的设置文件，没有导入任何内容。", "command-line-import-refused");
  EXPECT_EQ(QueryStore(), before);

  EXPECT_EQ(Run(L"/import " + Quoted(file) + L" /quiet"), 0u);
  EXPECT_TRUE(InStore(L"TaskNum    REG_DWORD    0x1"));
  EXPECT_TRUE(InStore(L"A1    REG_SZ    每周1日9时0分"));
  EXPECT_FALSE(InStore(L"A2    REG_SZ"));
  Sleep(500);
  EXPECT_EQ(FindProcessWindow(running_->id(), L"#32770"), nullptr) << "/quiet, and still a box";
  // The running program took the imported settings as well.
  EXPECT_EQ(Run(L"/export " + Quoted(folder_ / L"after.txt")), 0u);
  EXPECT_EQ(Exported(folder_ / L"after.txt"), std::string(kOneTaskFile) + kNewerSettingsExported);
}

TEST_F(CommandLineTest, WrongArgumentsShowTheUsageUnlessQuiet) {
  struct Case {
    const wchar_t* arguments;
    DWORD exitCode;
    const wchar_t* firstLine;  // of the usage box; none: no box
  };
  const Case cases[] = {
      {L"/shutdown abc", 1, L"分钟数“abc”无效：应为 0 到 10080 的整数。"},
      {L"/export", 1, L"“/export”后面缺少文件名。"},
      {L"/?", 0, L"用法：Zorvik.exe [命令] [/quiet]"},
      {L"/restart 5 /bogus /quiet", 1, nullptr},
      {L"-? -QUIET", 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Narrow(c.arguments));
    Program program(ZORVIK_EXE, {}, c.arguments);
    if (c.firstLine) {
      HWND box = nullptr;
      ASSERT_TRUE(WaitFor([&] {
        return (box = FindProcessWindow(program.id(), L"#32770", L"Zorvik")) != nullptr && IsWindowVisible(box);
      }));
      const std::wstring text = WindowText(GetDlgItem(box, 0xFFFF));
      EXPECT_EQ(text.substr(0, text.find(L'\n')), c.firstLine);
      EXPECT_NE(text.find(L"/import <文件> /append"), std::wstring::npos);
      if (c.exitCode == 0) {
        Sleep(300);
        testing::SaveScreenshot("command-line-usage");
      }
      PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
    ASSERT_TRUE(program.Ended());
    EXPECT_EQ(program.ExitCode(), c.exitCode);
  }
  EXPECT_EQ(ProgramWindows(), 0);
}

TEST_F(CommandLineTest, CancelWithNothingPendingEndsWithThree) {
  EXPECT_EQ(Run(L"/cancel /quiet"), 3u);
  EXPECT_EQ(ProgramWindows(), 0) << "a cancel starts no program";

  StartProgram();
  EXPECT_EQ(Run(L"/CANCEL"), 3u);
  ExpectBoxOfTheProgram(L"提示", L"没有等待执行的关机、重启或注销。");
}

// The test build takes the countdown: nothing is really shut down. Its
// reminder, due at 14:37, runs only while monitoring is on.
TEST_F(CommandLineTest, AShutdownHandedToTheRunningProgramCountsDownUntilCancelled) {
  Store({{L"tishi", 30ul}, {L"TaskNum", 1ul}, {L"A1", L"每天14时37分"}, {L"B1", L"提醒"}, {L"C1", L"周会"},
         {L"D1", L"启用"}});
  HWND main = StartProgram(ZORVIK_RECORDING_EXE);
  EXPECT_EQ(Run(L"/shutdown 0"), 0u);
  ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(main) != FALSE; }));
  EXPECT_EQ(WindowText(main), L"Windows 正在准备关机...");
  EXPECT_EQ(WindowText(GetDlgItem(main, IDCANCEL)), L"取消关机");
  Sleep(300);
  testing::SaveScreenshot("command-line-countdown");

  EXPECT_EQ(Run(L"/cancel"), 0u);
  EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(main); }));
  EXPECT_TRUE(WaitFor([&] { return ReadBytes(log_) == "ShowReminder 周会\n"; }, std::chrono::seconds(15)))
      << "monitoring was paused, though no task asked for this countdown";

  // A delayed one waits, and is cancelled just the same.
  EXPECT_EQ(Run(L"/restart 5 /quiet"), 0u);
  Sleep(500);
  EXPECT_FALSE(IsWindowVisible(main));
  EXPECT_EQ(Run(L"/cancel /quiet"), 0u);
  EXPECT_EQ(Run(L"/cancel /quiet"), 3u);
  EXPECT_EQ(ReadBytes(log_), "ShowReminder 周会\n") << "a cancelled action ran";
}

// What the administrator's policy refuses ends with 4 and changes nothing:
// an import into a locked task list, with or without the program running,
// and the cancel of a countdown the policy keeps from being cancelled.
TEST_F(CommandLineTest, WhatThePolicyRefusesEndsWithFour) {
  testing::PolicyKeys policy;
  ASSERT_TRUE(policy.Set(L"HKLM", L"/v LockTaskList /t REG_DWORD /d 1"));
  ASSERT_TRUE(policy.Set(L"HKLM", L"/v NoCancel /t REG_DWORD /d 1"));
  StoreTwoTasks();
  const auto file = folder_ / L"one-task.txt";
  WriteBytes(file, kOneTaskFile);
  const std::wstring before = QueryStore();
  EXPECT_EQ(Run(L"/import " + Quoted(file) + L" /quiet"), 4u);

  HWND main = StartProgram(ZORVIK_RECORDING_EXE);
  EXPECT_EQ(Run(L"/import " + Quoted(file) + L" /append /quiet"), 4u);
  EXPECT_EQ(QueryStore(), before);
  EXPECT_EQ(Run(L"/shutdown 0"), 0u);
  ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(main) != FALSE; }));
  EXPECT_EQ(Run(L"/cancel /quiet"), 4u);
  EXPECT_TRUE(IsWindowVisible(main)) << "the countdown goes on";
}

TEST_F(CommandLineTest, APowerOrSettingsCommandStartsTheProgramWhenNoneRuns) {
  StartProgram(ZORVIK_EXE, L"/settings");
  HWND dialog = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    return (dialog = FindProcessWindow(running_->id(), L"TForm3", L"设置")) != nullptr && IsWindowVisible(dialog);
  }));
  EXPECT_EQ(Run(L"/settings"), 0u);
  EXPECT_EQ(VisibleWindows(L"TForm3"), 1) << "the open dialog comes forward";
  PostMessageW(GetDlgItem(dialog, kSettingsCancel), BM_CLICK, 0, 0);
  EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(dialog); }));
  StopProgram();

  HWND main = StartProgram(ZORVIK_RECORDING_EXE, L"/logoff 0");
  ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(main) != FALSE; }));
  EXPECT_EQ(WindowText(main), L"Windows 正在准备注销...");
  EXPECT_EQ(Run(L"/cancel /quiet"), 0u);
  EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(main); }));
}

}  // namespace
}  // namespace zorvik
