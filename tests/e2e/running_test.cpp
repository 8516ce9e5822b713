// The test build of the program (actions written to a log, the clock set by
// the test) driven from outside: due tasks, the countdown window, the tray
// menu, the hotkeys and the shell's restart.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cwchar>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "layout_check.h"
#include "program.h"
#include "text.h"

namespace zorvik {
namespace {

using testing::FindProcessWindow;
using testing::Program;
using testing::WaitFor;
using testing::WindowText;
using Lines = std::vector<std::string>;

constexpr UINT kTrayCallback = WM_USER + 1;
constexpr int kRunNowButton = 201, kCancelCountdownButton = IDCANCEL, kPostponeButton = 202, kPostponeMinutesBox = 203;
// The identifier of the timer that counts the minutes of a postponement.
constexpr WPARAM kPostponementTimer = 3;
constexpr int kReminderTextId = 101, kReminderOkButton = 103;
constexpr int kSettingsAdd = 214, kSettingsHistory = 251;
constexpr int kSettingsList = 201;
constexpr int kEditorDaily = 103, kEditorTypeBox = 135, kEditorArgument = 136, kEditorOk = 142;

struct Task {
  std::wstring schedule, type, argument;
};

class RunningTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::DeleteKey32(HKEY_LOCAL_MACHINE, testing::kStoreKey);
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    log_ = std::wstring(folder) + L"zorvik-actions.log";
    DeleteFileW(log_.c_str());
  }
  void TearDown() override {
    if (program_) {
      HWND main = program_->MainWindow();
      if (main) PostMessageW(main, WM_COMMAND, 117, 0);
      program_->Ended(5000);
    }
    testing::DeleteKey32(HKEY_LOCAL_MACHINE, testing::kStoreKey);
    DeleteFileW(log_.c_str());
  }

  // The settings and tasks the program will find when it starts; with no
  // hotkey choice, the store holds none.
  void Store(const std::vector<Task>& tasks, DWORD countdownSeconds = 60, std::optional<DWORD> ctrlOnHotkeys = 0,
             std::optional<DWORD> taskNum = std::nullopt) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, testing::kStoreKey, 0, nullptr, 0,
                              KEY_ALL_ACCESS | KEY_WOW64_32KEY, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    UniqueHKey owned(key);
    const auto text = [&](const std::wstring& name, const std::wstring& value) {
      RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    };
    const auto number = [&](const wchar_t* name, DWORD value) {
      RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    };
    number(L"tishi", countdownSeconds);
    if (ctrlOnHotkeys) number(L"rejian", *ctrlOnHotkeys);
    number(L"TaskNum", taskNum.value_or(static_cast<DWORD>(tasks.size())));
    for (std::size_t i = 0; i < tasks.size(); ++i) {
      const std::wstring n = std::to_wstring(i + 1);
      text(L"A" + n, tasks[i].schedule);
      text(L"B" + n, tasks[i].type);
      text(L"C" + n, tasks[i].argument);
      text(L"D" + n, L"启用");
    }
  }

  // Starts the test build with its clock at 14:36:58 (or `clock`).
  HWND Start(const std::wstring& clock = L"2024-05-15 14:36:58") {
    program_ = std::make_unique<Program>(ZORVIK_RECORDING_EXE,
                                         std::vector<std::pair<std::wstring, std::wstring>>{
                                             {L"ZORVIK_TEST_LOG", log_}, {L"ZORVIK_TEST_CLOCK", clock}});
    HWND main = nullptr;
    EXPECT_TRUE(WaitFor([&] { return (main = program_->MainWindow()) != nullptr && testing::TrayIconShown(main); }));
    return main;
  }

  // Ends the program from its menu and waits until it has gone.
  void Stop() {
    PostMessageW(program_->MainWindow(), WM_COMMAND, 117, 0);  // 退出(&X)
    EXPECT_TRUE(program_->Ended());
    program_.reset();
  }

  Lines Recorded() const {
    FILE* f = _wfopen(log_.c_str(), L"rb");
    Lines lines;
    if (!f) return lines;
    std::string content;
    char buffer[4096];
    std::size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, f)) > 0) content.append(buffer, got);
    fclose(f);
    std::istringstream stream(content);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
  }

  bool WaitForRecorded(const Lines& expected, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    return WaitFor([&] { return Recorded() == expected; }, timeout);
  }

  // The program's window of that class and title, once it is shown (a
  // window is found while it still makes its controls), or null.
  HWND Shown(const wchar_t* className, const wchar_t* title,
             std::chrono::milliseconds timeout = std::chrono::seconds(15)) const {
    HWND window = nullptr;
    WaitFor(
        [&] {
          window = FindProcessWindow(program_->id(), className, title);
          return window != nullptr && IsWindowVisible(window);
        },
        timeout);
    return window != nullptr && IsWindowVisible(window) ? window : nullptr;
  }

  static bool HasTip(const std::wstring& tip) {
    const std::vector<std::wstring> tips = testing::TrayTips();
    return std::find(tips.begin(), tips.end(), tip) != tips.end();
  }

  std::wstring log_;
  std::unique_ptr<Program> program_;
};

// The static controls of the countdown window, in creation order: the prompt and the time left.
std::vector<std::wstring> LabelTexts(HWND main) {
  std::vector<std::wstring> texts;
  for (HWND child = GetWindow(main, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t className[32] = {};
    GetClassNameW(child, className, 32);
    if (lstrcmpiW(className, L"Static") == 0) texts.push_back(WindowText(child));
  }
  return texts;
}

TEST_F(RunningTest, AReminderDueAtTheNextMinuteOpensTheReminderWithItsText) {
  Store({{L"每天14时37分", L"提醒", L"该休息了，起来走走"}});
  Start();
  ASSERT_TRUE(WaitForRecorded({"ShowReminder 该休息了，起来走走"}));
  HWND reminder = Shown(nullptr, L"Zorvik2021 提示");
  ASSERT_TRUE(reminder);
  std::wstring texts;
  for (HWND child = GetWindow(reminder, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    texts += WindowText(child) + L"\n";
  EXPECT_NE(texts.find(L"该休息了，起来走走"), std::wstring::npos) << testing::Narrow(texts);
  testing::SaveScreenshot("reminder");
}

TEST_F(RunningTest, AShutdownTaskCountsDownInItsWindowAndShutsDown) {
  Store({{L"每天14时37分", L"关闭计算机", L""}}, 4);
  HWND main = Start();
  ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(main) != FALSE; }));
  EXPECT_EQ(WindowText(main), L"Windows 正在准备关机...");
  EXPECT_EQ(WindowText(GetDlgItem(main, kRunNowButton)), L"立即关机");
  EXPECT_EQ(WindowText(GetDlgItem(main, kCancelCountdownButton)), L"取消关机");
  const std::vector<std::wstring> labels = LabelTexts(main);
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels[0], L"要想取消关机，请按下<取消关机>按钮:剩余");
  EXPECT_EQ(labels[1], L"4 秒");
  RECT client{};
  GetClientRect(main, &client);
  EXPECT_EQ(client.right, 401);
  EXPECT_EQ(client.bottom, 136);
  EXPECT_TRUE(GetWindowLongW(main, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(Recorded(), Lines{}) << "nothing is closed while the user can still cancel";

  ASSERT_TRUE(WaitFor([&] { return LabelTexts(main)[1] == L"2 秒"; }));
  testing::SaveScreenshot("countdown");
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(main); }));
  EXPECT_TRUE(WaitForRecorded({"CloseOtherWindows", "ShutDown"}));
}

