// The settings dialog in the real program: opened from the tray menu, one at
// a time, its task list worked with the mouse and the keys, a task added
// through the editor, and the export and import files chosen as a user would.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "logon_tasks.h"
#include "program.h"

namespace zorvik {
namespace {

using testing::FindProcessWindow;
using testing::Program;
using testing::QueryStore;
using testing::FieldMessageOf;
using testing::FocusIn;
using testing::WaitFor;
using testing::WindowText;

// Command identifiers posted to the program's main window as WM_COMMAND, standing for the tray
// menu's Settings and Exit items.
constexpr UINT kSettingsCommand = 104, kExitCommand = 117;
// Control identifiers of the settings dialog and the task editor.
constexpr int kAdd = 214, kCancel = 212, kDaily = 103, kTypeBox = 135, kEditorOk = 142;
constexpr int kSettingsOk = 211, kCountdownMinutes = 231, kSoundPath = 232, kAutostartBox = 222;
constexpr int kIdle = 101, kIdleMinutes = 111, kArgument = 136, kBackupTarget = 137;
constexpr int kTaskList = 201, kModify = 215, kDelete = 216, kImport = 217, kExport = 218, kEditorCancel = 143;
// The Run key in the 32-bit view of HKLM, read and written through reg.exe rather than the
// registry API.
constexpr wchar_t kRunKey[] = L"HKLM\\Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run";

// Judged only by reg.exe's exit code: 0 means the value was found.
bool RunValueExists() { return testing::RunCommand(std::wstring(L"reg query ") + kRunKey + L" /v Vevidi").exitCode == 0; }

// Counts the visible top-level windows of `className` that belong to `process`, so a test can tell
// whether a second request opened a second dialog.
int VisibleWindows(DWORD process, const wchar_t* className) {
  int count = 0;
  HWND window = nullptr;
  // With a null parent, FindWindowExW walks top-level windows, each call continuing after the
  // handle it was given, until it returns null.
  while ((window = FindWindowExW(nullptr, window, className, nullptr)) != nullptr) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == process && IsWindowVisible(window)) ++count;
  }
  return count;
}

// Each test starts and ends with the store key deleted from the 32-bit view of HKLM, so tasks
// written by one test never reach the next.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::DeleteKey32(HKEY_LOCAL_MACHINE, testing::kStoreKey); }
  void TearDown() override { testing::DeleteKey32(HKEY_LOCAL_MACHINE, testing::kStoreKey); }

  // The store the program finds: tasks of schedule, type and flag.
  static void StoreTasks(const std::vector<std::vector<std::wstring>>& tasks) {
    HKEY key = nullptr;
    // KEY_WOW64_32KEY opens the same 32-bit view that SetUp and TearDown clear.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, testing::kStoreKey, 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    UniqueHKey owned(key);
    // TaskNum holds the count as a REG_DWORD; task i is written to slot i+1.
    const DWORD count = static_cast<DWORD>(tasks.size());
    RegSetValueExW(key, L"TaskNum", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof count);
    for (std::size_t i = 0; i < tasks.size(); ++i) {
      const std::wstring n = std::to_wstring(i + 1);
      // A task fills the four values A, B, C and D of its slot: schedule, type, an empty C, then
      // the flag given third. With two tasks, the second one gives A2=空闲10分钟, B2=关闭计算机, C2 empty
      // and D2=禁用.
      const std::wstring values[] = {tasks[i][0], tasks[i][1], L"", tasks[i][2]};
      for (int field = 0; field < 4; ++field) {
        // Indexing the literal picks one letter, and the slot number is appended to it: field 3 of
        // slot 2 gives "D2".
        const std::wstring name = L"ABCD"[field] + n;
        // The byte count includes the terminating null that REG_SZ data carries.
        RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(values[field].c_str()),
                       static_cast<DWORD>((values[field].size() + 1) * sizeof(wchar_t)));
      }
    }
  }

  // Starts the program and opens its settings dialog from the tray menu.
  HWND OpenSettings() {
    // Kept in the fixture so that Shown and Exit can reach the process after OpenSettings returns.
    program_ = std::make_unique<Program>(ZORVIK_EXE);
    // The lambda both polls and stores the handle in main_, which Exit posts to later.
    EXPECT_TRUE(WaitFor([&] { return (main_ = program_->MainWindow()) != nullptr; }));
    // Posted, not sent, so the test does not block while the program builds the dialog.
    PostMessageW(main_, WM_COMMAND, kSettingsCommand, 0);
    // Null if the dialog never showed; each caller asserts on it.
    return Shown(L"TForm3", L"设置");
  }
  // A window of the program once it shows, or null.
  HWND Shown(const wchar_t* className, const wchar_t* title) const {
    HWND window = nullptr;
    // Waits for visibility, not just existence, because a window can be found while it is still
    // making its controls.
    WaitFor([&] {
      return (window = FindProcessWindow(program_->id(), className, title)) != nullptr && IsWindowVisible(window);
    });
    // WaitFor's result is ignored and the window is checked again, so a timeout yields null rather
    // than a hidden window.
    return window && IsWindowVisible(window) ? window : nullptr;
  }
  void Exit() {
    PostMessageW(main_, WM_COMMAND, kExitCommand, 0);
    EXPECT_TRUE(program_->Ended());
  }

  std::unique_ptr<Program> program_;
  HWND main_ = nullptr;
};

