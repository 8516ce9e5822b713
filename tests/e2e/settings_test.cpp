// The settings dialog in the real program: opened from the tray menu, one at
// a time, adding a task through the editor as a user would.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "program.h"

namespace zorvik {
namespace {

using testing::FindProcessWindow;
using testing::Program;
using testing::QueryStore;
using testing::FieldMessageOf;
using testing::FocusIn;
using testing::WaitFor;

constexpr UINT kSettingsCommand = 104, kExitCommand = 117;
// Control identifiers of the settings dialog and the task editor.
constexpr int kAdd = 214, kCancel = 212, kDaily = 103, kTypeBox = 135, kEditorOk = 142;
constexpr int kSettingsOk = 211, kCountdownMinutes = 231;
constexpr int kIdle = 101, kIdleMinutes = 111, kArgument = 136, kBackupTarget = 137;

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
  // The time picker starts at the time the editor opened.
  for (const wchar_t* expected : {L"A1    REG_SZ    每天", L"B1    REG_SZ    提醒",
                                  L"C1    REG_SZ    下班时间到。", L"D1    REG_SZ    启用"})
    EXPECT_NE(values.find(expected), std::wstring::npos) << testing::Narrow(expected) << " in\n"
                                                         << testing::Narrow(values);
  testing::SaveScreenshot("settings-dialog-in-the-program", dialog);

  PostMessageW(GetDlgItem(dialog, kCancel), BM_CLICK, 0, 0);
  EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(dialog); }));
  PostMessageW(main, WM_COMMAND, kExitCommand, 0);
  ASSERT_TRUE(program.Ended());
}

HWND OpenSettings(const Program& program) {
  HWND main = nullptr;
  if (!WaitFor([&] { return (main = program.MainWindow()) != nullptr; })) return nullptr;
  PostMessageW(main, WM_COMMAND, kSettingsCommand, 0);
  HWND dialog = nullptr;
  WaitFor([&] {
    return (dialog = FindProcessWindow(program.id(), L"TForm3", L"设置")) != nullptr && IsWindowVisible(dialog);
  });
  return dialog;
}

HWND OpenEditor(const Program& program, HWND dialog) {
  PostMessageW(GetDlgItem(dialog, kAdd), BM_CLICK, 0, 0);
  HWND editor = nullptr;
  WaitFor([&] {
    return (editor = FindProcessWindow(program.id(), L"TForm5", L"任务")) != nullptr && IsWindowVisible(editor);
  });
  return editor;
}

// OK pressed: its message shows at `field`, which has the focus.
void ExpectRefusedAt(HWND form, int okButton, int field, const std::wstring& message) {
  PostMessageW(GetDlgItem(form, okButton), BM_CLICK, 0, 0);
  EXPECT_TRUE(WaitFor([&] { return FieldMessageOf(form) == message; }))
      << testing::Narrow(FieldMessageOf(form)) << " instead of " << testing::Narrow(message);
  HWND control = GetDlgItem(form, field);
  EXPECT_TRUE(testing::FieldMessagePointsAt(form, control));
  EXPECT_TRUE(FocusIn(form) == control || IsChild(control, FocusIn(form))) << "the focus is on the field";
}

TEST_F(SettingsTest, OkRefusesAtTheFieldAndAsksAboutWhatIsUnusual) {
  Program program(ZORVIK_EXE);
  HWND dialog = OpenSettings(program);
  ASSERT_TRUE(dialog);
  HWND editor = OpenEditor(program, dialog);
  ASSERT_TRUE(editor);

  ExpectRefusedAt(editor, kEditorOk, kIdle, L"请选择时间");
  SendMessageW(GetDlgItem(editor, kIdle), BM_CLICK, 0, 0);
  EXPECT_EQ(FieldMessageOf(editor), L"") << "a change takes the message away";
  ExpectRefusedAt(editor, kEditorOk, kIdleMinutes, L"请填写空闲分钟数");

  // A backup of a folder that is not there now: asked, declined, then confirmed.
  SendMessageW(GetDlgItem(editor, kDaily), BM_CLICK, 0, 0);
  HWND types = GetDlgItem(editor, kTypeBox);
  SendMessageW(types, CB_SETCURSEL, 17, 0);  // 备份文件夹
  SendMessageW(editor, WM_COMMAND, MAKEWPARAM(kTypeBox, CBN_SELCHANGE), reinterpret_cast<LPARAM>(types));
  SendMessageW(GetDlgItem(editor, kArgument), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Z:\\nowhere\\photos"));
  SendMessageW(GetDlgItem(editor, kBackupTarget), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"C:\\bak"));
  for (const int answer : {IDNO, IDYES}) {
    PostMessageW(GetDlgItem(editor, kEditorOk), BM_CLICK, 0, 0);
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] {
      return (box = FindProcessWindow(program.id(), L"#32770", L"提示")) != nullptr && IsWindowVisible(box);
    }));
    EXPECT_EQ(testing::WindowText(GetDlgItem(box, 0xFFFF)),
              L"现在找不到这个源文件夹（也许在没有接上的移动盘上）。仍要保存吗？");
    if (answer == IDNO) {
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
    return QueryStore().find(L"C1    REG_SZ    Z:\\nowhere\\photos*C:\\bak*0") != std::wstring::npos;
  })) << testing::Narrow(QueryStore());

  SendMessageW(GetDlgItem(dialog, kCountdownMinutes), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
  ExpectRefusedAt(dialog, kSettingsOk, kCountdownMinutes, L"请填写关机前等待的分钟数");
  EXPECT_TRUE(IsWindowVisible(dialog));
  PostMessageW(GetDlgItem(dialog, kCancel), BM_CLICK, 0, 0);
  EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(dialog); }));
}

}  // namespace
}  // namespace zorvik