// While the countdown runs, the tray tip tells what will happen in how many
// seconds, as the window's label does.
bool TipCountsDown(HWND main, const std::wstring& action) {
  const std::vector<std::wstring> labels = LabelTexts(main);
  if (labels.size() < 2) return false;
  const std::wstring seconds = labels[1].substr(0, labels[1].find(L' '));
  const std::vector<std::wstring> tips = testing::TrayTips();
  return std::find(tips.begin(), tips.end(), L"Zorvik2024-" + seconds + L"秒后" + action) != tips.end();
}

// A cancel pauses monitoring and says so in a balloon at the tray icon; a
// click on the balloon turns monitoring back on, and nothing else it tells
// of does anything.
TEST_F(RunningTest, CancelRunsNothingAndOffersToResumeMonitoringInABalloon) {
  Store({{L"每天14时37分", L"关闭计算机", L""}}, 30);
  HWND main = Start();
  ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(main) != FALSE; }));
  ASSERT_TRUE(WaitFor([&] { return TipCountsDown(main, L"关机"); }));
  SendMessageW(GetDlgItem(main, kCancelCountdownButton), BM_CLICK, 0, 0);
  EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(main); }));
  EXPECT_TRUE(WaitFor([] { return HasTip(L"Zorvik2024-禁用"); }));
  const std::wstring offer = L"已取消关机，监控已暂停。点击此处恢复监控。";
  ASSERT_TRUE(WaitFor([&] { return HasTip(offer); })) << "no balloon";
  Sleep(300);
  testing::SaveScreenshot("cancel-balloon");
  EXPECT_EQ(Recorded(), Lines{}) << "a cancel closed nothing";

  // Sent, not posted: each has been handled when the call returns.
  SendMessageW(main, kTrayCallback, 100, NIN_BALLOONTIMEOUT);
  SendMessageW(main, kTrayCallback, 100, NIN_BALLOONHIDE);
  EXPECT_TRUE(HasTip(L"Zorvik2024-禁用")) << "a balloon that timed out or was closed switched monitoring on";

  SendMessageW(main, kTrayCallback, 100, NIN_BALLOONUSERCLICK);
  EXPECT_TRUE(HasTip(L"Zorvik2024-启用"));
  EXPECT_TRUE(WaitFor([&] { return !HasTip(offer); })) << "the balloon stays up once monitoring is back";
  SendMessageW(main, kTrayCallback, 100, NIN_BALLOONUSERCLICK);
  EXPECT_TRUE(HasTip(L"Zorvik2024-启用")) << "a second click switched monitoring off again";

  PostMessageW(main, WM_COMMAND, 101, 0);  // 启用监控(&E)
  EXPECT_TRUE(WaitFor([] { return HasTip(L"Zorvik2024-禁用"); }));
}

// A shutdown task five minutes off (the warning's default) is announced in
// a balloon at the tray icon. The balloon asks nothing: a click on it leaves
// monitoring switched off, unlike the offer a cancel makes.
TEST_F(RunningTest, AShutdownFiveMinutesOffIsAnnouncedInABalloonThatAsksNothing) {
  Store({{L"每天14时42分", L"关闭计算机", L""}});
  HWND main = Start();
  const std::wstring notice = L"5分钟后开始关机倒计时（任务：每天14时42分）";
  ASSERT_TRUE(WaitFor([&] { return HasTip(notice); })) << "no balloon";
  Sleep(300);
  testing::SaveScreenshot("warn-ahead-balloon");
  EXPECT_FALSE(IsWindowVisible(main)) << "the countdown is still five minutes off";

  PostMessageW(main, WM_COMMAND, 101, 0);  // 启用监控(&E)
  EXPECT_TRUE(WaitFor([] { return HasTip(L"Zorvik2024-禁用"); }));
  SendMessageW(main, kTrayCallback, 100, NIN_BALLOONUSERCLICK);
  EXPECT_TRUE(HasTip(L"Zorvik2024-禁用")) << "a click on the announcement switched monitoring on";
  EXPECT_EQ(Recorded(), Lines{});
}

// The administrator's countdown and forbidden cancel, written with reg.exe
// where Group Policy writes them (the countdown in the machine's hive, the
// cancel in the user's): the window counts the policy's seconds, not the
// user's, and neither its button, Esc, Enter nor its close box cancels.
TEST_F(RunningTest, APolicyWrittenWithRegSetsTheCountdownAndForbidsItsCancel) {
  testing::PolicyKeys policy;
  ASSERT_TRUE(policy.Set(L"HKLM", L"/v CountdownSeconds /t REG_DWORD /d 6"));
  ASSERT_TRUE(policy.Set(L"HKCU", L"/v NoCancel /t REG_DWORD /d 1"));
  Store({{L"每天14时37分", L"关闭计算机", L""}}, 60);
  HWND main = Start();
  ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(main) != FALSE; }));
  HWND cancel = GetDlgItem(main, kCancelCountdownButton);
  EXPECT_FALSE(IsWindowEnabled(cancel));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(main, kRunNowButton)));
  const int left = _wtoi(LabelTexts(main)[1].c_str());
  EXPECT_TRUE(left >= 1 && left <= 6) << testing::Narrow(LabelTexts(main)[1]) << " left of the policy's 6 seconds";

  PostMessageW(main, WM_KEYDOWN, VK_ESCAPE, 0);
  PostMessageW(main, WM_KEYDOWN, VK_RETURN, 0);
  PostMessageW(main, WM_SYSCOMMAND, SC_CLOSE, 0);
  PostMessageW(main, WM_COMMAND, kCancelCountdownButton, 0);
  Sleep(300);
  testing::SaveScreenshot("countdown-cancel-forbidden", main);
  EXPECT_TRUE(IsWindowVisible(main)) << "the countdown was cancelled";
  const std::vector<std::wstring> tips = testing::TrayTips();
  EXPECT_TRUE(std::any_of(tips.begin(), tips.end(), [](const std::wstring& tip) { return tip.ends_with(L"秒后关机"); }))
      << "the tip no longer counts down";
  EXPECT_TRUE(WaitForRecorded({"CloseOtherWindows", "ShutDown"}));
}

// The keyboard focus of the thread that owns `window`, seen from outside.
HWND FocusOf(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) ? info.hwndFocus : nullptr;
}