// Seeds two tasks; the first has a daily schedule and is the row the mouse and the keys act on.
TEST_F(SettingsTest, TheTaskListAnswersTheMouseAndTheKeys) {
  StoreTasks({{L"每天8时0分", L"提醒", L"启用"}, {L"空闲10分钟", L"关闭计算机", L"禁用"}});
  HWND dialog = OpenSettings();
  ASSERT_TRUE(dialog);
  HWND list = GetDlgItem(dialog, kTaskList), modify = GetDlgItem(dialog, kModify), remove = GetDlgItem(dialog, kDelete);
  // Modify and Delete start greyed because no row is selected yet.
  EXPECT_FALSE(IsWindowEnabled(modify) || IsWindowEnabled(remove)) << "greyed without a selected row";

  // A double-click on the first row, then Enter on it, each open its task.
  const auto opensTheFirstTask = [&](const char* how) {
    // A checked daily button shows the editor loaded the first task, whose schedule is 每天8时0分.
    HWND editor = Shown(L"TForm5", L"任务");
    ASSERT_TRUE(editor) << how;
    EXPECT_EQ(SendMessageW(GetDlgItem(editor, kDaily), BM_GETCHECK, 0, 0), BST_CHECKED) << how;
    // Cancel closes the editor without storing, so the list is unchanged for the next way of
    // opening it.
    PostMessageW(GetDlgItem(editor, kEditorCancel), BM_CLICK, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(editor); }));
  };
  RECT header{};
  GetWindowRect(reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0)), &header);
  // The client point 10 pixels in and 4 pixels below the header's height falls inside the first
  // row.
  const LPARAM firstRow = MAKELPARAM(10, header.bottom - header.top + 4);
  // A double-click arrives as down, up, double-click and up; MK_LBUTTON goes in wParam only while
  // the button is held.
  for (UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
    PostMessageW(list, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, firstRow);
  opensTheFirstTask("double-click");
  // The click also selected the row, which enables Modify and Delete.
  EXPECT_TRUE(IsWindowEnabled(modify) && IsWindowEnabled(remove));
  // Enter acts on the row the double-click left selected.
  PostMessageW(list, WM_KEYDOWN, VK_RETURN, 0);
  opensTheFirstTask("Enter");

  // The Delete key asks first, 否 being the default.
  for (const int answer : {IDNO, IDYES}) {
    PostMessageW(list, WM_KEYDOWN, VK_DELETE, 0);
    HWND question = Shown(L"#32770", L"删除任务");
    ASSERT_TRUE(question);
    EXPECT_EQ(WindowText(GetDlgItem(question, 0xFFFF)), L"确定要删除任务“每天8时0分 提醒”吗？");
    // Checks that No is the default push button, so a bare Enter keeps the task.
    EXPECT_EQ(GetWindowLongW(GetDlgItem(question, IDNO), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    // A WM_COMMAND carrying the button's identifier closes the message box as a press of that
    // button would.
    PostMessageW(question, WM_COMMAND, answer, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(question); }));
  }
  // After Yes, TaskNum falls from 2 to 1, and the remaining idle task moves into slot 1.
  EXPECT_TRUE(WaitFor([] { return QueryStore().find(L"TaskNum    REG_DWORD    0x1") != std::wstring::npos; }));
  EXPECT_NE(QueryStore().find(L"A1    REG_SZ    空闲10分钟"), std::wstring::npos);
  // Waited for: with no row selected after the delete, both buttons grey again.
  EXPECT_TRUE(WaitFor([&] { return !IsWindowEnabled(modify) && !IsWindowEnabled(remove); }));
  testing::SaveScreenshot("settings-dialog-after-a-delete", dialog);
  Exit();
}

