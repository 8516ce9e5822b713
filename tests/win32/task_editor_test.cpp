// The task editor driven through its controls, over an in-memory store.
#include "task_editor.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <regex>

#include "form_driver.h"
#include "layout_check.h"
#include "text.h"
#include "wine_support.h"

namespace zorvik {
namespace {

using namespace testing;
using E = TaskEditor;

// Receives each TaskRecord the editor reports through TaskWritten, so a test can compare the
// reported row with the values stored under the key.
class RowCollector : public TaskEditorHost {
 public:
  // Rows are appended in call order, and OkComposesTheTaskFromTheControls clears the vector before
  // each case so that it can expect exactly one row per OK.
  void TaskWritten(const TaskRecord& row) override { rows.push_back(row); }
  std::vector<TaskRecord> rows;
};

// The hover hint a form's tooltip holds for `control`.
std::wstring HintOf(HWND form, HWND control) {
  // Carries the form into the enumeration callback and carries the matching tooltip back out;
  // tooltip stays nullptr if no tooltip on this thread is owned by the form.
  struct Search {
    HWND form;
    HWND tooltip = nullptr;
  } search{form};
  // Tooltips are top-level windows owned by the form, not children, so they are found by walking
  // this thread's top-level windows for the tooltip class with the form as owner; the callback
  // always returns TRUE, so the last match wins.
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM data) {
        auto* s = reinterpret_cast<Search*>(data);
        wchar_t name[64] = {};
        // A class name longer than the buffer is cut short and then simply fails to match the
        // tooltip class.
        GetClassNameW(window, name, 64);
        if (std::wstring(name) == TOOLTIPS_CLASSW && GetWindow(window, GW_OWNER) == s->form) s->tooltip = window;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  wchar_t text[256] = {};
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = form;
  // The tool is looked up by the form handle together with the control handle, so a hint is only
  // found if it was added to the tooltip under that pair.
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = text;
  // If no tooltip was found or it has no such tool, the buffer stays zeroed and an empty string
  // comes back; the cases expecting an empty hint cannot tell these apart from a tool with no
  // text.
  SendMessageW(search.tooltip, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&tool));
  return text;
}

// Runs the editor against the in-memory store and a RowCollector host, reading results from the
// store's key values and from the collected rows.
class TaskEditorTest : public StoreTest {
 protected:
  // Slot 1 starts with a disabled daily reminder; tests that need an empty store call Put({})
  // first, and LoadsAStoredTaskIntoTheControls relies on this row's status surviving in D1.
  void SetUp() override { Put({{1, "每天8时0分", "提醒", "x", "禁用"}}); }
  void TearDown() override {
    // The editor is destroyed first so that Pump then drains whatever its window's destruction
    // posted.
    editor.reset();
    Pump();
  }
  // With no slot the editor opens a new task; with a slot it loads that stored task.
  // osMajorVersion defaults to 6, and TheAdapterOfferedFirstFollowsTheSystemVersion passes 10 to
  // change the default adapter name.
  void Open(std::optional<int> slot = std::nullopt, int osMajorVersion = 6) {
    editor = std::make_unique<TaskEditor>(GetModuleHandleW(nullptr), nullptr,
                                          TaskEditorContext{store, osMajorVersion}, rows, slot);
    // Lets the new window handle its pending messages before the test reads its controls.
    Pump();
  }
  HWND Item(int id) const { return editor->Item(id); }
  // IsWindowVisible also needs every ancestor to be visible, and its BOOL is turned into a bool so
  // it compares with the bool fields of the cases.
  bool Shown(int id) const { return IsWindowVisible(Item(id)) != FALSE; }

