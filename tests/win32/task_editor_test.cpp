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

class RowCollector : public TaskEditorHost {
 public:
  void TaskWritten(const TaskRecord& row) override { rows.push_back(row); }
  std::vector<TaskRecord> rows;
};

// The hover hint a form's tooltip holds for `control`.
std::wstring HintOf(HWND form, HWND control) {
  struct Search {
    HWND form;
    HWND tooltip = nullptr;
  } search{form};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM data) {
        auto* s = reinterpret_cast<Search*>(data);
        wchar_t name[64] = {};
        GetClassNameW(window, name, 64);
        if (std::wstring(name) == TOOLTIPS_CLASSW && GetWindow(window, GW_OWNER) == s->form) s->tooltip = window;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  wchar_t text[256] = {};
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = form;
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = text;
  SendMessageW(search.tooltip, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&tool));
  return text;
}

class TaskEditorTest : public StoreTest {
 protected:
  void SetUp() override { Put({{1, "每天8时0分", "提醒", "x", "禁用"}}); }
  void TearDown() override {
    editor.reset();
    Pump();
  }
  void Open(std::optional<int> slot = std::nullopt, int osMajorVersion = 6) {
    editor = std::make_unique<TaskEditor>(GetModuleHandleW(nullptr), nullptr,
                                          TaskEditorContext{store, osMajorVersion}, rows, slot);
    Pump();
  }
  HWND Item(int id) const { return editor->Item(id); }
  bool Shown(int id) const { return IsWindowVisible(Item(id)) != FALSE; }

  RowCollector rows;
  std::unique_ptr<TaskEditor> editor;
};

TEST_F(TaskEditorTest, OpensEmptyWithTheUptimeAndNothingChosen) {
  Open();
  EXPECT_EQ(WindowText(editor->hwnd()), L"任务");
  for (int id = E::IdleOption; id <= E::IntervalOption; ++id) EXPECT_FALSE(IsChecked(Item(id)));
  EXPECT_EQ(SendMessageW(Item(E::TaskTypeBox), CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(SendMessageW(Item(E::TaskTypeBox), CB_GETCOUNT, 0, 0), 18);
  EXPECT_EQ(WindowText(Item(E::ArgumentLabel)), L"提醒语:");
  EXPECT_TRUE(std::regex_match(zorvik::Narrow(WindowText(Item(E::UptimeLabel))), std::regex("已开机时间:\\d+时\\d+分\\d+秒")))
      << zorvik::Narrow(WindowText(Item(E::UptimeLabel)));
  EXPECT_EQ(HintOf(editor->hwnd(), Item(E::WeeklyTimePicker)), L"时：分");
  wchar_t format[16] = {};
  SYSTEMTIME time{};
  SendMessageW(Item(E::DailyTimePicker), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time));
  GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &time, L"HH:mm", format, 16);
  EXPECT_EQ(WindowText(Item(E::DailyTimePicker)), std::wstring(format));
  EXPECT_EQ(std::wstring(format), L"00:00");
}

TEST_F(TaskEditorTest, OkWithoutAScheduleSaysSoAndWritesNothing) {
  Open();
  const auto before = key.values;
  auto box = Answer(L"提示", Press(IDOK));
  Click(Item(E::OkButton));
  EXPECT_EQ(box.get().text, L"请选择时间");
  EXPECT_TRUE(editor->IsOpen());
  EXPECT_EQ(key.values, before);
}

TEST_F(TaskEditorTest, ATypeChangePresentsItsArgumentRow) {
  Open();
  struct Case {
    const wchar_t* type;
    const wchar_t* label;
    const wchar_t* text;
    int items;
    const wchar_t* hint;
    bool browse, wakeTime, backup;
  };
  const Case cases[] = {
      {L"提醒", L"提醒语：", L"下班时间到。", 5, L"", true, false, false},
      {L"打开文件", L"文件:", L"可以打开mp3文件，程序，网址，电影视频等", 0,
       L"可以打开mp3文件，程序，网址，电影视频等", true, false, false},
      {L"打开文件夹", L"文件夹:", L"", 0, L"可以定时打开指定的文件夹。", true, false, false},
      {L"休眠计算机", L"自动开机：", L"不唤醒", 10, L"", false, true, false},
      {L"禁用网卡", L"属性：", L"本地连接", 2, L"", true, false, false},
      {L"备份文件夹", L"源文件夹：", L"", 0, L"", true, false, true},
  };
  for (const Case& c : cases) {
    SetText(Item(E::BackupTargetBox), L"old");
    Pick(Item(E::TaskTypeBox), c.type);
    const std::string type = zorvik::Narrow(c.type);
    EXPECT_EQ(WindowText(Item(E::ArgumentLabel)), c.label) << type;
    EXPECT_EQ(WindowText(Item(E::ArgumentBox)), c.text) << type;
    EXPECT_EQ(SendMessageW(Item(E::ArgumentBox), CB_GETCOUNT, 0, 0), c.items) << type;
    EXPECT_EQ(HintOf(editor->hwnd(), Item(E::ArgumentBox)), c.hint) << type;
    EXPECT_EQ(Shown(E::BrowseArgumentButton), c.browse) << type;
    EXPECT_EQ(Shown(E::WakeTimePicker), c.wakeTime) << type;
    for (int id : {E::TargetLabel, E::BackupTargetBox, E::BrowseTargetButton, E::OverwriteBox}) EXPECT_EQ(Shown(id), c.backup) << type;
    if (c.backup) {
      EXPECT_EQ(WindowText(Item(E::BackupTargetBox)), L"");
    }
  }
  Pump();
  EXPECT_EQ(LayoutProblems(editor->hwnd()), std::vector<std::string>{});
  SaveScreenshot("task-editor-backup-folder", editor->hwnd());
}