TEST_F(SettingsTest, AnExportedFileIsFoundByTheImport) {
  HWND dialog = OpenSettings();
  ASSERT_TRUE(dialog);
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  // The name is typed without an extension; the checks below expect the dialog to add ".txt".
  const std::filesystem::path typed = std::filesystem::path(temp) / L"zorvik-导出";
  // Removes any file left from an earlier run, so the existence check below proves this export
  // wrote it.
  std::filesystem::remove(typed.wstring() + L".txt");

  PostMessageW(GetDlgItem(dialog, kExport), BM_CLICK, 0, 0);
  HWND save = Shown(L"#32770", L"导出Zorvik设置");
  ASSERT_TRUE(save);
  SendMessageW(GetDlgItem(save, 1148), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()));
  HWND ok = nullptr;  // the button with id 1, not the toolbar that shares the id
  // The empty loop walks the Button children until the one whose identifier is IDOK.
  while ((ok = FindWindowExW(save, ok, L"Button", nullptr)) != nullptr && GetDlgCtrlID(ok) != IDOK) {
  }
  PostMessageW(ok, BM_CLICK, 0, 0);
  EXPECT_TRUE(WaitFor([&] { return std::filesystem::exists(typed.wstring() + L".txt"); }));
  // Only the ".txt" form exists, so the extension was added and not left off.
  EXPECT_FALSE(std::filesystem::exists(typed));

  PostMessageW(GetDlgItem(dialog, kImport), BM_CLICK, 0, 0);
  HWND open = Shown(L"#32770", L"导入Zorvik设置");
  ASSERT_TRUE(open);
  HWND types = GetDlgItem(open, 1136);
  wchar_t chosen[64] = {};
  // CB_GETCURSEL gives the selected item's index, and CB_GETLBTEXT copies that item's text into
  // `chosen`. The import dialog is expected to start on the any-file type.
  SendMessageW(types, CB_GETLBTEXT, SendMessageW(types, CB_GETCURSEL, 0, 0), reinterpret_cast<LPARAM>(chosen));
  EXPECT_STREQ(chosen, L"任何文件(*.*)");
  // Cancelled, so nothing is imported.
  PostMessageW(open, WM_COMMAND, IDCANCEL, 0);
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(open); }));
  std::filesystem::remove(typed.wstring() + L".txt");
  Exit();
}