  RowCollector rows;
  std::unique_ptr<TaskEditor> editor;
};

// A new task has no schedule option checked and no type selected among 18 entries; every count box
// stays disabled until its option is chosen.
TEST_F(TaskEditorTest, OpensEmptyWithTheUptimeAndNothingChosen) {
  Open();
  EXPECT_EQ(WindowText(editor->hwnd()), L"任务");
  // The loop relies on the ids from IdleOption to IntervalOption being consecutive and covering
  // the schedule options; the loop over IdleMinutesEdit to BootMinutesEdit below makes the same
  // assumption.
  for (int id = E::IdleOption; id <= E::IntervalOption; ++id) EXPECT_FALSE(IsChecked(Item(id)));
  EXPECT_EQ(SendMessageW(Item(E::TaskTypeBox), CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(SendMessageW(Item(E::TaskTypeBox), CB_GETCOUNT, 0, 0), 18);
  EXPECT_EQ(WindowText(Item(E::ArgumentLabel)), L"提醒语:");
  // Only the shape of the uptime is checked, because its value depends on the machine; the text is
  // narrowed to UTF-8 so that std::regex can match its bytes.
  EXPECT_TRUE(std::regex_match(zorvik::Narrow(WindowText(Item(E::UptimeLabel))), std::regex("已开机时间:\\d+时\\d+分\\d+秒")))
      << zorvik::Narrow(WindowText(Item(E::UptimeLabel)));
  EXPECT_EQ(HintOf(editor->hwnd(), Item(E::WeeklyTimePicker)), L"时：分");
  for (int id = E::IdleMinutesEdit; id <= E::BootMinutesEdit; ++id) EXPECT_FALSE(IsWindowEnabled(Item(id))) << id;
  Click(Item(E::WeeklyOption));
  EXPECT_TRUE(IsWindowEnabled(Item(E::WeekDayBox)));
  EXPECT_TRUE(IsWindowEnabled(Item(E::WeeklyTimePicker)));
  EXPECT_FALSE(IsWindowEnabled(Item(E::MonthDayBox)));
  EXPECT_FALSE(IsWindowEnabled(Item(E::IdleMinutesEdit)));
}

// The minute can roll over while the editor opens, so each picker may show the time read either
// before or after Open; formatting both as HH:mm leaves the seconds out.
TEST_F(TaskEditorTest, TimePickersStartAtTheTimeOfOpening) {
  const auto hhmm = [](const SYSTEMTIME& time) {
    wchar_t text[16] = {};
    GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &time, L"HH:mm", text, 16);
    return std::wstring(text);
  };
  SYSTEMTIME before{}, after{};
  GetLocalTime(&before);
  Open();
  GetLocalTime(&after);
  for (int id = E::OnceTimePicker; id <= E::WakeTimePicker; ++id) {
    const std::wstring shown = WindowText(Item(id));
    EXPECT_TRUE(shown == hhmm(before) || shown == hhmm(after)) << id << ": " << zorvik::Narrow(shown);
  }
}

// Where OK's message shows, and that it is the only thing OK did.
void ExpectRefusedAt(TaskEditor& editor, int field, const std::wstring& message) {
  // This checks the message text, that the message points at the field, that the focus is there
  // and that OK left the editor open.
  EXPECT_EQ(FieldMessageOf(editor.hwnd()), message);
  EXPECT_TRUE(FieldMessagePointsAt(editor.hwnd(), editor.Item(field)));
  HWND focus = GetFocus();
  // A control such as an editable combo box or a date picker can place the focus on an inner child
  // window, so a child of the field counts as well.
  EXPECT_TRUE(focus == editor.Item(field) || IsChild(editor.Item(field), focus)) << "the focus is on the field";
  EXPECT_TRUE(editor.IsOpen());
}

TEST_F(TaskEditorTest, OkWithoutAScheduleSaysSoAndWritesNothing) {
  Open();
  // The whole value map is compared, so any partial write on a refused OK would show up.
  const auto before = key.values;
  Click(Item(E::OkButton));
  ExpectRefusedAt(*editor, E::IdleOption, L"请选择时间");
  EXPECT_EQ(key.values, before);
}
// Before each pick the backup target box is set to old, so the backup-folder case proves that
// switching type clears it.
TEST_F(TaskEditorTest, ATypeChangePresentsItsArgumentRow) {
  Open();
  struct Case {
    const wchar_t* type;
    const wchar_t* label;
    const wchar_t* text;
    int items;
    const wchar_t* hint;
    bool browse, wakeTime, backup;
    bool argumentEnabled, browseEnabled;
  };
  // Fields per case: label, default text, list item count, hint, whether browse, wake picker and
  // backup row are shown, and whether the argument box and browse button are enabled; hibernate,
  // for example, hides browse, shows the wake picker and lists 10 items.
  const Case cases[] = {
      {L"提醒", L"提醒语：", L"下班时间到。", 5, L"", true, false, false, true, false},
      {L"打开文件", L"文件:", L"可以打开mp3文件，程序，网址，电影视频等", 0,
       L"可以打开mp3文件，程序，网址，电影视频等", true, false, false, true, true},
      {L"打开文件夹", L"文件夹:", L"", 0, L"可以定时打开指定的文件夹。", true, false, false, true, true},
      {L"关闭计算机", L"属性：", L"", 0, L"", true, false, false, false, false},
      {L"休眠计算机", L"自动开机：", L"不唤醒", 10, L"", false, true, false, true, false},
      {L"禁用网卡", L"属性：", L"本地连接", 2, L"", true, false, false, true, false},
      {L"备份文件夹", L"源文件夹：", L"", 0, L"", true, false, true, true, true},
  };
  for (const Case& c : cases) {
    SetText(Item(E::BackupTargetBox), L"old");
    Pick(Item(E::TaskTypeBox), c.type);
    const std::string type = zorvik::Narrow(c.type);
    EXPECT_EQ(WindowText(Item(E::ArgumentLabel)), c.label) << type;
    EXPECT_EQ(WindowText(Item(E::ArgumentBox)), c.text) << type;
    // A count of 0 means the argument box offers no list, only free text.
    EXPECT_EQ(SendMessageW(Item(E::ArgumentBox), CB_GETCOUNT, 0, 0), c.items) << type;
    EXPECT_EQ(HintOf(editor->hwnd(), Item(E::ArgumentBox)), c.hint) << type;
    EXPECT_EQ(Shown(E::BrowseArgumentButton), c.browse) << type;
    EXPECT_EQ(Shown(E::WakeTimePicker), c.wakeTime) << type;
    EXPECT_EQ(IsWindowEnabled(Item(E::ArgumentBox)) != FALSE, c.argumentEnabled) << type;
    EXPECT_EQ(IsWindowEnabled(Item(E::BrowseArgumentButton)) != FALSE, c.browseEnabled) << type;
    // The target label, target box, target browse button and overwrite box are shown together and
    // only for backup folder.
    for (int id : {E::TargetLabel, E::BackupTargetBox, E::BrowseTargetButton, E::OverwriteBox}) EXPECT_EQ(Shown(id), c.backup) << type;
    if (c.backup) {
      EXPECT_EQ(WindowText(Item(E::BackupTargetBox)), L"");
    }
  }
  // The loop ends on backup folder, so the layout check and the screenshot capture that
  // arrangement.
  Pump();
  EXPECT_EQ(LayoutProblems(editor->hwnd()), std::vector<std::string>{});
  SaveScreenshot("task-editor-backup-folder", editor->hwnd());
}

TEST_F(TaskEditorTest, TheAdapterOfferedFirstFollowsTheSystemVersion) {
  Open(std::nullopt, 10);
  Pick(Item(E::TaskTypeBox), L"启用网卡");
  EXPECT_EQ(WindowText(Item(E::ArgumentBox)), L"以太网");
}

// Each count box receives the characters 1, a, 2, ., - and 3 and then a backspace (character 8):
// only the digits are kept, giving 123, and the backspace removes the 3, leaving 12.
TEST_F(TaskEditorTest, CountBoxesTakeDigitsAndBackspaceOnly) {
  Open();
  for (int id : {E::IdleMinutesEdit, E::IntervalMinutesEdit, E::BootHoursEdit, E::BootMinutesEdit}) {
    for (wchar_t c : std::wstring(L"1a2.-3")) Type(Item(id), c);
    Type(Item(id), 8);
    EXPECT_EQ(WindowText(Item(id)), L"12") << id;
  }
}

// Each case sets up the controls as a user would; OK then writes these texts.
TEST_F(TaskEditorTest, OkComposesTheTaskFromTheControls) {
  // schedule, type and argument are the expected A1, B1 and C1; rowArgument is what the reported
  // TaskRecord holds, which is shorter for hibernate (the wake time is dropped) and for file
  // backup (the target and flag are dropped).
  struct Case {
    const char* name;
    std::function<void(TaskEditor&)> fill;
    std::string schedule, type, argument, rowArgument;
  };
  const Case cases[] = {
      {"weekly with a typed day",
       [](TaskEditor& t) {
         Click(t.Item(E::WeeklyOption));
         SetText(t.Item(E::WeekDayBox), L"7");
         SetTime(t.Item(E::WeeklyTimePicker), 22, 5);
         Pick(t.Item(E::TaskTypeBox), L"提醒");
       },
       "每周7日22时5分", "提醒", "下班时间到。", "下班时间到。"},
      {"yearly",
       [](TaskEditor& t) {
         Click(t.Item(E::YearlyOption));
         Pick(t.Item(E::YearMonthBox), L"10");
         Pick(t.Item(E::YearDayBox), L"1");
         SetTime(t.Item(E::YearlyTimePicker), 0, 0);
         Pick(t.Item(E::TaskTypeBox), L"拨号连接");
       },
       "每年10月1日0时0分", "拨号连接", "", ""},
      {"after boot with empty boxes",
       [](TaskEditor& t) {
         Click(t.Item(E::AfterBootOption));
         Pick(t.Item(E::TaskTypeBox), L"清理系统垃圾");
       },
       "开机0时0分", "清理系统垃圾", "", ""},
      {"interval",
       [](TaskEditor& t) {
         Click(t.Item(E::IntervalOption));
         SetText(t.Item(E::IntervalMinutesEdit), L"30");
         SetTime(t.Item(E::IntervalStartPicker), 8, 0);
         Pick(t.Item(E::TaskTypeBox), L"清理系统垃圾");
       },
       "每隔30分开始8时0分", "清理系统垃圾", "", ""},
      {"hibernate with a wake-up",
       [](TaskEditor& t) {
         Click(t.Item(E::DailyOption));
         SetTime(t.Item(E::DailyTimePicker), 23, 0);
         Pick(t.Item(E::TaskTypeBox), L"休眠计算机");
         Pick(t.Item(E::ArgumentBox), L"第2天");
         SetTime(t.Item(E::WakeTimePicker), 7, 5);
       },
       "每天23时0分", "休眠计算机", "第2天7时5分唤醒", "第2天"},
      {"file backup",
       [](TaskEditor& t) {
         Click(t.Item(E::IdleOption));
         SetText(t.Item(E::IdleMinutesEdit), L"10");
         Pick(t.Item(E::TaskTypeBox), L"备份文件");
         SetText(t.Item(E::ArgumentBox), L"C:\\windows\\win.ini");
         SetText(t.Item(E::BackupTargetBox), L"E:\\bak");
         Click(t.Item(E::OverwriteBox));
       },
       "空闲10分钟", "备份文件", "C:\\windows\\win.ini*E:\\bak*1", "C:\\windows\\win.ini"},
  };
  // Each case starts with an empty store and an empty row list, so the new task is expected under
  // A1 to D1 and as record 1.
  for (const Case& c : cases) {
    Put({});
    rows.rows.clear();
    Open();
    c.fill(*editor);
    // Only the hibernate case is laid out and captured, being the one that shows the wake time
    // picker.
    if (std::string(c.name) == "hibernate with a wake-up") {
      Pump();
      EXPECT_EQ(LayoutProblems(editor->hwnd()), std::vector<std::string>{});
      SaveScreenshot("task-editor-hibernate", editor->hwnd());
    }
    Click(Item(E::OkButton));
    EXPECT_FALSE(editor->IsOpen()) << c.name;
    EXPECT_EQ(Text(key, "A1"), c.schedule) << c.name;
    EXPECT_EQ(Text(key, "B1"), c.type) << c.name;
    EXPECT_EQ(Text(key, "C1"), c.argument) << c.name;
    // A newly written task is always stored as enabled, whatever its schedule or type.
    EXPECT_EQ(Text(key, "D1"), "启用") << c.name;
    ASSERT_EQ(rows.rows.size(), 1u) << c.name;
    EXPECT_EQ(rows.rows[0], (TaskRecord{1, c.schedule, c.type, c.rowArgument, "启用"})) << c.name;
  }
}

// 90 minutes are not carried into hours, and the hours box left empty shows the 0 that was
// written.
TEST_F(TaskEditorTest, AfterBootBoxesShowTheZerosWritten) {
  Put({});
  Open();
  Click(Item(E::AfterBootOption));
  SetText(Item(E::BootMinutesEdit), L"90");
  Pick(Item(E::TaskTypeBox), L"提醒");
  Click(Item(E::OkButton));
  EXPECT_EQ(Text(key, "A1"), "开机0时90分");
  EXPECT_EQ(WindowText(Item(E::BootHoursEdit)), L"0");
}

TEST_F(TaskEditorTest, EachRefusalShowsItsMessageAtItsFieldWithTheFocusThere) {
  struct Case {
    const char* name;
    int option;  // the schedule chosen
    std::function<void(TaskEditor&)> fill;
    int field;
    const wchar_t* message;
  };
  // Leaves the idle box empty, for the first case.
  const auto nothing = [](TaskEditor&) {};
  const Case cases[] = {
      {"empty idle box", E::IdleOption, nothing, E::IdleMinutesEdit, L"请填写空闲分钟数"},
      {"idle of 0", E::IdleOption, [](TaskEditor& t) { SetText(t.Item(E::IdleMinutesEdit), L"0"); },
       E::IdleMinutesEdit, L"空闲分钟数至少为1"},
      {"every 0 minutes", E::IntervalOption, [](TaskEditor& t) { SetText(t.Item(E::IntervalMinutesEdit), L"0"); },
       E::IntervalMinutesEdit, L"间隔分钟数至少为1"},
      {"30 February", E::YearlyOption,
       [](TaskEditor& t) {
         Pick(t.Item(E::YearMonthBox), L"2");
         Pick(t.Item(E::YearDayBox), L"30");
       },
       E::YearDayBox, L"2月没有30日"},
      {"no type", E::DailyOption, [](TaskEditor& t) { Pick(t.Item(E::TaskTypeBox), L""); }, E::TaskTypeBox,
       L"请选择任务类型"},
      {"the file prompt left in place", E::DailyOption, [](TaskEditor& t) { Pick(t.Item(E::TaskTypeBox), L"打开文件"); },
       E::ArgumentBox, L"请填写要打开的文件"},
      {"no backup target", E::DailyOption,
       [](TaskEditor& t) {
         Pick(t.Item(E::TaskTypeBox), L"备份文件夹");
         SetText(t.Item(E::ArgumentBox), L"C:\\windows");
       },
       E::BackupTargetBox, L"请填写目标文件夹"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put({});
    Open();
    Click(Item(c.option));
    // A reminder is picked first so that each case is refused only for its own fault; cases that
    // need another type pick over it.
    Pick(Item(E::TaskTypeBox), L"提醒");
    c.fill(*editor);
    Click(Item(E::OkButton));
    ExpectRefusedAt(*editor, c.field, c.message);
    // A1 missing shows that the refused OK wrote nothing for the slot.
    EXPECT_FALSE(key.HasValue("A1"));
    if (c.field == E::BackupTargetBox) {
      Pump();
      SaveScreenshot("task-editor-refusal", editor->hwnd());
    }
  }
  // Typing in the field takes the message away.
  Type(GetFocus(), L'x');
  EXPECT_EQ(FieldMessageOf(editor->hwnd()), L"");
}

// A one-off date in 2020 has already passed: answering No keeps the editor open, writes nothing
// and returns the focus to the date picker, while Yes saves anyway.
TEST_F(TaskEditorTest, AWarningCanBeDeclinedOrConfirmed) {
  Put({});
  Open();
  Click(Item(E::OnceOption));
  SYSTEMTIME past{};
  past.wYear = 2020;
  past.wMonth = 1;
  past.wDay = 2;
  // Only the date is set here; the time of day comes from the separate once time picker.
  SendMessageW(Item(E::OnceDatePicker), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&past));
  Pick(Item(E::TaskTypeBox), L"提醒");
  {
    // The reply is arranged before clicking, because the box appears during the click.
    auto box = Answer(L"提示", Press(IDNO));
    Click(Item(E::OkButton));
    EXPECT_EQ(box.get().text, L"这个时间已经过去，任务不会再运行。仍要保存吗？");
  }
  Pump();
  EXPECT_TRUE(editor->IsOpen());
  EXPECT_FALSE(key.HasValue("A1"));
  HWND focus = GetFocus();
  EXPECT_TRUE(focus == Item(E::OnceDatePicker) || IsChild(Item(E::OnceDatePicker), focus));

  auto box = Answer(L"提示", Press(IDYES));
  Click(Item(E::OkButton));
  box.get();
  Pump();
  EXPECT_FALSE(editor->IsOpen());
  // rfind at position 0 is a prefix test; the time part is not checked because it depends on when
  // the editor opened.
  EXPECT_EQ(Text(key, "A1").rfind("一次2020", 0), 0u) << Text(key, "A1");
}

TEST_F(TaskEditorTest, LoadsAStoredTaskIntoTheControls) {
  // A1 to C1 are overwritten directly while D1 keeps the disabled status from SetUp, and saving
  // must leave that status unchanged.
  key.values["A1"] = std::string("每年2月29日7时30分");
  key.values["B1"] = std::string("备份文件夹");
  // The backup argument holds the source folder, the target folder and the overwrite flag,
  // separated by asterisks; loading splits them across three controls.
  key.values["C1"] = std::string("C:\\windows*E:\\bak\\windows*1");
  Open(1);
  EXPECT_TRUE(IsChecked(Item(E::YearlyOption)));
  EXPECT_EQ(WindowText(Item(E::YearMonthBox)), L"2");
  EXPECT_EQ(WindowText(Item(E::YearDayBox)), L"29");
  EXPECT_EQ(WindowText(Item(E::YearlyTimePicker)), L"07:30");
  EXPECT_EQ(WindowText(Item(E::ArgumentLabel)), L"源文件夹：");
  EXPECT_EQ(WindowText(Item(E::ArgumentBox)), L"C:\\windows");
  EXPECT_EQ(WindowText(Item(E::BackupTargetBox)), L"E:\\bak\\windows");
  EXPECT_TRUE(IsChecked(Item(E::OverwriteBox)));
  EXPECT_TRUE(Shown(E::BrowseTargetButton));

  // 29 February triggers a leap-year confirmation; answering Yes lets the save go on, after which
  // C1 must come back exactly as it was loaded.
  auto leapDay = Answer(L"提示", Press(IDYES));  // 29 February is asked about
  Click(Item(E::OkButton));
  EXPECT_EQ(leapDay.get().text, L"2月29日只有闰年才有，任务四年才运行一次。仍要保存吗？");
  Pump();
  EXPECT_EQ(Text(key, "C1"), "C:\\windows*E:\\bak\\windows*1");
  EXPECT_EQ(Text(key, "D1"), "禁用");
}

TEST_F(TaskEditorTest, BrowsingForAFileFillsTheArgument) {
  Open();
  Pick(Item(E::TaskTypeBox), L"打开文件");
  const auto file = std::filesystem::temp_directory_path() / "zorvik-browse.mp3";
  { std::FILE* f = _wfopen(file.c_str(), L"wb"); std::fclose(f); }
  auto dialog = Answer(L"打开", ChooseFile(file.wstring()));
  Click(Item(E::BrowseArgumentButton));
  ASSERT_TRUE(dialog.get().window);
  EXPECT_EQ(WindowText(Item(E::ArgumentBox)), file.wstring());
}

}  // namespace
}  // namespace zorvik