// 推迟 hides the countdown with nothing run, the tip says when it comes back,
// and it comes back in full with cancel focused. The minutes of the delay
// are the window's timer messages, sent here rather than waited for.
TEST_F(RunningTest, PostponeHidesTheCountdownUntilItComesBackInFull) {
  Store({{L"每天14时37分", L"关闭计算机", L""}}, 30);
  HWND main = Start();
  ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(main) != FALSE; }));
  HWND cancel = GetDlgItem(main, kCancelCountdownButton), postpone = GetDlgItem(main, kPostponeButton),
       minutesBox = GetDlgItem(main, kPostponeMinutesBox);
  EXPECT_EQ(WindowText(postpone), L"推迟(&P)");
  std::vector<std::wstring> choices;
  for (LRESULT i = 0; i < SendMessageW(minutesBox, CB_GETCOUNT, 0, 0); ++i) {
    wchar_t item[32] = {};
    SendMessageW(minutesBox, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
    choices.emplace_back(item);
  }
  EXPECT_EQ(choices, (std::vector<std::wstring>{L"5分钟", L"10分钟", L"15分钟", L"30分钟", L"60分钟"}));
  EXPECT_EQ(SendMessageW(minutesBox, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(GetWindow(cancel, GW_HWNDNEXT), postpone) << "the tab order goes from cancel to postponing";
  EXPECT_EQ(GetWindow(postpone, GW_HWNDNEXT), minutesBox);

  SendMessageW(minutesBox, CB_SETCURSEL, 0, 0);
  SendMessageW(postpone, BM_CLICK, 0, 0);
  EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(main); }));
  EXPECT_TRUE(WaitFor([] { return HasTip(L"Zorvik2024-已推迟关机，5分钟后重新倒计时"); }));
  for (int minute = 1; minute < 5; ++minute) SendMessageW(main, WM_TIMER, kPostponementTimer, 0);
  EXPECT_TRUE(WaitFor([] { return HasTip(L"Zorvik2024-已推迟关机，1分钟后重新倒计时"); }));
  EXPECT_FALSE(IsWindowVisible(main));
  EXPECT_EQ(Recorded(), Lines{}) << "postponing ran or closed something";

  SendMessageW(main, WM_TIMER, kPostponementTimer, 0);
  ASSERT_TRUE(IsWindowVisible(main));
  EXPECT_EQ(LabelTexts(main)[1], L"30 秒");
  EXPECT_EQ(SendMessageW(minutesBox, CB_GETCURSEL, 0, 0), 1) << "the usual delay is not offered again";
  EXPECT_TRUE(WaitFor([&] { return FocusOf(main) == cancel; }));
  EXPECT_TRUE(WaitFor([&] { return TipCountsDown(main, L"关机"); }));
  testing::SaveScreenshot("countdown-after-postponing", main);

  // Alt and the button's letter postpone from the keyboard.
  PostMessageW(cancel, WM_SYSCHAR, L'p', 1 << 29);
  EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(main); }));
  EXPECT_TRUE(WaitFor([] { return HasTip(L"Zorvik2024-已推迟关机，10分钟后重新倒计时"); }));
  EXPECT_EQ(Recorded(), Lines{});
}

// The history's key beside the store, as the program writes it.
constexpr wchar_t kHistoryKey[] = L"Software\\Dorvane\\Zorvik\\History";

// Writes a text value, or the ring's next place, into the history's key.
void WriteHistoryValue(const wchar_t* name, const std::wstring& text) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kHistoryKey, 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  UniqueHKey owned(key);
  RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                 static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

void WriteHistoryNext(DWORD next) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kHistoryKey, 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  UniqueHKey owned(key);
  RegSetValueExW(key, L"Next", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&next), sizeof next);
}

// Every text value of the history's key.
std::vector<std::wstring> HistoryTexts() {
  std::vector<std::wstring> texts;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kHistoryKey, 0, KEY_READ | KEY_WOW64_32KEY, &key) != ERROR_SUCCESS)
    return texts;
  UniqueHKey owned(key);
  for (DWORD i = 0;; ++i) {
    wchar_t name[64];
    DWORD nameLength = 64, type = 0;
    wchar_t data[2048] = {};
    DWORD size = sizeof data - sizeof(wchar_t);
    if (RegEnumValueW(key, i, name, &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(data), &size) !=
        ERROR_SUCCESS)
      break;
    if (type == REG_SZ) texts.emplace_back(data);
  }
  return texts;
}

bool HistoryHas(std::initializer_list<std::wstring_view> parts) {
  const std::vector<std::wstring> texts = HistoryTexts();
  return std::any_of(texts.begin(), texts.end(), [&](const std::wstring& text) {
    return std::all_of(parts.begin(), parts.end(), [&](std::wstring_view part) { return text.find(part) != text.npos; });
  });
}

// Windows tells the program of the sleep and the wake; the countdown under
// way then must not run out under the user who wakes the machine.
TEST_F(RunningTest, ACountdownUnderWayWhenTheMachineSleepsEndsAsCancelledAndMonitoringGoesOn) {
  Store({{L"每天14时37分", L"关闭计算机", L""}}, 10);
  HWND main = Start();
  ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(main) != FALSE; }));
  EXPECT_EQ(SendMessageW(main, WM_POWERBROADCAST, PBT_APMSUSPEND, 0), TRUE);
  EXPECT_FALSE(IsWindowVisible(main));
  SendMessageW(main, WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
  SendMessageW(main, WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, 0);
  EXPECT_TRUE(WaitFor([] { return HasTip(L"Zorvik2024-启用"); })) << "the user paused nothing";
  EXPECT_TRUE(HistoryHas({L"cancelled", L"每天14时37分", L"关闭计算机", L"电脑进入睡眠时倒计时尚未结束"}));
  Sleep(12000);
  EXPECT_FALSE(IsWindowVisible(main));
  EXPECT_EQ(Recorded(), Lines{}) << "the countdown ran out after the wake";
}

// The program was off from 13:30; a task due at 14:00 is found missed at
// the start, and the minute the program last saw is kept again.
TEST_F(RunningTest, ATaskDueWhileTheProgramWasOffIsRecordedAsMissedAtTheStart) {
  Store({{L"每天14时0分", L"提醒", L"下午的提醒"}});
  WriteHistoryValue(L"LastSeen", L"2024-05-15 13:30");
  Start();
  EXPECT_TRUE(WaitFor([] {
    return HistoryHas({L"2024-05-15 14:00", L"missed", L"每天14时0分", L"提醒", L"下午的提醒",
                       L"程序未运行期间（2024-05-15 13:31至2024-05-15 14:35）错过1次"});
  }));
  EXPECT_TRUE(WaitFor([] { return !HistoryHas({L"13:30"}); })) << "the last-seen minute was not written anew";
  EXPECT_EQ(Recorded(), Lines{}) << "catching up is off unless chosen";
}

// Whether `upper` lies above `lower` among the screen's windows.
bool IsAbove(HWND upper, HWND lower) {
  for (HWND window = GetTopWindow(nullptr); window; window = GetWindow(window, GW_HWNDNEXT)) {
    if (window == upper) return true;
    if (window == lower) return false;
  }
  return false;
}

// As WaitFor, letting this thread's own windows answer meanwhile.
bool WaitPumping(const std::function<bool()>& condition) {
  return WaitFor([&] {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    return condition();
  });
}