TEST_F(TaskEditorTest, TheAdapterOfferedFirstFollowsTheSystemVersion) {
  Open(std::nullopt, 10);
  Pick(Item(E::TaskTypeBox), L"启用网卡");
  EXPECT_EQ(WindowText(Item(E::ArgumentBox)), L"以太网");
}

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
       },
       "每隔30分开始8时0分", "", "", ""},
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
         SetText(t.Item(E::ArgumentBox), L"D:\\a.doc");
         SetText(t.Item(E::BackupTargetBox), L"E:\\bak");
         Click(t.Item(E::OverwriteBox));
       },
       "空闲10分钟", "备份文件", "D:\\a.doc*E:\\bak*1", "D:\\a.doc"},
  };
  for (const Case& c : cases) {
    Put({});
    rows.rows.clear();
    Open();
    c.fill(*editor);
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
    EXPECT_EQ(Text(key, "D1"), "启用") << c.name;
    ASSERT_EQ(rows.rows.size(), 1u) << c.name;
    EXPECT_EQ(rows.rows[0], (TaskRecord{1, c.schedule, c.type, c.rowArgument, "启用"})) << c.name;
  }
}

TEST_F(TaskEditorTest, AfterBootBoxesShowTheZerosWritten) {
  Put({});
  Open();
  Click(Item(E::AfterBootOption));
  SetText(Item(E::BootMinutesEdit), L"90");
  Click(Item(E::OkButton));
  EXPECT_EQ(Text(key, "A1"), "开机0时90分");
  EXPECT_EQ(WindowText(Item(E::BootHoursEdit)), L"0");
}

TEST_F(TaskEditorTest, ACountOkCannotWriteIsRefusedWithItsField) {
  Put({});
  Open();
  Click(Item(E::IntervalOption));
  SetText(Item(E::IntervalMinutesEdit), L"0");  // every 0 minutes would never come
  auto box = Answer(L"提示", Press(IDOK));
  Click(Item(E::OkButton));
  EXPECT_NE(box.get().text.find(L"间隔分钟数"), std::wstring::npos);
  EXPECT_FALSE(key.HasValue("A1"));
}

TEST_F(TaskEditorTest, LoadsAStoredTaskIntoTheControls) {
  key.values["A1"] = std::string("每年2月29日7时30分");
  key.values["B1"] = std::string("备份文件夹");
  key.values["C1"] = std::string("D:\\work\\docs*E:\\bak\\docs*1");
  Open(1);
  EXPECT_TRUE(IsChecked(Item(E::YearlyOption)));
  EXPECT_EQ(WindowText(Item(E::YearMonthBox)), L"2");
  EXPECT_EQ(WindowText(Item(E::YearDayBox)), L"29");
  EXPECT_EQ(WindowText(Item(E::YearlyTimePicker)), L"07:30");
  EXPECT_EQ(WindowText(Item(E::ArgumentLabel)), L"源文件夹：");
  EXPECT_EQ(WindowText(Item(E::ArgumentBox)), L"D:\\work\\docs");
  EXPECT_EQ(WindowText(Item(E::BackupTargetBox)), L"E:\\bak\\docs");
  EXPECT_TRUE(IsChecked(Item(E::OverwriteBox)));
  EXPECT_TRUE(Shown(E::BrowseTargetButton));

  Click(Item(E::OkButton));
  EXPECT_EQ(Text(key, "C1"), "D:\\work\\docs*E:\\bak\\docs*1");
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