TEST_F(SettingsTest, TheTrayItemOpensOneDialogInWhichATaskIsAdded) {
  // A local Program rather than the fixture's, so this test drives the main window itself.
  Program program(ZORVIK_EXE);
  HWND main = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (main = program.MainWindow()) != nullptr; }));
  PostMessageW(main, WM_COMMAND, kSettingsCommand, 0);
  HWND dialog = nullptr;
  // Found only once shown: a window is found while it still makes its controls.
  ASSERT_TRUE(WaitFor([&] {
    return (dialog = FindProcessWindow(program.id(), L"TForm3", L"设置")) != nullptr && IsWindowVisible(dialog);
  }));
  // Sent rather than posted, so the second request has been handled before the windows are
  // counted.
  SendMessageW(main, WM_COMMAND, kSettingsCommand, 0);
  // A second TForm3 window could exist and be hidden; only visible ones are counted.
  EXPECT_EQ(VisibleWindows(program.id(), L"TForm3"), 1) << "a second use brings the open dialog forward";

  PostMessageW(GetDlgItem(dialog, kAdd), BM_CLICK, 0, 0);
  HWND editor = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    return (editor = FindProcessWindow(program.id(), L"TForm5", L"任务")) != nullptr && IsWindowVisible(editor);
  }));
  // Sent, so the schedule is set before the type changes.
  SendMessageW(GetDlgItem(editor, kDaily), BM_CLICK, 0, 0);
  HWND types = GetDlgItem(editor, kTypeBox);
  SendMessageW(types, CB_SETCURSEL, 0, 0);
  // CB_SETCURSEL raises no CBN_SELCHANGE, so the notification is sent to the editor by hand, as a
  // user's pick would send it.
  SendMessageW(editor, WM_COMMAND, MAKEWPARAM(kTypeBox, CBN_SELCHANGE), reinterpret_cast<LPARAM>(types));
  PostMessageW(GetDlgItem(editor, kEditorOk), BM_CLICK, 0, 0);
  // SetUp left the store empty, so TaskNum 1 means the editor's OK wrote this task.
  EXPECT_TRUE(WaitFor([] { return QueryStore().find(L"TaskNum    REG_DWORD    0x1") != std::wstring::npos; }));
  const std::wstring values = QueryStore();
  // The time picker starts at the time the editor opened.
  for (const wchar_t* expected : {L"A1    REG_SZ    每天", L"B1    REG_SZ    提醒",
                                  L"C1    REG_SZ    下班时间到。", L"D1    REG_SZ    启用"})
    EXPECT_NE(values.find(expected), std::wstring::npos) << testing::Narrow(expected) << " in\n"
                                                         << testing::Narrow(values);
  testing::SaveScreenshot("settings-dialog-in-the-program", dialog);

  // The task is already stored by the editor's OK; Cancel here only closes the settings dialog.
  PostMessageW(GetDlgItem(dialog, kCancel), BM_CLICK, 0, 0);
  EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(dialog); }));
  PostMessageW(main, WM_COMMAND, kExitCommand, 0);
  ASSERT_TRUE(program.Ended());
}

// OK pressed: its message shows at `field`, which has the focus.
void ExpectRefusedAt(HWND form, int okButton, int field, const std::wstring& message) {
  PostMessageW(GetDlgItem(form, okButton), BM_CLICK, 0, 0);
  // Waited for because the message appears only after the program handles the posted click; on
  // failure it prints the message actually shown.
  EXPECT_TRUE(WaitFor([&] { return FieldMessageOf(form) == message; }))
      << testing::Narrow(FieldMessageOf(form)) << " instead of " << testing::Narrow(message);
  HWND control = GetDlgItem(form, field);
  // The message must sit just below the field.
  EXPECT_TRUE(testing::FieldMessagePointsAt(form, control));
  // The focus may be on the field or on a window inside it.
  EXPECT_TRUE(FocusIn(form) == control || IsChild(control, FocusIn(form))) << "the focus is on the field";
}