// A reminder due with a shutdown, before or after it in the list: both stay
// in sight, the countdown stays above a window of another program that
// stays on top, and coming back to it puts the focus on its cancel button.
TEST_F(RunningTest, TheCountdownStaysInSightAndFocusesCancelWhenActivated) {
  const Task reminderTask{L"每天14时37分", L"提醒", L"下班时间到。"}, shutdownTask{L"每天14时37分", L"关闭计算机", L""};
  const struct {
    const char* name;
    std::vector<Task> tasks;
  } cases[] = {
      {"reminder-first", {reminderTask, shutdownTask}},
      {"countdown-first", {shutdownTask, reminderTask}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Store(c.tasks, 120);
    HWND main = Start();
    HWND reminder = Shown(nullptr, L"Zorvik2021 提示");
    ASSERT_TRUE(reminder);
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(main) != FALSE; }));
    RECT countdownFrame{}, reminderFrame{}, overlap{};
    GetWindowRect(main, &countdownFrame);
    GetWindowRect(reminder, &reminderFrame);
    EXPECT_FALSE(IntersectRect(&overlap, &countdownFrame, &reminderFrame)) << "one covers the other";
    EXPECT_TRUE(GetWindowLongW(main, GWL_EXSTYLE) & WS_EX_TOPMOST);
    Sleep(200);
    testing::SaveScreenshot(std::string("countdown-with-reminder-") + c.name);

    // A new window that stays on top starts above all others.
    HWND cover = CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"", WS_POPUP | WS_VISIBLE | WS_BORDER, countdownFrame.left,
                                 countdownFrame.top, countdownFrame.right - countdownFrame.left,
                                 countdownFrame.bottom - countdownFrame.top, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(cover);
    SetForegroundWindow(cover);
    EXPECT_TRUE(WaitPumping([&] { return IsAbove(main, cover); })) << "the countdown stays covered";
    EXPECT_TRUE(WaitPumping([&] { return GetForegroundWindow() == cover; }));
    SetForegroundWindow(main);
    EXPECT_TRUE(WaitPumping([&] {
      return GetForegroundWindow() == main && FocusOf(main) == GetDlgItem(main, kCancelCountdownButton);
    })) << "the focus is not on the cancel button";
    DestroyWindow(cover);
    Stop();
  }
}

// The button of the shell's taskbar that stands for `window`, or null.
HWND TaskbarButtonOf(HWND window) {
  HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr);
  for (HWND button = GetWindow(taskbar, GW_CHILD); button; button = GetWindow(button, GW_HWNDNEXT)) {
    if (GetWindowLongPtrW(button, GWLP_ID) == reinterpret_cast<LONG_PTR>(window) && IsWindowVisible(button))
      return button;
  }
  return nullptr;
}

// A reminder with a long text: it scrolls, and once minimised it comes back
// from its taskbar button.
TEST_F(RunningTest, ALongReminderScrollsAndComesBackFromItsTaskbarButton) {
  std::wstring text;
  for (int i = 1; i <= 12; ++i) text += L"第" + std::to_wstring(i) + L"项：下午三点在二楼会议室开项目例会，请带上本周的进度表。";
  Store({{L"每天14时37分", L"提醒", text}});
  Start();
  HWND reminder = Shown(nullptr, L"Zorvik2021 提示");
  ASSERT_TRUE(reminder);
  HWND notice = GetDlgItem(reminder, kReminderTextId);
  EXPECT_EQ(WindowText(notice), text);
  ASSERT_TRUE(GetWindowLongW(notice, GWL_STYLE) & WS_VSCROLL);
  SendMessageW(notice, WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_GT(SendMessageW(notice, EM_GETFIRSTVISIBLELINE, 0, 0), 0) << "the text does not scroll";
  Sleep(200);
  testing::SaveScreenshot("reminder-long-text-scrolled");

  HWND button = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (button = TaskbarButtonOf(reminder)) != nullptr; })) << "no taskbar button";
  PostMessageW(reminder, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ASSERT_TRUE(WaitFor([&] { return IsIconic(reminder) != FALSE; }));
  SendMessageW(button, BM_CLICK, 0, 0);
  EXPECT_TRUE(WaitFor([&] { return !IsIconic(reminder) && IsWindowVisible(reminder); }))
      << "the taskbar button does not bring it back";
}

// A stored countdown of -60 seconds used to end at the first tick, with no
// chance to cancel the shutdown.
TEST_F(RunningTest, ACountdownStoredOutOfRangeStillGivesTimeToCancel) {
  Store({{L"每天14时37分", L"关闭计算机", L""}}, static_cast<DWORD>(-60));
  HWND main = Start();
  HWND notice = Shown(L"#32770", L"提示");
  ASSERT_TRUE(notice);
  EXPECT_EQ(WindowText(GetDlgItem(notice, 0xFFFF)), L"关机前等待时间-60秒不在1秒到24小时之间，已改用默认的60秒。");
  PostMessageW(notice, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(main) != FALSE; }));
  Sleep(2500);
  ASSERT_TRUE(IsWindowVisible(main)) << "the countdown still runs";
  SendMessageW(GetDlgItem(main, kCancelCountdownButton), BM_CLICK, 0, 0);
  EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(main); }));
  EXPECT_EQ(Recorded(), Lines{});
}

TEST_F(RunningTest, HotkeysAndMenuItemsRecordTheirSteps) {
  Store({});
  HWND main = Start(L"2024-05-15 10:00:00");
  const struct {
    const wchar_t* atom;
    Lines steps;
  } hotkeys[] = {
      {L"MyHotkeyF7", {"LockWorkstation"}},
      {L"MyHotkeyF8", {"CloseOtherWindows", "LogOff"}},
      {L"MyHotkeyF9", {"Standby"}},
      {L"MyHotkeyF10", {"CloseOtherWindows", "FastRestart"}},
      {L"MyHotkeyF11", {"CloseOtherWindows", "FastShutdown"}},
  };
  Lines expected;
  for (const auto& key : hotkeys) {
    ATOM atom = 0;  // the atoms come after the icon at start-up
    ASSERT_TRUE(WaitFor([&] { return (atom = GlobalFindAtomW(key.atom)) != 0; })) << testing::Narrow(key.atom);
    PostMessageW(main, WM_HOTKEY, atom, 0);
    expected.insert(expected.end(), key.steps.begin(), key.steps.end());
    EXPECT_TRUE(WaitForRecorded(expected)) << testing::Narrow(key.atom);
  }

  const struct {
    UINT id;
    Lines steps;
  } items[] = {
      {150, {"LockWorkstation"}},
      {106, {"CloseOtherWindows", "LogOff"}},
      {107, {"Standby"}},
      {108, {"Hibernate"}},
      {109, {"CloseOtherWindows", "Restart"}},
      {110, {"CloseOtherWindows", "ShutDown"}},
      {111, {"OpenCdDoor"}},
      {112, {"CloseCdDoor"}},
      {113, {"MonitorOff"}},
      {151, {"CleanJunk"}},
      {118, {"CloseOtherWindows", "FastRestart"}},
      {119, {"CloseOtherWindows", "FastShutdown"}},
  };
  for (const auto& item : items) {
    PostMessageW(main, WM_COMMAND, item.id, 0);
    expected.insert(expected.end(), item.steps.begin(), item.steps.end());
    EXPECT_TRUE(WaitForRecorded(expected)) << item.id;
  }
}

