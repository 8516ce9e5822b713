// The immediate actions against real Wine processes, windows and files.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "power.h"
#include "reminder_window.h"
#include "system_actions.h"
#include "text.h"
#include "wine_support.h"

namespace zorvik {
namespace {

namespace fs = std::filesystem;

// A folder of the test's own under the temporary folder, removed afterwards.
class ScratchFolder {
 public:
  // Names the folder after the running test and this process's id, so no two tests or test runs
  // share one; anything left from an earlier run with the same name is removed first, so each test
  // starts with an empty folder.
  ScratchFolder() {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    path_ = fs::temp_directory_path() / ("zorvik-" + name + "-" + std::to_string(GetCurrentProcessId()));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  // The error_code overload makes removal fail quietly, rather than throw from a destructor, when
  // a file inside is still held by a process the test started.
  ~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// ZORVIK_HELPER is a Unix path given at build time; the tests copy and start this helper under
// other names to stand for ordinary programs, for netsh and for a document.
std::wstring HelperPath() { return testing::WindowsPath(ZORVIK_HELPER); }

// The program is quoted as the first token, so paths with spaces, such as the one in
// OpenPathOpensTheFileInItsFolder, stay one argument; the caller owns hProcess and must close it,
// while the thread handle is closed here.
PROCESS_INFORMATION Start(const fs::path& program, const std::wstring& arguments) {
  std::wstring commandLine = L"\"" + program.wstring() + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command-line buffer, so it gets a writable std::wstring's
  // data() and not c_str().
  EXPECT_TRUE(CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &process))
      << program;
  CloseHandle(process.hThread);
  return process;
}

// The top-level reminder windows of this process, newest first.
std::vector<HWND> ReminderWindows() {
  std::vector<HWND> windows;
  HWND window = nullptr;
  // With a null parent, FindWindowExW walks the top-level windows of the reminder class one after
  // another, each search starting after the previous window.
  while ((window = FindWindowExW(nullptr, window, kReminderClassName, nullptr)) != nullptr) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    // Windows of the same class that belong to other processes, and hidden ones, are left out, so
    // a closed or never-shown reminder is not counted.
    if (owner == GetCurrentProcessId() && IsWindowVisible(window)) windows.push_back(window);
  }
  return windows;
}

// Lets this thread's windows paint and answer before they are looked at.
void PumpMessages(DWORD milliseconds) {
  // Each pass drains every queued message and then sleeps 10 ms, until the given time has passed.
  const DWORD end = GetTickCount() + milliseconds;
  MSG message;
  while (GetTickCount() < end) {
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    Sleep(10);
  }
}

class ActionsTest : public ::testing::Test {
 protected:
  // Destroys whatever reminders a test left open, so the next test's ReminderWindows starts from
  // none.
  void TearDown() override {
    for (HWND window : ReminderWindows()) DestroyWindow(window);
  }
  std::wstring fakeNetsh() const { return (scratch.path() / "netsh.exe").wstring(); }
  ScratchFolder scratch;
  // Declared after scratch, so scratch is already built when fakeNetsh() names a path inside it;
  // that file exists only once a test copies the helper there.
  SystemActions actions{GetModuleHandleW(nullptr), nullptr, fakeNetsh()};
};

TEST_F(ActionsTest, RemindersOpenSideBySideAndCloseOneByOne) {
  actions.ShowReminder("下班时间到。");
  // Long enough to need wrapping inside the text area.
  actions.ShowReminder("该吃饭了。这一行很长，要在标签里自动换行，看看换行以后的文字是否仍在标签的区域之内显示。");
  PumpMessages(300);
  std::vector<HWND> windows = ReminderWindows();
  ASSERT_EQ(windows.size(), 2u);

  SYSTEMTIME now;
  GetLocalTime(&now);
  // std::to_wstring writes no leading zeros and each clock part allows only one or two digits with
  // no leading zero, so 5 March at 9:07 must show as "2024-3-5 9:7"; "09:07" would not match.
  const std::wregex timeText(std::to_wstring(now.wYear) + L"-" + std::to_wstring(now.wMonth) + L"-" +
                             std::to_wstring(now.wDay) + L" [1-9]?[0-9]:[1-9]?[0-9]");
  std::vector<std::wstring> texts;
  for (HWND window : windows) {
    EXPECT_EQ(testing::WindowText(window), L"Zorvik2021 提示");
    RECT client{};
    GetClientRect(window, &client);
    // The client area is expected to be exactly 411 by 167 pixels.
    EXPECT_EQ(client.right, 411);
    EXPECT_EQ(client.bottom, 167);
    EXPECT_TRUE(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    texts.push_back(testing::WindowText(GetDlgItem(window, kReminderTextId)));
    const std::wstring time = testing::WindowText(GetDlgItem(window, kReminderTimeId));
    EXPECT_TRUE(std::regex_match(time, timeText)) << testing::Narrow(time);
    EXPECT_EQ(testing::WindowText(GetDlgItem(window, kReminderOkId)), L"确定");
  }
  EXPECT_TRUE(std::find(texts.begin(), texts.end(), L"下班时间到。") != texts.end());
  EXPECT_FALSE(testing::SaveScreenshot("reminders").empty());

  // BM_CLICK presses the first window's OK button; only that window closes, and the second stays
  // visible.
  SendMessageW(GetDlgItem(windows[0], kReminderOkId), BM_CLICK, 0, 0);
  PumpMessages(100);
  EXPECT_FALSE(IsWindow(windows[0]));
  EXPECT_TRUE(IsWindowVisible(windows[1]));
}

// A text that fits sits in the middle of its area with no scroll bar; a
// longer one scrolls, down to its last line, instead of being cut off.
TEST_F(ActionsTest, AReminderCentresAShortTextAndScrollsALongOne) {
  std::string longText;
  // Twenty numbered sentences, far more than the text area holds at once.
  for (int i = 1; i <= 20; ++i) longText += "第" + std::to_string(i) + "句：这是一段很长的提醒文字。";
  actions.ShowReminder("下班时间到。");
  actions.ShowReminder(longText);
  PumpMessages(300);
  const std::vector<HWND> windows = ReminderWindows();
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_FALSE(testing::SaveScreenshot("reminder-long-text").empty());
  for (HWND window : windows) {
    const HWND text = GetDlgItem(window, kReminderTextId);
    const std::wstring shown = testing::WindowText(text);
    SCOPED_TRACE(testing::Narrow(shown.substr(0, 6)));
    RECT box{};
    GetWindowRect(text, &box);
    // Converts the text box from screen coordinates to the reminder's client coordinates, so its
    // edges compare with the text area's bounds, 16 and 121.
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&box), 2);
    const int lines = static_cast<int>(SendMessageW(text, EM_GETLINECOUNT, 0, 0));
    const bool scrolls = (GetWindowLongW(text, GWL_STYLE) & WS_VSCROLL) != 0;
    if (shown == L"下班时间到。") {
      EXPECT_FALSE(scrolls);
      EXPECT_EQ(lines, 1);
      // Centred means the gap from 16 down to the box's top equals the gap from its bottom down to
      // 121, within one pixel; a box from 60 to 77 gives 44 and 44.
      EXPECT_NEAR(box.top - 16, 121 - box.bottom, 1) << "not in the middle of its area";
      continue;
    }
    // The whole text must be held by the control, not a shortened copy.
    EXPECT_EQ(shown, Widen(longText)) << "the text is cut";
    EXPECT_TRUE(scrolls);
    EXPECT_EQ(box.top, 16);
    EXPECT_EQ(box.bottom, 121);
    EXPECT_EQ(SendMessageW(text, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    SendMessageW(text, WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_GT(SendMessageW(text, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    RECT client{};
    GetClientRect(text, &client);
    const LRESULT last = SendMessageW(text, EM_POSFROMCHAR, shown.size() - 1, 0);
    // For an edit control the y position sits in the high word; the cast through short keeps a
    // position above the view negative instead of a large positive number.
    const int lastTop = static_cast<short>(HIWORD(last));
    EXPECT_TRUE(lastTop >= 0 && lastTop < client.bottom) << "the last line cannot be scrolled into sight";
    EXPECT_GT(lines, 5);
  }
}

TEST_F(ActionsTest, CloseProgramByNameEndsEveryInstanceWhateverTheCase) {
  const fs::path idle = scratch.path() / "ZvkIdle.exe", other = scratch.path() / "ZvkOther.exe";
  fs::copy_file(HelperPath(), idle);
  fs::copy_file(HelperPath(), other);
  std::vector<HANDLE> instances;
  // Three instances run under one name and a bystander under another, so the test can see both
  // that all matches end and that nothing else does.
  for (int i = 0; i < 3; ++i) instances.push_back(Start(idle, L"idle").hProcess);
  const HANDLE bystander = Start(other, L"idle").hProcess;

  EXPECT_EQ(actions.CloseProgramByName("zvkidle"),  // no match without the extension
            (ActionResult{RunOutcome::Succeeded, "程序没有运行"}));
  // With bWaitAll FALSE the wait returns as soon as any one instance ends; a timeout after 300 ms
  // shows that none was ended.
  EXPECT_EQ(WaitForMultipleObjects(3, instances.data(), FALSE, 300), static_cast<DWORD>(WAIT_TIMEOUT));

  // The name matches regardless of case, and the result counts all three processes.
  EXPECT_EQ(actions.CloseProgramByName("zVKiDLE.EXE"), (ActionResult{RunOutcome::Succeeded, "结束了3个进程"}));
  EXPECT_EQ(WaitForMultipleObjects(3, instances.data(), TRUE, 5000), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(bystander, 300), static_cast<DWORD>(WAIT_TIMEOUT)) << "another program was ended";

  // The bystander is ended by the test itself, so no process outlives it.
  TerminateProcess(bystander, 0);
  WaitForSingleObject(bystander, 5000);
  for (HANDLE process : instances) CloseHandle(process);
  CloseHandle(bystander);
}

TEST_F(ActionsTest, SetAdapterStateHandsTheNameToTheNetworkShellAsOneArgument) {
  fs::copy_file(HelperPath(), fakeNetsh());
  const fs::path record = scratch.path() / "command-line.txt";
  // The variable is set in this process, so each netsh started from here inherits it and writes
  // the command line it received into that file.
  SetEnvironmentVariableW(L"ZORVIK_HELPER_RECORD", record.c_str());
  // Waits for a non-empty record, gives the writer 100 ms more to finish, reads the bytes as
  // UTF-16 and deletes the file, so the next call waits for a fresh record rather than rereading
  // this one.
  const auto recorded = [&] {
    EXPECT_TRUE(testing::WaitFor([&] { return fs::exists(record) && fs::file_size(record) > 0; }));
    Sleep(100);
    std::ifstream file(record, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    file.close();
    fs::remove(record);
    // The division by sizeof(wchar_t) drops a trailing odd byte.
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
  };

  actions.SetAdapterState("本地 连接 & 2", false, [](const ActionResult&) {});
  const std::wstring line = recorded();
  // The whole name is quoted once, so its spaces and ampersand reach netsh inside one argument.
  EXPECT_EQ(line, L"\"" + fakeNetsh() + L"\" int set int name=\"本地 连接 & 2\" admin=disable");
  int count = 0;
  // CommandLineToArgvW splits the line as a started program would: program, int, set, int,
  // name=..., admin=disable makes six, and the quotes vanish from the fifth.
  LPWSTR* arguments = CommandLineToArgvW(line.c_str(), &count);
  ASSERT_EQ(count, 6);
  EXPECT_STREQ(arguments[4], L"name=本地 连接 & 2");
  LocalFree(arguments);

  actions.SetAdapterState("以太网", true, [](const ActionResult&) {});
  EXPECT_EQ(recorded(), L"\"" + fakeNetsh() + L"\" int set int name=\"以太网\" admin=enable");
  // A switch that succeeds must show no reminder, so the test pumps messages long enough for one
  // to appear.
  PumpMessages(300);
  EXPECT_TRUE(ReminderWindows().empty()) << "a switch that worked is not reported";
  // Cleared so that helpers started by later tests record nothing.
  SetEnvironmentVariableW(L"ZORVIK_HELPER_RECORD", nullptr);
}

TEST_F(ActionsTest, OpenPathOpensTheFileInItsFolder) {
  // A program stands in for a document: it writes down how it was started.
  const fs::path program = scratch.path() / L"打开 我.exe";
  fs::copy_file(HelperPath(), program);
  const fs::path record = scratch.path() / "command-line.txt";
  SetEnvironmentVariableW(L"ZORVIK_HELPER_RECORD", record.c_str());
  // OpenPath takes UTF-8, hence Narrow.
  EXPECT_EQ(actions.OpenPath(testing::Narrow(program.wstring())).outcome, RunOutcome::Succeeded);
  EXPECT_TRUE(testing::WaitFor([&] { return fs::exists(record) && fs::file_size(record) > 0; }))
      << "nothing was opened";
  SetEnvironmentVariableW(L"ZORVIK_HELPER_RECORD", nullptr);
}

TEST_F(ActionsTest, SetAdapterStateTellsWhenTheNetworkShellFails) {
  const fs::path record = scratch.path() / "command-line.txt";
  SetEnvironmentVariableW(L"ZORVIK_HELPER_RECORD", record.c_str());
  std::optional<ActionResult> ended;
  // Runs one switch with a callback that stores its result, pumps until a reminder shows (for up
  // to ten seconds), takes its text and destroys every reminder, so the next call starts from
  // none; returns an empty text if none showed.
  const auto noticeAfter = [&](const char* name) {
    ended.reset();
    actions.SetAdapterState(name, false, [&](const ActionResult& end) { ended = end; });
    std::vector<HWND> windows;
    testing::WaitFor([&] {
      PumpMessages(50);
      windows = ReminderWindows();
      return !windows.empty();
    });
    const std::wstring text = windows.empty() ? L"" : testing::WindowText(GetDlgItem(windows[0], kReminderTextId));
    for (HWND window : windows) DestroyWindow(window);
    return text;
  };

  // No netsh where it is looked for.
  EXPECT_EQ(noticeAfter("以太网"), Widen(*AdapterSwitchNotice("以太网", false, {ProgramEnd::Kind::NotStarted})));
  EXPECT_EQ(ended, (ActionResult{RunOutcome::Failed, "无法启动netsh"}));

  fs::copy_file(HelperPath(), fakeNetsh());
  // The helper is told to exit with code 1, which must be reported as a failure of netsh.
  SetEnvironmentVariableW(L"ZORVIK_HELPER_EXIT_CODE", L"1");
  EXPECT_EQ(noticeAfter("以太网"), Widen(*AdapterSwitchNotice("以太网", false, {ProgramEnd::Kind::Exited, 1})));
  EXPECT_EQ(ended, (ActionResult{RunOutcome::Failed, "netsh返回1"}));
  SetEnvironmentVariableW(L"ZORVIK_HELPER_EXIT_CODE", nullptr);
  SetEnvironmentVariableW(L"ZORVIK_HELPER_RECORD", nullptr);
}

TEST_F(ActionsTest, SetAdapterStateRefusesAHostileNameAndSaysSo) {
  fs::copy_file(HelperPath(), fakeNetsh());
  const fs::path record = scratch.path() / "command-line.txt";
  SetEnvironmentVariableW(L"ZORVIK_HELPER_RECORD", record.c_str());

  // The name holds quotes, ampersands and a redirection; the refusal comes back at once as the
  // call's own result.
  EXPECT_EQ(actions.SetAdapterState("x\" & echo owned > C:\\owned.txt & \"", false, [](const ActionResult&) {}),
            (ActionResult{RunOutcome::Failed, "网卡名称无效"}));
  PumpMessages(500);
  // No record file means netsh was never started for this name.
  EXPECT_FALSE(fs::exists(record)) << "the network shell was started";
  const std::vector<HWND> windows = ReminderWindows();
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(testing::WindowText(GetDlgItem(windows[0], kReminderTextId)),
            Widen(AdapterNameRefusedNotice("x\" & echo owned > C:\\owned.txt & \"")));
  SetEnvironmentVariableW(L"ZORVIK_HELPER_RECORD", nullptr);
}

// Stores the lParam of an SC_MONITORPOWER system command in the LPARAM that GWLP_USERDATA points
// to; the low four bits of wParam are masked, since the system uses them.
LRESULT CALLBACK RecordMonitorPower(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_MONITORPOWER) {
    *reinterpret_cast<LPARAM*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)) = lParam;
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// One hung window of another program must not stop the monitor from going
// off, nor the program that asks for it.
TEST_F(ActionsTest, MonitorOffAsksItsOwnWindowAndWaitsForNoOther) {
  const PROCESS_INFORMATION hung = Start(HelperPath(), L"hung");
  // The helper started with "hung" shows a window of this class; waiting for it makes MonitorOff
  // run while that window exists.
  ASSERT_TRUE(testing::WaitFor([&] { return testing::FindProcessWindow(hung.dwProcessId, L"ZorvikHelperWindow"); }));

  // Starts at -1, so a command that never arrives is told apart from one that does.
  LPARAM asked = -1;
  const HWND own = CreateWindowExW(0, L"STATIC", L"own", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
  // The user data is set before the window procedure is swapped, so RecordMonitorPower never reads
  // an unset pointer.
  SetWindowLongPtrW(own, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&asked));
  SetWindowLongPtrW(own, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordMonitorPower));

  // On a thread of its own, so that a call that hangs fails the test instead
  // of stopping it; this thread reads its window's messages meanwhile.
  const HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // Messages that this other thread sends to own are delivered only while the main thread pumps,
  // which waitPumping does.
  std::thread caller([&] {
    platform::MonitorOff(own);
    SetEvent(done);
  });
  // Drains messages, returns true once done is set, false once the timeout has passed, and
  // otherwise sleeps until the event is set or new input arrives.
  const auto waitPumping = [&](DWORD timeoutMs) {
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    for (;;) {
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
      const ULONGLONG now = GetTickCount64();
      if (WaitForSingleObject(done, 0) == WAIT_OBJECT_0) return true;
      if (now >= end) return false;
      MsgWaitForMultipleObjects(1, &done, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
    }
  };
  const bool returned = waitPumping(5000);
  // Ending the hung process releases any call still waiting on its window, so the unbounded wait
  // and join that follow can finish.
  TerminateProcess(hung.hProcess, 0);
  waitPumping(INFINITE);
  caller.join();
  CloseHandle(done);
  CloseHandle(hung.hProcess);
  EXPECT_TRUE(returned) << "waited on the hung window";
  MSG message;
  while (PeekMessageW(&message, own, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  DestroyWindow(own);
  // 2 is the SC_MONITORPOWER value for turning the monitor off.
  EXPECT_EQ(asked, 2) << "monitor off, through the program's own window";
}

}  // namespace
}  // namespace zorvik