TEST_F(SettingsTest, OkRefusesAtTheFieldAndAsksAboutWhatIsUnusual) {
  HWND dialog = OpenSettings();
  ASSERT_TRUE(dialog);
  PostMessageW(GetDlgItem(dialog, kAdd), BM_CLICK, 0, 0);
  HWND editor = Shown(L"TForm5", L"任务");
  ASSERT_TRUE(editor);

  // With no schedule chosen, OK is refused at the idle button.
  ExpectRefusedAt(editor, kEditorOk, kIdle, L"请选择时间");
  // Choosing idle clears the message; the still-empty minutes then get the next refusal.
  SendMessageW(GetDlgItem(editor, kIdle), BM_CLICK, 0, 0);
  EXPECT_EQ(FieldMessageOf(editor), L"") << "a change takes the message away";
  ExpectRefusedAt(editor, kEditorOk, kIdleMinutes, L"请填写空闲分钟数");

  // A backup of a folder that is not there now: asked, declined, then confirmed.
  SendMessageW(GetDlgItem(editor, kDaily), BM_CLICK, 0, 0);
  HWND types = GetDlgItem(editor, kTypeBox);
  SendMessageW(types, CB_SETCURSEL, 17, 0);  // 备份文件夹
  SendMessageW(editor, WM_COMMAND, MAKEWPARAM(kTypeBox, CBN_SELCHANGE), reinterpret_cast<LPARAM>(types));
  // A source on a drive that is not there, which makes OK ask before saving.
  SendMessageW(GetDlgItem(editor, kArgument), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Z:\\nowhere\\photos"));
  SendMessageW(GetDlgItem(editor, kBackupTarget), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"C:\\bak"));
  // No is answered first: the editor stays open with the focus in the source field, and nothing is
  // written. Yes then stores the task.
  for (const int answer : {IDNO, IDYES}) {
    PostMessageW(GetDlgItem(editor, kEditorOk), BM_CLICK, 0, 0);
    HWND box = Shown(L"#32770", L"提示");
    ASSERT_TRUE(box);
    EXPECT_EQ(testing::WindowText(GetDlgItem(box, 0xFFFF)),
              L"现在找不到这个源文件夹（也许在没有接上的移动盘上）。仍要保存吗？");
    if (answer == IDNO) {
      // Waits so the picture shows the box painted.
      Sleep(500);  // painted, for the picture
      testing::SaveScreenshot("task-editor-warning");
    }
    PostMessageW(box, WM_COMMAND, answer, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(box); }));
    if (answer == IDNO) {
      EXPECT_TRUE(WaitFor([&] { return IsChild(GetDlgItem(editor, kArgument), FocusIn(editor)); }));
      EXPECT_EQ(QueryStore().find(L"A1"), std::wstring::npos) << "declined, nothing is written";
      EXPECT_TRUE(IsWindowVisible(editor));
    }
  }
  EXPECT_TRUE(WaitFor([] {
    // C1 joins the source, the target and a trailing 0 with '*'.
    return QueryStore().find(L"C1    REG_SZ    Z:\\nowhere\\photos*C:\\bak*0") != std::wstring::npos;
  })) << testing::Narrow(QueryStore());

  // Emptying the countdown minutes makes the settings dialog's OK refuse.
  SendMessageW(GetDlgItem(dialog, kCountdownMinutes), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
  ExpectRefusedAt(dialog, kSettingsOk, kCountdownMinutes, L"请填写关机前等待的分钟数");
  // A refusal leaves the dialog open.
  EXPECT_TRUE(IsWindowVisible(dialog));
  PostMessageW(GetDlgItem(dialog, kCancel), BM_CLICK, 0, 0);
  EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(dialog); }));
  Exit();
}