TEST_F(RunningTest, TheTrayMenuOpensAtTheIconAndTheAboutBoxFromIt) {
  Store({}, 60, std::nullopt);  // as a new user finds it
  HWND main = Start(L"2024-05-15 10:00:00");
  PostMessageW(main, kTrayCallback, 100, WM_MOUSEMOVE);
  PostMessageW(main, kTrayCallback, 100, WM_LBUTTONUP);
  Sleep(300);
  EXPECT_EQ(FindWindowW(L"#32768", nullptr) != nullptr && IsWindowVisible(FindWindowW(L"#32768", nullptr)), false)
      << "moving over the icon or releasing a button opens nothing";

  PostMessageW(main, kTrayCallback, 100, WM_RBUTTONDOWN);
  HWND menu = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (menu = FindWindowW(L"#32768", nullptr)) != nullptr && IsWindowVisible(menu); }));
  Sleep(200);
  testing::SaveScreenshot("tray-menu", menu);
  PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(menu); }));

  PostMessageW(main, WM_COMMAND, 115, 0);  // 关于(&A)
  HWND about = Shown(L"TForm2", L"关于...");
  ASSERT_TRUE(about);
  RECT client{};
  GetClientRect(about, &client);
  EXPECT_EQ(client.right, 311);
  EXPECT_EQ(client.bottom, 253);
  Sleep(200);
  testing::SaveScreenshot("about-box");
  SendMessageW(GetDlgItem(about, IDOK), BM_CLICK, 0, 0);
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(about); }));
}

TEST_F(RunningTest, TaskbarCreatedBringsTheIconBackWithItsState) {
  Store({});
  HWND main = Start(L"2024-05-15 10:00:00");
  PostMessageW(main, WM_COMMAND, 101, 0);  // monitoring off
  ASSERT_TRUE(WaitFor([] { return HasTip(L"Zorvik2024-禁用"); }));

  NOTIFYICONDATAW gone{};
  gone.cbSize = sizeof gone;
  gone.hWnd = main;
  gone.uID = 100;
  ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &gone));
  ASSERT_FALSE(testing::TrayIconShown(main));
  PostMessageW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
  EXPECT_TRUE(WaitFor([&] { return testing::TrayIconShown(main); }));
  EXPECT_TRUE(WaitFor([] { return HasTip(L"Zorvik2024-禁用"); }));

  // And when the shell still knew the icon, the add that fails is mended:
  // the icon is added again, whole. Its tip is made one that only the shell
  // holds, so the program's tip comes back only with a new icon. (Wine keeps
  // the tips of deleted icons: they are counted, not looked for.)
  const auto programTips = [] {
    const std::vector<std::wstring> tips = testing::TrayTips();
    return std::count(tips.begin(), tips.end(), std::wstring(L"Zorvik2024-禁用"));
  };
  NOTIFYICONDATAW stale = gone;
  stale.uFlags = NIF_TIP;
  wcscpy(stale.szTip, L"陈旧的提示");
  ASSERT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &stale));
  ASSERT_TRUE(WaitFor([] { return HasTip(L"陈旧的提示"); }));
  const auto before = programTips();
  PostMessageW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
  EXPECT_TRUE(WaitFor([&] { return programTips() == before + 1; }));
  EXPECT_TRUE(testing::TrayIconShown(main));
}

TEST_F(RunningTest, AStoredTaskCountThatDoesNotFitIsRepairedAndToldOnce) {
  Store({{L"每天1时0分", L"提醒", L"一"}, {L"每天2时0分", L"提醒", L"二"}}, 60, 0, 0xFFFFFFFF);
  Start(L"2024-05-15 10:00:00");
  HWND box = Shown(L"#32770", L"提示");
  ASSERT_TRUE(box);
  EXPECT_EQ(WindowText(GetDlgItem(box, 0xFFFF)), L"任务数 TaskNum 原为 -1，与实有的任务不符，已改为 2。");
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, testing::kStoreKey, 0, KEY_READ | KEY_WOW64_32KEY, &key), ERROR_SUCCESS);
  UniqueHKey owned(key);
  DWORD count = 0, bytes = sizeof count;
  EXPECT_EQ(RegGetValueW(key, nullptr, L"TaskNum", RRF_RT_REG_DWORD, nullptr, &count, &bytes), ERROR_SUCCESS);
  EXPECT_EQ(count, 2u) << "the repaired count is written back";
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(box); }));
  EXPECT_FALSE(Shown(L"#32770", L"提示", std::chrono::seconds(2))) << "told more than once";
}

}  // namespace
}  // namespace zorvik

namespace zorvik {
namespace {

// Tells `window` of another process that it has moved from a monitor of
// `oldDpi` to one of `newDpi`, with the frame Windows would suggest. Wine
// hands the message's pointer over as it is, so the rectangle is written
// into the program's memory.
bool MoveToDpi(HANDLE process, HWND window, int oldDpi, int newDpi) {
  const RECT suggested = testing::SuggestedFrame(window, oldDpi, newDpi);
  void* remote = VirtualAllocEx(process, nullptr, sizeof suggested, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (!remote) return false;
  DWORD_PTR result = 0;
  const bool sent = WriteProcessMemory(process, remote, &suggested, sizeof suggested, nullptr) &&
                    SendMessageTimeoutW(window, WM_DPICHANGED, MAKEWPARAM(newDpi, newDpi),
                                        reinterpret_cast<LPARAM>(remote), SMTO_BLOCK, 10000, &result) != 0;
  VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  return sent;
}

// The text of a cell of another process's list view.
std::wstring CellText(HANDLE process, HWND list, int row, int column) {
  struct Remote {
    LVITEMW item;
    wchar_t text[512];
  };
  auto* remote = static_cast<Remote*>(
      VirtualAllocEx(process, nullptr, sizeof(Remote), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  if (!remote) return L"(no memory)";
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = remote->text;
  item.cchTextMax = 512;
  WriteProcessMemory(process, &remote->item, &item, sizeof item, nullptr);
  SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&remote->item));
  Remote local{};
  ReadProcessMemory(process, remote, &local, sizeof local, nullptr);
  VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  local.text[511] = L'\0';
  return local.text;
}

// The texts of columns `first` to `first + columns - 1` of each row of a
// list view in another process.
std::vector<std::vector<std::wstring>> RemoteListRows(HANDLE process, HWND list, int first, int columns) {
  std::vector<std::vector<std::wstring>> rows;
  const auto count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int index = 0; index < count; ++index) {
    std::vector<std::wstring> row;
    for (int column = first; column < first + columns; ++column) row.push_back(CellText(process, list, index, column));
    rows.push_back(std::move(row));
  }
  return rows;
}

// The program's clock says Wednesday 2024-05-15 14:37; the history holds a
// failed run of the third task.
TEST_F(RunningTest, TheSettingsListTellsTheNextAndLastRunOfEachTask) {
  Store({{L"每天14时40分", L"提醒", L"喝水"},
         {L"每周7日9时0分", L"提醒", L"周报"},
         {L"一次2024/5/1日8时0分", L"打开文件", L"C:\\a.txt"},
         {L"开机0时90分", L"提醒", L"休息"}});
  WriteHistoryValue(L"000", L"2024-05-01 08:00\x1F" L"3\x1F" L"failed\x1F" L"一次2024/5/1日8时0分\x1F" L"打开文件\x1F"
                           L"C:\\a.txt\x1F" L"找不到文件");
  WriteHistoryNext(1);
  HWND main = Start();
  PostMessageW(main, WM_COMMAND, 104, 0);  // 设置(&S)
  HWND settings = Shown(L"TForm3", L"设置");
  ASSERT_TRUE(settings);
  EXPECT_EQ(RemoteListRows(program_->process(), GetDlgItem(settings, kSettingsList), 5, 3),
            (std::vector<std::vector<std::wstring>>{{L"2024/5/15 14:40", L"", L""},
                                                    {L"2024/5/19 9:00", L"", L""},
                                                    {L"无", L"2024/5/1 8:00", L"失败：找不到文件"},
                                                    {L"开机后1时30分", L"", L""}}));
  Sleep(200);
  testing::SaveScreenshot("settings-dialog-run-columns-in-the-program", settings);
}

// Run once per screen scale (the test command repeats it at 144 and 192
// DPI): every window of the program is laid out for the scale, with nothing
// cut off, and again when it is moved to a monitor of each other scale and
// back; a picture of each is kept.
TEST_F(RunningTest, EveryWindowFitsAtThisDpi) {
  SetProcessDPIAware();
  HDC screen = GetDC(nullptr);
  const int pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  const std::string dpi = std::to_string(pixelsPerInch) + "dpi";
  const auto fits = [&](HWND window, const std::string& name, int windowDpi) {
    Sleep(200);
    for (const std::string& problem : testing::LayoutProblems(window, windowDpi))
      ADD_FAILURE() << name << " at " << windowDpi << " DPI: " << problem;
  };
  const auto check = [&](HWND window, const std::string& name) {
    ASSERT_TRUE(window) << name;
    fits(window, name, pixelsPerInch);
    RECT frame{}, area{};
    GetWindowRect(window, &frame);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    EXPECT_TRUE(frame.left >= area.left && frame.top >= area.top && frame.right <= area.right &&
                frame.bottom <= area.bottom)
        << name << " does not fit on the screen: " << frame.left << "," << frame.top << "-" << frame.right << ","
        << frame.bottom << " on " << area.right << "x" << area.bottom;
    EXPECT_FALSE(testing::SaveScreenshot(name + "-" + dpi, window).empty());

    // Moved to a monitor of each other scale, then back to this one. The
    // frame goes to the top left, where the larger ones show as far as they can.
    int windowDpi = pixelsPerInch;
    for (const int other : {96, 144, 192, pixelsPerInch}) {
      if (other == windowDpi) continue;
      SetWindowPos(window, nullptr, area.left, area.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      ASSERT_TRUE(MoveToDpi(program_->process(), window, windowDpi, other)) << name;
      windowDpi = other;
      fits(window, name, windowDpi);
      if (other == pixelsPerInch) continue;
      EXPECT_FALSE(
          testing::SaveScreenshot(name + "-" + dpi + "-moved-to-" + std::to_string(other) + "dpi", window).empty());
    }
  };

  // The last task, never due, shows the longest schedule text in the settings list;
  // a fast shutdown gives the countdown's buttons their longest captions.
  Store({{L"每天14时37分", L"提醒", L"下班时间到。"}, {L"每天14时37分", L"快速关机", L""},
         {L"一次2024/12/28日23时58分", L"清理系统垃圾", L""}},
        20);
  HWND main = Start();
  HWND reminder = Shown(nullptr, L"Zorvik2021 提示");
  ASSERT_TRUE(reminder);
  check(reminder, "reminder");
  ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(main) != FALSE; }));
  // Its picture shows the bar on its way: a quarter of the 20 seconds gone.
  HWND bar = FindWindowExW(main, nullptr, PROGRESS_CLASSW, nullptr);
  ASSERT_TRUE(bar);
  EXPECT_TRUE(WaitFor([&] { return SendMessageW(bar, PBM_GETPOS, 0, 0) >= 5; }, std::chrono::seconds(10)));
  check(main, "countdown");
  SendMessageW(GetDlgItem(main, kCancelCountdownButton), BM_CLICK, 0, 0);

  PostMessageW(main, WM_COMMAND, 115, 0);  // 关于(&A)
  HWND about = Shown(L"TForm2", L"关于...");
  ASSERT_TRUE(about);
  check(about, "about-box");
  SendMessageW(GetDlgItem(about, IDOK), BM_CLICK, 0, 0);

  PostMessageW(main, WM_COMMAND, 104, 0);  // 设置(&S)
  HWND settings = Shown(L"TForm3", L"设置");
  ASSERT_TRUE(settings);
  check(settings, "settings-dialog");
  PostMessageW(GetDlgItem(settings, kSettingsAdd), BM_CLICK, 0, 0);
  HWND editor = Shown(L"TForm5", L"任务");
  ASSERT_TRUE(editor);
  check(editor, "task-editor");
  SendMessageW(editor, WM_COMMAND, IDCANCEL, 0);

  // From the settings dialog's button, with the reminder and the cancelled
  // countdown in it.
  PostMessageW(GetDlgItem(settings, kSettingsHistory), BM_CLICK, 0, 0);
  HWND history = Shown(L"ZorvikHistory", L"运行记录");
  check(history, "history");
  SendMessageW(history, WM_COMMAND, IDCANCEL, 0);
  PostMessageW(GetDlgItem(settings, kSettingsAdd), BM_CLICK, 0, 0);
  editor = Shown(L"TForm5", L"任务");
  ASSERT_TRUE(editor);

  // The longest message OK gives, shown whole beside its field.
  SendMessageW(GetDlgItem(editor, kEditorDaily), BM_CLICK, 0, 0);
  HWND types = GetDlgItem(editor, kEditorTypeBox);
  SendMessageW(types, CB_SETCURSEL, 8, 0);  // 休眠计算机
  SendMessageW(editor, WM_COMMAND, MAKEWPARAM(kEditorTypeBox, CBN_SELCHANGE), reinterpret_cast<LPARAM>(types));
  SendMessageW(GetDlgItem(editor, kEditorArgument), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"第10天"));
  PostMessageW(GetDlgItem(editor, kEditorOk), BM_CLICK, 0, 0);
  const std::wstring message = L"唤醒日应为“不唤醒”或“第1天”到“第9天”";
  EXPECT_TRUE(WaitFor([&] { return testing::FieldMessageOf(editor) == message; }));
  EXPECT_TRUE(testing::FieldMessagePointsAt(editor, GetDlgItem(editor, kEditorArgument)));
  Sleep(200);
  EXPECT_FALSE(testing::SaveScreenshot("task-editor-refusal-" + dpi, editor).empty());
}

}  // namespace
}  // namespace zorvik

namespace zorvik {
namespace {

// Without a mouse: Esc closes a reminder and the about box, Enter on the
// countdown presses its default button, cancel.
TEST_F(RunningTest, EscAndEnterWorkWithoutAMouse) {
  Store({{L"每天14时37分", L"提醒", L"下班时间到。"}, {L"每天14时37分", L"关闭计算机", L""}}, 120);
  HWND main = Start();
  HWND reminder = Shown(nullptr, L"Zorvik2021 提示");
  ASSERT_TRUE(reminder);
  PostMessageW(GetDlgItem(reminder, kReminderOkButton), WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(reminder); })) << "Esc leaves the reminder open";

  ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(main) != FALSE; }));
  PostMessageW(GetDlgItem(main, kCancelCountdownButton), WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(main); })) << "Enter does not cancel the countdown";
  EXPECT_TRUE(WaitFor([&] { return HasTip(L"Zorvik2024-禁用"); }));

  PostMessageW(main, WM_COMMAND, 115, 0);  // 关于(&A)
  HWND about = Shown(L"TForm2", L"关于...");
  ASSERT_TRUE(about);
  PostMessageW(GetDlgItem(about, IDOK), WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(about); })) << "Esc leaves the about box open";
}

}  // namespace
}  // namespace zorvik