// Group Policy's values, written with reg.exe in the machine's and the
// user's hive, reach the dialog; a policy applied anew while it is open,
// which Windows announces to every program, shows at once, and removing it
// brings the user's own choice back. OK never stores the policy's values.
TEST_F(SettingsTest, PolicyWrittenWithRegReachesTheDialogAndItsChangesShowAtOnce) {
  testing::PolicyKeys policy;
  // The machine's 90 seconds and the user's 30 are both set; the check below expects 90.
  ASSERT_TRUE(policy.Set(L"HKLM", L"/v CountdownSeconds /t REG_DWORD /d 90"));
  ASSERT_TRUE(policy.Set(L"HKCU", L"/v CountdownSeconds /t REG_DWORD /d 30"));  // the machine's wins
  ASSERT_TRUE(policy.Set(L"HKCU", L"/v LockTaskList /t REG_DWORD /d 1"));
  StoreTasks({{L"每天8时0分", L"提醒", L"启用"}});
  HWND dialog = OpenSettings();
  ASSERT_TRUE(dialog);
  HWND minutes = GetDlgItem(dialog, kCountdownMinutes), sound = GetDlgItem(dialog, kSoundPath);
  // 90 seconds shows as 1.5 minutes, and the field is locked.
  EXPECT_EQ(WindowText(minutes), L"1.5");
  EXPECT_FALSE(IsWindowEnabled(minutes));
  // LockTaskList greys both Add and Import.
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kAdd)) || IsWindowEnabled(GetDlgItem(dialog, kImport)));
  Sleep(300);  // painted, for the picture
  testing::SaveScreenshot("settings-dialog-managed-by-policy-in-the-program", dialog);

  // Only a sound path stays under policy, now in the machine's hive.
  policy.Clear();
  policy.Set(L"HKLM", L"/v WarningSound /d C:\\fleet.wav");
  policy.Announce();
  // The user's own countdown, 60 seconds, shows again as 1 minute, and the field is enabled.
  EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(minutes) && WindowText(minutes) == L"1"; }))
      << testing::Narrow(WindowText(minutes));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kAdd)) && IsWindowEnabled(GetDlgItem(dialog, kImport)));
  EXPECT_EQ(WindowText(sound), L"C:\\fleet.wav");
  EXPECT_FALSE(IsWindowEnabled(sound));

  PostMessageW(GetDlgItem(dialog, kSettingsOk), BM_CLICK, 0, 0);
  EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(dialog); }));
  const std::wstring stored = QueryStore();
  // 0x3c is 60 seconds, the user's value; neither the policy's 90 nor its sound path reaches the
  // store.
  EXPECT_NE(stored.find(L"tishi    REG_DWORD    0x3c"), std::wstring::npos) << testing::Narrow(stored);
  EXPECT_EQ(stored.find(L"fleet"), std::wstring::npos) << testing::Narrow(stored);
  Exit();
}

// Windows skips elevated programs in the Run key at logon: the value an
// earlier version wrote becomes a logon task, which the box then shows.
TEST_F(SettingsTest, StartUpTurnsTheRunValueIntoALogonTaskThatTheBoxRemoves) {
  WindowsLogonTasks logonTasks;
  // Starts with no logon task, so the task found later is the one made from the Run value.
  ASSERT_TRUE(logonTasks.Remove());
  const std::wstring exe = testing::WindowsPath(ZORVIK_EXE);
  // Writes the Run value with the program's path in Windows form.
  ASSERT_EQ(testing::RunCommand(std::wstring(L"reg add ") + kRunKey + L" /v Vevidi /d \"" + exe + L"\" /f").exitCode, 0u);

  Program program(ZORVIK_EXE);
  HWND main = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (main = program.MainWindow()) != nullptr; }));
  // Taken over: the program removes the Run value and registers a logon task in its place.
  EXPECT_TRUE(WaitFor([] { return !RunValueExists(); })) << "the Run value was not taken over";
  EXPECT_TRUE(logonTasks.Command());

  PostMessageW(main, WM_COMMAND, kSettingsCommand, 0);
  HWND dialog = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    return (dialog = FindProcessWindow(program.id(), L"TForm3", L"设置")) != nullptr && IsWindowVisible(dialog);
  }));
  HWND box = GetDlgItem(dialog, kAutostartBox);
  // The box shows the logon task as autostart switched on.
  EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED);
  SendMessageW(box, BM_SETCHECK, BST_UNCHECKED, 0);
  PostMessageW(GetDlgItem(dialog, kSettingsOk), BM_CLICK, 0, 0);
  // Unchecking the box and pressing OK removes the task, and the Run value does not come back.
  EXPECT_TRUE(WaitFor([&] { return !logonTasks.Command(); })) << "the logon task was not removed";
  EXPECT_FALSE(RunValueExists());

  PostMessageW(main, WM_COMMAND, kExitCommand, 0);
  ASSERT_TRUE(program.Ended());
}

}  // namespace
}  // namespace zorvik