namespace zorvik {
namespace {

// Start-up is over once the program's thread reads its messages.
bool Settled(HWND main) {
  DWORD_PTR result = 0;
  return SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_BLOCK, 10000, &result) != 0;
}

// Loads `dll` into `process` (kernel32 sits at the same address in every
// process of the prefix).
bool LoadInto(HANDLE process, const std::wstring& dll) {
  const SIZE_T size = (dll.size() + 1) * sizeof(wchar_t);
  void* remote = VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (!remote) return false;
  DWORD loaded = 0;
  if (WriteProcessMemory(process, remote, dll.c_str(), size, nullptr)) {
    const auto load = reinterpret_cast<LPTHREAD_START_ROUTINE>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "LoadLibraryW")));
    UniqueHandle thread(CreateRemoteThread(process, nullptr, 0, load, remote, 0, nullptr));
    if (thread && WaitForSingleObject(thread.get(), 10000) == WAIT_OBJECT_0) GetExitCodeThread(thread.get(), &loaded);
  }
  VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  return loaded != 0;
}

// The tray menu as the program shows it, opened with a click on the icon
// and read from inside the program (once per start): one line per item,
// "-" for a separator.
std::vector<std::wstring> ShownTrayMenu(const Program& program, HWND main) {
  PostMessageW(main, kTrayCallback, 100, WM_RBUTTONDOWN);
  HWND menu = nullptr;
  if (!WaitFor([&] { return (menu = FindWindowW(L"#32768", nullptr)) != nullptr && IsWindowVisible(menu); }))
    return {L"no menu opened"};
  const std::wstring reader = testing::WindowsPath(ZORVIK_MENU_READER);
  const std::wstring written = reader + L".txt";
  DeleteFileW(written.c_str());
  std::vector<std::wstring> items;
  if (!LoadInto(program.process(), reader)) {
    items.push_back(L"the reader did not load");
  } else {
    // Read until the file is there and can be read whole: under load the
    // first look can come while the program still hands it over.
    std::wstring text;
    WaitFor([&] {
      text.clear();
      FILE* file = _wfopen(written.c_str(), L"rb");
      if (!file) return false;
      wchar_t buffer[1024];
      for (std::size_t got; (got = fread(buffer, sizeof(wchar_t), 1024, file)) > 0;) text.append(buffer, got);
      fclose(file);
      return !text.empty();
    });
    std::wistringstream lines(text);
    for (std::wstring line; std::getline(lines, line);) items.push_back(line);
  }
  PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
  WaitFor([&] { return !IsWindowVisible(menu); });
  return items;
}

// The user's name as the log-off item shows it.
std::wstring UserCaption() {
  wchar_t user[256] = {};
  DWORD size = 256;
  GetUserNameW(user, &size);
  std::wstring caption;
  for (const wchar_t* c = user; *c; ++c) caption += *c == L'&' ? std::wstring(L"&&") : std::wstring(1, *c);
  return caption;
}

// The five hotkeys are the program's with Ctrl when "rejian" is set or not
// stored yet, bare only when the store says 0, and the menu names them so,
// between the same items and separators.
TEST_F(RunningTest, HotkeysAreTakenWithCtrlUnlessStoredOtherwiseAndTheMenuNamesThem) {
  const std::wstring userCaption = UserCaption();
  const struct {
    std::optional<DWORD> stored;
    bool ctrl;
  } cases[] = {{0u, false}, {1u, true}, {std::nullopt, true}};
  for (const auto& c : cases) {
    const DWORD ctrl = c.ctrl ? 1 : 0;
    SCOPED_TRACE(c.stored ? "rejian " + std::to_string(*c.stored) : std::string("no rejian stored"));
    Store({}, 60, c.stored);
    HWND main = Start(L"2024-05-15 10:00:00");
    ASSERT_TRUE(Settled(main));

    const UINT taken = ctrl ? MOD_CONTROL : 0, left = ctrl ? 0 : MOD_CONTROL;
    const char* const names[] = {"F7", "F8", "F9", "F10", "F11"};
    for (UINT key = VK_F7; key <= VK_F11; ++key) {
      const char* name = names[key - VK_F7];
      if (RegisterHotKey(nullptr, 1, taken, key)) {
        UnregisterHotKey(nullptr, 1);
        ADD_FAILURE() << name << " is not the program's";
      } else {
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HOTKEY_ALREADY_REGISTERED)) << name;
      }
      EXPECT_TRUE(RegisterHotKey(nullptr, 2, left, key)) << name << " taken with the wrong modifiers";
      UnregisterHotKey(nullptr, 2);
    }

    const std::wstring key = ctrl ? L" Ctrl+" : L"  ";
    const std::vector<std::wstring> expected = {
        L"启用监控(&E) [checked]", L"-", L"设置(&S)", L"运行记录(&J)", L"-",
        L"锁屏(&K)" + key + L"F7", L"注销(&L)" + key + L"F8  " + userCaption, L"待机(&W)" + key + L"F9",
        L"休眠(&S)", L"重启(&R)", L"关机(&U)", L"打开光驱(&O)", L"关闭光驱(&C)", L"关闭显示器(&M)",
        L"清理系统垃圾(&Z)", L"快速重启(&I)" + key + L"F10", L"快速关机(&Q)" + key + L"F11", L"-",
        L"软件更新(&P)", L"官方网站(&N)", L"关于(&A)", L"帮助(&H)", L"退出(&X)",
    };
    const std::vector<std::wstring> shown = ShownTrayMenu(*program_, main);
    EXPECT_EQ(shown, expected);
    Stop();
  }
}

// Keys another program already holds are told once, and the menu does not
// name them.
TEST_F(RunningTest, HotkeysHeldByAnotherProgramAreToldOnceAndNotNamed) {
  // This test holds Ctrl+F8 and Ctrl+F11 as another program would.
  ASSERT_TRUE(RegisterHotKey(nullptr, 1, MOD_CONTROL, VK_F8));
  ASSERT_TRUE(RegisterHotKey(nullptr, 2, MOD_CONTROL, VK_F11));
  Store({}, 60, std::nullopt);
  HWND main = Start(L"2024-05-15 10:00:00");
  HWND box = Shown(L"#32770", L"提示");
  UnregisterHotKey(nullptr, 1);
  UnregisterHotKey(nullptr, 2);
  ASSERT_TRUE(box);
  EXPECT_EQ(WindowText(GetDlgItem(box, 0xFFFF)), L"以下热键未能注册，可能已被其他程序占用：Ctrl+F8、Ctrl+F11");
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(box); }));
  EXPECT_FALSE(Shown(L"#32770", L"提示", std::chrono::seconds(2))) << "told more than once";

  std::vector<std::wstring> shown = ShownTrayMenu(*program_, main);
  ASSERT_EQ(shown.size(), 23u) << testing::Narrow(shown.empty() ? L"" : shown[0]);
  EXPECT_EQ((std::vector<std::wstring>{shown[5], shown[6], shown[7], shown[15], shown[16]}),
            (std::vector<std::wstring>{L"锁屏(&K) Ctrl+F7", L"注销(&L)  " + UserCaption(), L"待机(&W) Ctrl+F9",
                                       L"快速重启(&I) Ctrl+F10", L"快速关机(&Q)"}));
}

TEST_F(RunningTest, RunsAtHighPriorityAndTellsAnAdministratorNothing) {
  Store({});
  HWND main = Start(L"2024-05-15 10:00:00");
  ASSERT_TRUE(Settled(main));
  EXPECT_EQ(GetPriorityClass(program_->process()), static_cast<DWORD>(HIGH_PRIORITY_CLASS));
  // Wine runs every program as an administrator: no notice, in the log or on the screen.
  EXPECT_EQ(Recorded(), Lines{});
  EXPECT_FALSE(FindProcessWindow(program_->id(), nullptr, L"Zorvik2021 提示"));
}

}  // namespace
}  // namespace zorvik

namespace zorvik {
namespace {

constexpr WPARAM kHistoryMenuItem = 122;  // 运行记录(&J)

std::vector<std::wstring> RowTexts(HANDLE process, HWND list, int row) {
  std::vector<std::wstring> texts;
  for (int column = 0; column < 7; ++column) texts.push_back(CellText(process, list, row, column));
  return texts;
}

std::string ReadFileBytes(const std::wstring& path) {
  std::string bytes;
  if (FILE* file = _wfopen(path.c_str(), L"rb")) {
    char buffer[4096];
    for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, got);
    fclose(file);
  }
  return bytes;
}

// A reminder that ran is in the 运行记录 window, opened from the tray menu,
// and in the CSV file that /history writes from a second start.
TEST_F(RunningTest, ARunIsInTheHistoryWindowAndInTheExportedHistory) {
  Store({{L"每天14时37分", L"提醒", L"喝水, 说\"好\""}});
  HWND main = Start();
  ASSERT_TRUE(WaitForRecorded({"ShowReminder 喝水, 说\"好\""}));
  if (HWND reminder = Shown(nullptr, L"Zorvik2021 提示")) PostMessageW(reminder, WM_CLOSE, 0, 0);

  PostMessageW(main, kTrayCallback, 100, WM_RBUTTONDOWN);
  HWND menu = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (menu = FindWindowW(L"#32768", nullptr)) != nullptr && IsWindowVisible(menu); }));
  PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
  PostMessageW(main, WM_COMMAND, kHistoryMenuItem, 0);  // as the click on the item sends it
  HWND history = Shown(L"ZorvikHistory", L"运行记录");
  ASSERT_TRUE(history);
  HWND list = GetDlgItem(history, 301);
  ASSERT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 1);
  EXPECT_EQ(RowTexts(program_->process(), list, 0),
            (std::vector<std::wstring>{L"2024-05-15 14:37", L"1", L"每天14时37分", L"提醒", L"喝水, 说\"好\"", L"成功", L""}));
  Sleep(200);
  testing::SaveScreenshot("history", history);

  // A second request brings the open window forward instead of another.
  PostMessageW(main, WM_COMMAND, kHistoryMenuItem, 0);
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == history; }));
  const auto windowCount = [] {
    int count = 0;
    for (HWND w = nullptr; (w = FindWindowExW(nullptr, w, L"ZorvikHistory", nullptr)) != nullptr;) ++count;
    return count;
  };
  EXPECT_FALSE(WaitFor([&] { return windowCount() > 1; }, std::chrono::milliseconds(500)));

  // Esc closes it.
  SetForegroundWindow(history);
  PostMessageW(list, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(history); }));

  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  const std::wstring csv = std::wstring(folder) + L"zorvik 运行记录.csv";
  DeleteFileW(csv.c_str());
  const auto history_command = [&](const std::wstring& arguments) {
    Program second(ZORVIK_RECORDING_EXE, {}, arguments);
    EXPECT_TRUE(second.Ended());
    return second.ExitCode();
  };
  EXPECT_EQ(history_command(L"/history \"" + csv + L"\" /quiet"), 0u);
  EXPECT_EQ(ReadFileBytes(csv),
            "\xEF\xBB\xBF时间,任务,时间设置,任务类型,任务属性,结果,说明\r\n"
            "2024-05-15 14:37,1,每天14时37分,提醒,\"喝水, 说\"\"好\"\"\",成功,\r\n");
  DeleteFileW(csv.c_str());
  EXPECT_EQ(history_command(L"/history \"" + std::wstring(folder) + L"no such folder\\x.csv\" /quiet"), 2u);
  EXPECT_EQ(history_command(L"/history /quiet"), 1u);

  // The running copy is not needed for it.
  Stop();
  EXPECT_EQ(history_command(L"/history \"" + csv + L"\" /quiet"), 0u);
  EXPECT_NE(ReadFileBytes(csv).find("每天14时37分"), std::string::npos);
  DeleteFileW(csv.c_str());
}

// A full ring of 500 entries opens at once: the list asks only for the rows
// it shows.
TEST_F(RunningTest, TheHistoryWindowOpensWithAFullRing) {
  Store({});
  for (int i = 0; i < 500; ++i) {
    wchar_t name[8];
    swprintf(name, 8, L"%03d", i);
    const std::wstring entry = L"2024-05-14 " + std::wstring(i % 24 < 10 ? L"0" : L"") + std::to_wstring(i % 24) +
                               L":00\x1F" + std::to_wstring(i % 9 + 1) + L"\x1F" +
                               (i % 3 == 0 ? L"failed" : L"ok") + L"\x1F每周1,2,3,4,5日8时30分\x1F打开文件夹\x1F" +
                               L"D:\\资料\\第" + std::to_wstring(i) + L"份\x1F" +
                               (i % 3 == 0 ? L"找不到文件" : L"");
    WriteHistoryValue(name, entry);
  }
  WriteHistoryNext(0);

  HWND main = Start(L"2024-05-15 10:00:00");
  ASSERT_TRUE(main);
  const ULONGLONG asked = GetTickCount64();
  PostMessageW(main, WM_COMMAND, kHistoryMenuItem, 0);
  HWND history = Shown(L"ZorvikHistory", L"运行记录");
  ASSERT_TRUE(history);
  HWND list = GetDlgItem(history, 301);
  ASSERT_TRUE(WaitFor([&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 500; }));
  std::printf("the history window showed 500 entries %llu ms after it was asked for\n", GetTickCount64() - asked);
  EXPECT_EQ(CellText(program_->process(), list, 0, 4), L"D:\\资料\\第499份") << "newest first";
  EXPECT_EQ(CellText(program_->process(), list, 499, 4), L"D:\\资料\\第0份");
  EXPECT_EQ(CellText(program_->process(), list, 0, 5), L"成功");
  EXPECT_EQ(CellText(program_->process(), list, 1, 5), L"失败");
  EXPECT_EQ(CellText(program_->process(), list, 1, 6), L"找不到文件");
  Sleep(200);
  testing::SaveScreenshot("history-full", history);
}

}  // namespace
}  // namespace zorvik
