// The settings dialog driven through its controls, over an in-memory store.
#include "settings_dialog.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "fake_logon_tasks.h"
#include "form_driver.h"
#include "handles.h"
#include "layout_check.h"
#include "text.h"
#include "wine_support.h"

namespace zorvik {
namespace {

using namespace testing;
using Rows = std::vector<std::vector<std::wstring>>;
using D = SettingsDialog;
using E = TaskEditor;

constexpr char kExePath[] = "C:\\Program Files\\Zorvik\\Zorvik.exe";

// Counts the dialog's calls to its host: each opening pauses the scan and each closing resumes it,
// and maxima keeps every countdown maximum in call order, so a test can check it was set once and
// to which value.
class RecordingHost : public SettingsHost {
 public:
  void PauseScan() override { ++pauses; }
  void ResumeScan() override { ++resumes; }
  void SetCountdownMaximum(int seconds) override { maxima.push_back(seconds); }
  void OpenHistory() override {}
  int pauses = 0, resumes = 0;
  std::vector<int> maxima;
};

// Saturday 2026-01-31 22:30, in the format "yyyy/M/d".
class FixedClock final : public Clock {
 public:
  // Every reading is constant, so the next-run texts the tests expect do not depend on when they
  // run.
  ClockReading Now() override { return {2026, 1, 6, 31, 22, 30}; }
  ShortDateFormat DateFormat() override { return kFallbackDateFormat; }
  std::uint64_t TickMs() override { return 0; }
  std::int32_t ZoneBiasMinutes() override { return 0; }
};

// Task 2 is the disabled one and task 3 the idle one; most tests start from these three in slots 1
// to 3, put there by SetUp.
std::vector<TaskRecord> ThreeTasks() {
  return {{1, "每天8时0分", "提醒", "下班时间到。", "启用"},
          {2, "每周7日22时5分", "关闭计算机", "", "禁用"},
          {3, "空闲10分钟", "打开文件", "C:\\a.mp3", "启用"}};
}

// A folder of its own for the files a test writes.
std::filesystem::path Scratch() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // Emptied and made again under the test's name, so files from an earlier run cannot change what
  // a test counts or reads.
  auto folder = std::filesystem::temp_directory_path() / (std::string("zorvik-") + info->name());
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

std::wstring WinPath(const std::filesystem::path& path) { return path.wstring(); }

std::string ReadBytes(const std::filesystem::path& path) {
  // Binary, so the \r\n line ends and the encoded bytes are compared exactly as written.
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class SettingsDialogTest : public StoreTest {
 protected:
  void SetUp() override { Put(ThreeTasks()); }
  void TearDown() override {
    // The dialog goes first, then the messages its destruction left are run, so nothing of it
    // reaches the next test.
    dialog.reset();
    Pump();
  }

  void Open() {
    // Assigning a new dialog destroys any earlier one, which lets a test open several times in a
    // row; sortDirection belongs to the fixture, so the sort state outlives each dialog.
    dialog = std::make_unique<SettingsDialog>(GetModuleHandleW(nullptr), context, sortDirection);
    Pump();
  }
  HWND Item(int id) const { return dialog->Item(id); }
  Rows ListedRows() const { return ListRows(Item(D::TaskListView)); }
  // 下次运行, 上次运行 and 上次结果.
  Rows RunColumns() const { return ListRows(Item(D::TaskListView), 5, 3); }
  void RecordRun(const TaskRecord& task, int day, RunOutcome outcome, std::string detail = "") {
    // A run recorded on January `day` at 8:00 under the task's slot and texts; the history ring is
    // what fills the last-run and result columns.
    history.Record({{2026, 1, 0, day, 8, 0}, task.slot, task.scheduleText, task.taskTypeName, task.taskArgument,
                    outcome, std::move(detail)});
  }
  void ClickRow(int index) {
    SelectRow(Item(D::TaskListView), index);
    // Selecting a row by message tells the dialog nothing, so the NM_CLICK a mouse click would
    // send is delivered by hand; an index of -1 reports a click on no row.
    NMITEMACTIVATE click{};
    click.hdr = {Item(D::TaskListView), static_cast<UINT_PTR>(D::TaskListView), static_cast<UINT>(NM_CLICK)};
    click.iItem = index;
    SendMessageW(dialog->hwnd(), WM_NOTIFY, D::TaskListView, reinterpret_cast<LPARAM>(&click));
    Pump();
  }
  void ClickHeader(int column) {
    // The LVN_COLUMNCLICK the header would send; iItem is -1 because a header click names no row.
    NMLISTVIEW click{};
    click.hdr = {Item(D::TaskListView), static_cast<UINT_PTR>(D::TaskListView), static_cast<UINT>(LVN_COLUMNCLICK)};
    click.iItem = -1;
    click.iSubItem = column;
    SendMessageW(dialog->hwnd(), WM_NOTIFY, D::TaskListView, reinterpret_cast<LPARAM>(&click));
    Pump();
  }
  // A key pressed on the list, through the dialog's keyboard handling.
  void PressKey(WORD key) {
    SetFocus(Item(D::TaskListView));
    // Posted rather than sent, so Pump hands it to IsDialogMessageW first, as with a real key; the
    // focus is set so the key belongs to the list.
    PostMessageW(Item(D::TaskListView), WM_KEYDOWN, key, 0);
    Pump();
  }
  // Does what opens the delete question, answers it with `id` and reports
  // what it asked and whether 否 was its default.
  struct Question {
    std::wstring text;
    bool noIsDefault = false;
  };
  template <typename Action>
  Question AnswerDelete(int id, Action action) {
    Question question;
    // The wait starts before the action, because the action does not return until the box is
    // answered; get() joins the thread, so question is complete before it is returned.
    Answer box(L"删除任务", [&](HWND window) {
      const LONG style = GetWindowLongW(GetDlgItem(window, IDNO), GWL_STYLE);
      question.noIsDefault = (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
      Press(id)(window);
    });
    action();
    question.text = box.get().text;
    return question;
  }
  // Clicks `button` and answers the message box it opens with `id`.
  ModalWindow ClickAnswering(int button, const std::wstring& title, int id = IDOK) {
    auto box = Answer(title, Press(id));
    Click(Item(button));
    return box.get();
  }
  TaskEditor* OnlyEditor() const {
    const auto editors = dialog->OpenEditors();
    // Null for no editor and for several, so one ASSERT_NE catches both.
    return editors.size() == 1 ? editors.front() : nullptr;
  }

  // Members are built in declaration order, each after what it refers to, and dialog comes last,
  // so it is destroyed before the store, host, clock and history it uses.
  MemoryStore runKey;
  testing::FakeLogonTasks logonTasks;
  Autostart autostart{logonTasks, runKey, kExePath};
  RecordingHost host;
  SortDirection sortDirection;
  FixedClock clock;
  MemoryStore historyKey;
  HistoryRing history{historyKey};
  SettingsContext context{store, autostart, 6, host, clock, history};
  std::unique_ptr<SettingsDialog> dialog;
};

TEST_F(SettingsDialogTest, OpensWithTheListedTasksAndTheStoredOptions) {
  key.values["A4"] = std::string();  // an unused slot is counted but not listed
  key.values["TaskNum"] = 4;
  // A countdown of 90 seconds shows as 1.5 minutes.
  settings = {1, "D:\\响铃.wav", 90, 4, 1, true, 10, {}};
  key.values["kaiji"] = 1;
  runKey.values["Vevidi"] = std::string("\"") + kExePath + "\"";
  // From the fixed 22:30 on January 31, task 1's next 8:00 falls on February 1, and its last run
  // is the one recorded here; task 3's last run failed, and its detail shows after 失败.
  RecordRun(ThreeTasks()[0], 31, RunOutcome::Succeeded);
  RecordRun(ThreeTasks()[2], 30, RunOutcome::Failed, "找不到文件");
  Open();

  // Opening pauses the scan once.
  EXPECT_EQ(host.pauses, 1);
  EXPECT_EQ(WindowText(dialog->hwnd()), L"设置");
  EXPECT_EQ(ListedRows(), (Rows{{L"1", L"每天8时0分", L"提醒", L"下班时间到。", L"启用"},
                                {L"2", L"每周7日22时5分", L"关闭计算机", L"", L"禁用"},
                                {L"3", L"空闲10分钟", L"打开文件", L"C:\\a.mp3", L"启用"}}));
  EXPECT_EQ(RunColumns(), (Rows{{L"2026/2/1 8:00", L"2026/1/31 8:00", L"成功"},
                                {L"已禁用", L"", L""},
                                {L"空闲10分钟后", L"2026/1/30 8:00", L"失败：找不到文件"}}));
  const LONG style = GetWindowLongW(Item(D::TaskListView), GWL_STYLE);
  EXPECT_EQ(style & LVS_TYPEMASK, LVS_REPORT);
  EXPECT_FALSE(style & LVS_EDITLABELS) << "row numbers must not be editable";
  const DWORD extended = ListView_GetExtendedListViewStyle(Item(D::TaskListView));
  EXPECT_TRUE((extended & LVS_EX_GRIDLINES) && (extended & LVS_EX_FULLROWSELECT));

  EXPECT_EQ(WindowText(Item(D::CountdownMinutesEdit)), L"1.5");
  EXPECT_EQ(WindowText(Item(D::SoundPathEdit)), L"D:\\响铃.wav");
  EXPECT_EQ(WindowText(Item(D::WarnAheadMinutesEdit)), L"10");
  for (int box : {D::BootTimeBox, D::AutostartBox, D::CtrlHotkeysBox, D::CloseProgramsBox, D::CatchUpMissedBox})
    EXPECT_TRUE(IsChecked(Item(box))) << box;

  EXPECT_EQ(LayoutProblems(dialog->hwnd()), std::vector<std::string>{});
  SaveScreenshot("settings-dialog", dialog->hwnd());
}

TEST_F(SettingsDialogTest, AutostartShowsOnlyWhatStartsThisProgram) {
  const struct {
    std::optional<std::string> task;
    const char* runValue;
    bool on;
  } cases[] = {{kExePath, "", true},
               {"D:\\copy\\Zorvik.exe", "", false},
               {std::nullopt, kExePath, true},
               {std::nullopt, "\"C:\\Program Files\\Zorvik\\Zorvik.exe\"", true},
               {std::nullopt, "c:\\program files\\zorvik\\zorvik.exe", false},
               {std::nullopt, "C:\\Other.exe", false}};
  // Each case opens a fresh dialog: a logon task for this exe, or a Run value naming it quoted or
  // not, ticks the box; a task for a copy elsewhere, another exe, or the same path in other letter
  // case does not.
  for (const auto& c : cases) {
    logonTasks.definition = c.task ? std::optional(LogonTaskDefinition(*c.task)) : std::nullopt;
    runKey.values["Vevidi"] = std::string(c.runValue);
    Open();
    EXPECT_EQ(IsChecked(Item(D::AutostartBox)), c.on) << c.task.value_or("-") << " " << c.runValue;
  }
}

TEST_F(SettingsDialogTest, OkTellsWhenStartingWithWindowsFallsBackToTheRunValue) {
  // A refused logon task makes OK fall back to the Run value, say so in a box, and still close.
  logonTasks.refuse = true;
  Open();
  SetChecked(Item(D::AutostartBox), true);
  const ModalWindow box = ClickAnswering(D::OkButton, L"提示");
  EXPECT_EQ(box.text, Widen(kLogonTaskNotMadeNotice));
  EXPECT_EQ(Text(runKey, "Vevidi"), std::string("\"") + kExePath + "\"");
  EXPECT_FALSE(dialog->IsOpen());
}

TEST_F(SettingsDialogTest, OkSavesTheOptionsAndCancelDoesNot) {
  Open();
  SetText(Item(D::CountdownMinutesEdit), L"2.5");
  SetText(Item(D::SoundPathEdit), L"C:\\声音.wav");
  SetChecked(Item(D::AutostartBox), true);
  SetChecked(Item(D::CloseProgramsBox), true);
  SetChecked(Item(D::CatchUpMissedBox), true);
  SetText(Item(D::WarnAheadMinutesEdit), L"0");
  // 2.5 minutes is 150 seconds, stored as tishi and given once as the countdown maximum; with
  // autostart on, the logon task is registered and the Run value is removed.
  Click(Item(D::OkButton));

  EXPECT_FALSE(dialog->IsOpen());
  EXPECT_EQ(host.resumes, 1);
  EXPECT_EQ(host.maxima, std::vector<int>{150});
  EXPECT_EQ(std::get<std::int32_t>(key.values["tishi"]), 150);
  EXPECT_EQ(settings.warningSoundPath, "C:\\声音.wav");
  EXPECT_EQ(std::get<std::int32_t>(key.values["shutapp"]), 1);
  EXPECT_EQ(std::get<std::int32_t>(key.values["CatchUpMissed"]), 1);
  EXPECT_EQ(std::get<std::int32_t>(key.values["WarnAheadMinutes"]), 0);
  EXPECT_TRUE(settings.catchUpMissedRuns);
  EXPECT_EQ(settings.warnAheadMinutes, 0);
  EXPECT_EQ(logonTasks.Command(), std::string("\"") + kExePath + "\"");
  EXPECT_FALSE(runKey.HasValue("Vevidi"));

  // Cancel writes nothing, though the text changed, and still resumes the scan.
  const auto before = key.values;
  Open();
  SetText(Item(D::CountdownMinutesEdit), L"9");
  Click(Item(D::CancelButton));
  EXPECT_FALSE(dialog->IsOpen());
  EXPECT_EQ(key.values, before);
  EXPECT_EQ(host.resumes, 2);
}

// The countdown and the warn-ahead minutes are refused at their boxes.
TEST_F(SettingsDialogTest, AMinutesTextThatCannotBeSavedIsRefusedAtItsBox) {
  const struct {
    int box;
    const wchar_t* text;
    const wchar_t* message;
    const char* screenshot;
  } cases[] = {
      {D::CountdownMinutesEdit, L"", L"请填写关机前等待的分钟数", "settings-countdown-refusal"},
      {D::CountdownMinutesEdit, L"1..5", L"关机前等待的分钟数只能是数字，如 1 或 0.5", nullptr},
      {D::CountdownMinutesEdit, L"0", L"关机前等待时间应在1秒到24小时之间", nullptr},
      {D::WarnAheadMinutesEdit, L"", L"请填写提前提醒的分钟数，0为不提醒", nullptr},
      {D::WarnAheadMinutesEdit, L"61", L"提前提醒的分钟数应为0到60之间的整数，0为不提醒", "settings-warn-ahead-refusal"},
  };
  // Each case opens a new dialog and is refused at OK, with the message beside the box and the
  // focus in it; nothing is written, no maximum is set, and the dialog is cancelled before the
  // next case.
  for (const auto& c : cases) {
    Open();
    const auto before = key.values;
    SetText(Item(c.box), c.text);
    Click(Item(D::OkButton));
    EXPECT_EQ(FieldMessageOf(dialog->hwnd()), c.message);
    EXPECT_TRUE(FieldMessagePointsAt(dialog->hwnd(), Item(c.box)));
    EXPECT_EQ(GetFocus(), Item(c.box));
    EXPECT_TRUE(dialog->IsOpen());
    EXPECT_EQ(key.values, before);
    EXPECT_TRUE(host.maxima.empty());
    if (c.screenshot) {
      // The refusal is painted before the screenshot is taken.
      Pump();
      SaveScreenshot(c.screenshot, dialog->hwnd());
    }
    Click(Item(D::CancelButton));
  }
}

TEST_F(SettingsDialogTest, EnterInAnOptionBoxCancels) {
  Open();
  SetText(Item(D::CountdownMinutesEdit), L"5");
  SetFocus(Item(D::CountdownMinutesEdit));
  // Enter is given to the dialog manager directly; it cancels, so the typed 5 minutes (300
  // seconds) is not saved and tishi still holds 60.
  MSG enter{Item(D::CountdownMinutesEdit), WM_KEYDOWN, VK_RETURN, 0, 0, {}};
  EXPECT_TRUE(IsDialogMessageW(dialog->hwnd(), &enter));
  Pump();
  EXPECT_FALSE(dialog->IsOpen());
  EXPECT_EQ(std::get<std::int32_t>(key.values["tishi"]), 60);
}

TEST_F(SettingsDialogTest, TheMinutesBoxTakesDigitsAndAPointOnly) {
  Open();
  SetText(Item(D::CountdownMinutesEdit), L"");
  // The letters and the minus are dropped, leaving 1.5.
  for (wchar_t c : std::wstring(L"1a.5-x")) Type(Item(D::CountdownMinutesEdit), c);
  EXPECT_EQ(WindowText(Item(D::CountdownMinutesEdit)), L"1.5");
  // Character 8 is a backspace and takes the last digit off.
  Type(Item(D::CountdownMinutesEdit), 8);
  EXPECT_EQ(WindowText(Item(D::CountdownMinutesEdit)), L"1.");
}

TEST_F(SettingsDialogTest, ModifyAndDeleteAreGreyedWithoutASelectedRow) {
  Open();
  // True only when both buttons are greyed; it also checks that the two are never in different
  // states.
  const auto greyed = [&] {
    const bool modify = IsWindowEnabled(Item(D::ModifyButton)), remove = IsWindowEnabled(Item(D::DeleteButton));
    EXPECT_EQ(modify, remove);
    return !modify && !remove;
  };
  EXPECT_TRUE(greyed());
  // Delete with no row selected neither asks nor deletes, so TaskNum stays 3 below.
  PressKey(VK_DELETE);
  PressKey(VK_HOME);  // selects the first row, as a user's key does
  EXPECT_FALSE(greyed());
  SelectRow(Item(D::TaskListView), -1);
  EXPECT_TRUE(greyed());
  EXPECT_EQ(std::get<std::int32_t>(key.values["TaskNum"]), 3);

  // The focused button goes grey with the deleted row: the keyboard moves to the list.
  SelectRow(Item(D::TaskListView), 0);
  SetFocus(Item(D::DeleteButton));
  AnswerDelete(IDYES, [&] { Click(Item(D::DeleteButton)); });
  EXPECT_TRUE(greyed());
  EXPECT_EQ(GetFocus(), Item(D::TaskListView));
  EXPECT_TRUE(dialog->OpenEditors().empty());
}

// What the administrator's policy sets shows its value greyed, with a note
// beside it; OK leaves the user's own choices stored as they were.
TEST_F(SettingsDialogTest, OptionsThePolicySetsAreGreyedWithTheirNoteAndOkKeepsTheUsersOwn) {
  settings.policy.countdownSeconds = 30;
  settings.policy.warningSoundPath = "C:\\fleet.wav";
  settings.policy.closeProgramsBeforeStandby = true;
  settings.policy.ctrlOnHotkeys = false;
  Open();
  // The policy's 30 seconds shows as 0.5 minutes.
  EXPECT_EQ(WindowText(Item(D::CountdownMinutesEdit)), L"0.5");
  EXPECT_EQ(WindowText(Item(D::SoundPathEdit)), L"C:\\fleet.wav");
  EXPECT_TRUE(IsChecked(Item(D::CloseProgramsBox)));
  EXPECT_FALSE(IsChecked(Item(D::CtrlHotkeysBox)));
  for (int id : {D::CountdownMinutesEdit, D::SoundPathEdit, D::BrowseSoundButton, D::CloseProgramsBox, D::CtrlHotkeysBox})
    EXPECT_FALSE(IsWindowEnabled(Item(id))) << id;
  for (int id : {D::AutostartBox, D::BootTimeBox, D::AddButton, D::ImportButton, D::OkButton})
    EXPECT_TRUE(IsWindowEnabled(Item(id))) << id;
  for (int note : {D::CountdownPolicyNote, D::SoundPolicyNote, D::CloseProgramsPolicyNote, D::CtrlHotkeysPolicyNote}) {
    EXPECT_TRUE(IsWindowVisible(Item(note))) << note;
    EXPECT_EQ(WindowText(Item(note)), L"由管理员策略管理");
  }
  EXPECT_EQ(LayoutProblems(dialog->hwnd()), std::vector<std::string>{});
  SaveScreenshot("settings-dialog-managed-by-policy", dialog->hwnd());

  // Only the boot-time box the user ticked is written; the policy's values never reach the user's
  // keys, though the countdown maximum given to the host is the policy's 30.
  auto expected = key.values;
  expected["kaiji"] = 1;
  SetChecked(Item(D::BootTimeBox), true);
  Click(Item(D::OkButton));
  EXPECT_FALSE(dialog->IsOpen());
  EXPECT_EQ(key.values, expected);
  EXPECT_EQ(host.maxima, std::vector<int>{30});
}

// A policy read anew while the dialog is open shows at once; what the user
// has typed into an option no policy touches stays.
TEST_F(SettingsDialogTest, APolicyThatComesOrGoesWhileTheDialogIsOpenShowsAtOnce) {
  Open();
  SetText(Item(D::SoundPathEdit), L"C:\\typed.wav");
  settings.policy.countdownSeconds = 90;
  // PolicyChanged reloads only what a policy controls: the countdown shows the policy's 90 seconds
  // as 1.5, while the typed sound path stays.
  dialog->PolicyChanged();
  EXPECT_EQ(WindowText(Item(D::CountdownMinutesEdit)), L"1.5");
  EXPECT_FALSE(IsWindowEnabled(Item(D::CountdownMinutesEdit)));
  EXPECT_TRUE(IsWindowVisible(Item(D::CountdownPolicyNote)));
  EXPECT_EQ(WindowText(Item(D::SoundPathEdit)), L"C:\\typed.wav");
  EXPECT_FALSE(IsWindowVisible(Item(D::SoundPolicyNote)));

  settings.policy = {};
  // With the policy gone, the user's stored 60 seconds shows again.
  dialog->PolicyChanged();
  EXPECT_EQ(WindowText(Item(D::CountdownMinutesEdit)), L"1") << "the user's own countdown is back";
  EXPECT_TRUE(IsWindowEnabled(Item(D::CountdownMinutesEdit)));
  EXPECT_FALSE(IsWindowVisible(Item(D::CountdownPolicyNote)));
  EXPECT_EQ(WindowText(Item(D::SoundPathEdit)), L"C:\\typed.wav");
}

// While the policy locks the task list, what would change it is greyed and
// does nothing however it is reached; looking, sorting and exporting stay.
TEST_F(SettingsDialogTest, ALockedTaskListGreysWhatChangesItAndOpensNoEditor) {
  Open();
  ClickRow(0);
  ASSERT_TRUE(IsWindowVisible(Item(D::EnableBox)));
  SetFocus(Item(D::ModifyButton));
  settings.policy.lockTaskList = true;
  // Locking hides the enable box of the clicked row and moves the focus off the modify button it
  // greys.
  dialog->PolicyChanged();
  EXPECT_FALSE(IsWindowVisible(Item(D::EnableBox)));
  EXPECT_EQ(GetFocus(), Item(D::TaskListView)) << "the greyed button gave the keyboard to the list";

  const auto locked = [&] {
    for (int id : {D::AddButton, D::ModifyButton, D::DeleteButton, D::ImportButton})
      EXPECT_FALSE(IsWindowEnabled(Item(id))) << id;
    EXPECT_TRUE(IsWindowEnabled(Item(D::ExportButton)));
  };
  locked();
  ClickRow(1);
  locked();
  EXPECT_FALSE(IsWindowVisible(Item(D::EnableBox))) << "a task's flag is locked with the list";
  // Enter on a selected row and a WM_COMMAND sent straight to the dialog both get past the greyed
  // buttons, and neither opens an editor nor closes the dialog.
  PressKey(VK_RETURN);
  SendMessageW(dialog->hwnd(), WM_COMMAND, D::AddButton, 0);
  EXPECT_TRUE(dialog->OpenEditors().empty());
  EXPECT_TRUE(dialog->IsOpen());
  // The first click sorts column 0 descending, so slot 3 comes first.
  ClickHeader(0);
  EXPECT_EQ(ListedRows().front().front(), L"3") << "sorting still works";

  settings.policy.lockTaskList = false;
  dialog->PolicyChanged();
  for (int id : {D::AddButton, D::ModifyButton, D::DeleteButton, D::ImportButton}) EXPECT_TRUE(IsWindowEnabled(Item(id))) << id;
}

TEST_F(SettingsDialogTest, DeleteAsksFirstWithNoAsTheDefault) {
  Open();
  // Row 1 is task 2, so the question names its schedule and type; No leaves the store and the list
  // as they were.
  SelectRow(Item(D::TaskListView), 1);
  const Question button = AnswerDelete(IDNO, [&] { Click(Item(D::DeleteButton)); });
  EXPECT_EQ(button.text, L"确定要删除任务“每周7日22时5分 关闭计算机”吗？");
  EXPECT_TRUE(button.noIsDefault);
  EXPECT_EQ(std::get<std::int32_t>(key.values["TaskNum"]), 3);
  EXPECT_EQ(ListedRows().size(), 3u);

  // The Delete key asks the same.
  EXPECT_EQ(AnswerDelete(IDYES, [&] { PressKey(VK_DELETE); }).text, button.text);
  // Yes deletes slot 2 and moves task 3 down into it.
  EXPECT_EQ(std::get<std::int32_t>(key.values["TaskNum"]), 2);
  EXPECT_EQ(Text(key, "A2"), "空闲10分钟");
  EXPECT_EQ(ListedRows().size(), 2u);
}

TEST_F(SettingsDialogTest, HeaderClicksSortDescendingFirstThenFlipAcrossOpenings) {
  // The arrow of each column's header: "", "up" or "down".
  const auto arrows = [&] {
    HWND header = ListView_GetHeader(Item(D::TaskListView));
    std::vector<std::string> shown;
    for (int column = 0; column < 5; ++column) {
      HDITEMW item{};
      item.mask = HDI_FORMAT;
      Header_GetItem(header, column, &item);
      shown.push_back((item.fmt & HDF_SORTUP) ? "up" : (item.fmt & HDF_SORTDOWN) ? "down" : "");
    }
    return shown;
  };
  Open();
  EXPECT_EQ(arrows(), (std::vector<std::string>{"", "", "", "", ""}));
  // The first click on a column sorts it descending and puts task 3 on top.
  ClickHeader(0);
  EXPECT_EQ(ListedRows()[0][0], L"3");
  EXPECT_EQ(arrows(), (std::vector<std::string>{"down", "", "", "", ""}));
  ClickHeader(1);  // another column: ascending now, texts in GBK order, 空 (kong) before 每 (mei)
  EXPECT_EQ(ListedRows()[0][1], L"空闲10分钟");
  EXPECT_EQ(arrows(), (std::vector<std::string>{"", "up", "", "", ""}));
  SaveScreenshot("settings-dialog-sorted", dialog->hwnd());
  // The dialog is destroyed, but sortDirection, held by the fixture, keeps its state, while the
  // new list starts in slot order without arrows.
  dialog.reset();
  Open();
  EXPECT_EQ(arrows(), (std::vector<std::string>{"", "", "", "", ""})) << "rows in slot order again";
  ClickHeader(4);  // the direction outlives the dialog: descending again, 启 (qi) before 禁 (jin)
  EXPECT_EQ(ListedRows()[0][4], L"启用");
}

TEST_F(SettingsDialogTest, TextsSortInTheOrderOfTheirGbkBytes) {
  std::vector<TaskRecord> tasks;
  // Slots are numbered from 1 by the vector's size before each push.
  for (const char* text : {"提醒喝水", "关窗", "😀", "空调", "abc", "备份", "Zoom", "10点"})
    tasks.push_back({static_cast<int>(tasks.size()) + 1, "每天8时0分", "提醒", text, "启用"});
  Put(tasks);
  Open();
  ClickHeader(3);  // descending: pinyin (ti, kong, guan, bei), then letters folded, then digits
  std::vector<std::wstring> texts;
  for (const auto& row : ListedRows()) texts.push_back(row[3]);
  EXPECT_EQ(texts, (std::vector<std::wstring>{L"😀", L"提醒喝水", L"空调", L"关窗", L"备份", L"Zoom", L"abc", L"10点"}));
}

TEST_F(SettingsDialogTest, DeleteRenumbersTheRowsAboveWhateverTheirOrder) {
  Open();
  ClickHeader(0);  // rows 3, 2, 1
  // Display row 1 is task 2; deleting it renumbers task 3 to 2, and the rows keep their descending
  // order.
  SelectRow(Item(D::TaskListView), 1);
  AnswerDelete(IDYES, [&] { Click(Item(D::DeleteButton)); });

  EXPECT_EQ(ListedRows(), (Rows{{L"2", L"空闲10分钟", L"打开文件", L"C:\\a.mp3", L"启用"},
                                {L"1", L"每天8时0分", L"提醒", L"下班时间到。", L"启用"}}));
  EXPECT_EQ(Text(key, "A2"), "空闲10分钟");
  EXPECT_FALSE(key.HasValue("A3"));
  EXPECT_EQ(std::get<std::int32_t>(key.values["TaskNum"]), 2);
}

TEST_F(SettingsDialogTest, TheEnableBoxChangesOnlyTheTaskOfItsRow) {
  Open();
  ClickRow(1);
  HWND box = Item(D::EnableBox);
  ASSERT_TRUE(IsWindowVisible(box));
  EXPECT_EQ(WindowText(box), L"禁用");  // preset from the store
  // For LVM_GETSUBITEMRECT, left carries the rectangle kind and top the column, here column 4, the
  // flag; both rectangles are then compared in screen coordinates.
  RECT cell{LVIR_BOUNDS, 4, 0, 0}, where{};
  SendMessageW(Item(D::TaskListView), LVM_GETSUBITEMRECT, 1, reinterpret_cast<LPARAM>(&cell));
  MapWindowPoints(Item(D::TaskListView), nullptr, reinterpret_cast<POINT*>(&cell), 2);
  GetWindowRect(box, &where);
  EXPECT_EQ(where.left, cell.left);
  EXPECT_EQ(where.top, cell.top);

  Pick(box, L"启用");
  EXPECT_EQ(Text(key, "D2"), "启用");
  EXPECT_EQ(ListedRows()[1][4], L"启用");
  EXPECT_FALSE(IsWindowVisible(box)) << "the box closes once the choice is made";

  // Picked in the open drop-down: the box goes when the list closes, and a
  // choice reported after that still reaches the task of its row.
  ClickRow(1);
  // A pick while the drop-down is open leaves the box showing until the list closes.
  SendMessageW(box, CB_SHOWDROPDOWN, TRUE, 0);
  Pick(box, L"禁用");
  EXPECT_TRUE(IsWindowVisible(box));
  SendMessageW(box, CB_SHOWDROPDOWN, FALSE, 0);
  Pump();
  EXPECT_FALSE(IsWindowVisible(box));
  // The box is hidden now, yet the pick still goes to task 2 and leaves task 1 alone.
  Pick(box, L"启用");
  EXPECT_EQ(Text(key, "D2"), "启用");
  EXPECT_EQ(Text(key, "D1"), "启用");

  // Deleting the row takes the box away: its slot now names the next task.
  ClickRow(1);
  AnswerDelete(IDYES, [&] { Click(Item(D::DeleteButton)); });
  EXPECT_FALSE(IsWindowVisible(box));
  // Once its row is deleted the hidden box writes nothing: slot 2, now the former task 3, and slot
  // 1 both keep 启用.
  Pick(box, L"禁用");
  EXPECT_EQ(Text(key, "D1"), "启用");
  EXPECT_EQ(Text(key, "D2"), "启用");

  // A click on no row hides the box as well.
  ClickRow(-1);
  EXPECT_FALSE(IsWindowVisible(box));
}

TEST_F(SettingsDialogTest, AddWritesANewTaskAndAppendsItsRow) {
  // An empty store, so the new task takes slot 1.
  Put({});
  Open();
  Click(Item(D::AddButton));
  TaskEditor* editor = OnlyEditor();
  ASSERT_NE(editor, nullptr);
  Click(editor->Item(E::DailyOption));
  SetTime(editor->Item(E::DailyTimePicker), 22, 30);
  Pick(editor->Item(E::TaskTypeBox), L"关闭计算机");
  // A new task is stored enabled, with its schedule text built from the daily option and the 22:30
  // time.
  Click(editor->Item(E::OkButton));

  EXPECT_FALSE(editor->IsOpen());
  EXPECT_EQ(std::get<std::int32_t>(key.values["TaskNum"]), 1);
  EXPECT_EQ(Text(key, "A1"), "每天22时30分");
  EXPECT_EQ(Text(key, "B1"), "关闭计算机");
  EXPECT_EQ(Text(key, "D1"), "启用");
  EXPECT_EQ(ListedRows(), (Rows{{L"1", L"每天22时30分", L"关闭计算机", L"", L"启用"}}));
}

TEST_F(SettingsDialogTest, ModifyKeepsTheFlagAndTheRowsPlace) {
  Open();
  ClickHeader(0);  // rows 3, 2, 1
  // Sorted 3, 2, 1, display row 1 is task 2; moving the selection before OK checks that the editor
  // saves to the task it was opened for.
  SelectRow(Item(D::TaskListView), 1);
  Click(Item(D::ModifyButton));
  TaskEditor* editor = OnlyEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(IsChecked(editor->Item(E::WeeklyOption)));
  EXPECT_EQ(WindowText(editor->Item(E::WeekDayBox)), L"0");  // Sunday stored as 7 shows as 0
  EXPECT_EQ(WindowText(editor->Item(E::TaskTypeBox)), L"关闭计算机");
  SelectRow(Item(D::TaskListView), 2);
  Click(editor->Item(E::OkButton));

  // The weekday is saved as shown, 0, and the flag 禁用 is kept.
  EXPECT_EQ(Text(key, "A2"), "每周0日22时5分");
  EXPECT_EQ(Text(key, "D2"), "禁用");
  const Rows rows = ListedRows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1], (std::vector<std::wstring>{L"2", L"每周0日22时5分", L"关闭计算机", L"", L"禁用"}));
  // Rows 0 and 2 are still tasks 3 and 1, and the selection set at row 2 is kept.
  EXPECT_EQ(rows[0][0] + rows[2][0], L"31");
  EXPECT_EQ(ListView_GetNextItem(Item(D::TaskListView), -1, LVNI_SELECTED), 2) << "the selection stays";
}

TEST_F(SettingsDialogTest, DoubleClickOrEnterOnARowOpensItsTask) {
  Open();
  HWND list = Item(D::TaskListView);
  RECT row{LVIR_BOUNDS, 0, 0, 0};
  SendMessageW(list, LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&row));
  // A point 10 pixels into row 2, halfway down, where the mouse messages land.
  const LPARAM where = MAKELPARAM(row.left + 10, (row.top + row.bottom) / 2);
  // The down, up, double-click, up sequence of a real double click, posted so the list handles it
  // while pumping.
  for (UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
    PostMessageW(list, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, where);
  Pump();
  TaskEditor* editor = OnlyEditor();
  ASSERT_NE(editor, nullptr) << "a double-click opens the row";
  EXPECT_TRUE(IsChecked(editor->Item(E::IdleOption)));
  // A double click opens the editor without showing the enable box over the row.
  EXPECT_FALSE(IsWindowVisible(Item(D::EnableBox)));
  editor->Close();

  SelectRow(list, 1);
  PressKey(VK_RETURN);
  editor = OnlyEditor();
  ASSERT_NE(editor, nullptr) << "Enter opens the row";
  EXPECT_TRUE(IsChecked(editor->Item(E::WeeklyOption)));
  EXPECT_TRUE(dialog->IsOpen());
  editor->Close();

  SelectRow(list, -1);
  // With no row selected, Enter falls through to the dialog's cancel.
  PressKey(VK_RETURN);
  EXPECT_FALSE(dialog->IsOpen()) << "without a row Enter cancels, as anywhere in the dialog";
  EXPECT_TRUE(dialog->OpenEditors().empty());
}

// The darkest pixel of each row as the list draws itself: a greyed row has
// no black in it.
std::vector<int> DarkestPerRow(HWND list) {
  RECT client{};
  GetClientRect(list, &client);
  HDC screen = GetDC(list);
  // The list paints itself into a memory bitmap through WM_PRINTCLIENT, so the pixels do not
  // depend on what covers the window on screen.
  UniqueGdi<HBITMAP> bitmap(CreateCompatibleBitmap(screen, client.right, client.bottom));
  HDC memory = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(memory, bitmap.get());
  SendMessageW(list, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT | PRF_ERASEBKGND);
  std::vector<int> darkest;
  const int rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int index = 0; index < rows; ++index) {
    RECT row{LVIR_LABEL, 0, 0, 0};
    SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&row));
    // Starts at white; each row is scanned one pixel in from its top and bottom edges, across the
    // whole client width, and the lowest of the three channels of any pixel is kept.
    int least = 255;
    for (int y = row.top + 1; y < row.bottom - 1; ++y) {
      for (int x = 0; x < client.right; ++x) {
        const COLORREF pixel = GetPixel(memory, x, y);
        least = std::min({least, static_cast<int>(GetRValue(pixel)), static_cast<int>(GetGValue(pixel)),
                          static_cast<int>(GetBValue(pixel))});
      }
    }
    darkest.push_back(least);
  }
  // The bitmap is selected out before the DC is deleted, and UniqueGdi frees it only on return.
  SelectObject(memory, old);
  DeleteDC(memory);
  ReleaseDC(list, screen);
  return darkest;
}

TEST_F(SettingsDialogTest, DisabledTasksAreShownGreyed) {
  Open();
  HWND list = Item(D::TaskListView);
  // The red channel of the grey text colour is the yardstick: an enabled row has a pixel darker
  // than half of it, and a disabled row none darker than it less a margin of 8.
  const int grey = GetRValue(GetSysColor(COLOR_GRAYTEXT));
  std::vector<int> darkest = DarkestPerRow(list);
  ASSERT_EQ(darkest.size(), 3u);
  EXPECT_LT(darkest[0], grey / 2);
  EXPECT_GE(darkest[1], grey - 8) << "the disabled task 2";
  EXPECT_LT(darkest[2], grey / 2);

  ClickRow(1);
  // Enabling task 2 and disabling task 1 swaps which row is greyed.
  Pick(Item(D::EnableBox), L"启用");
  ClickRow(0);
  Pick(Item(D::EnableBox), L"禁用");
  SelectRow(list, -1);  // a selected row shows in the selection's colours
  darkest = DarkestPerRow(list);
  EXPECT_GE(darkest[0], grey - 8);
  EXPECT_LT(darkest[1], grey / 2);
}

TEST_F(SettingsDialogTest, TheColumnsHoldTheLongestSchedulesAndTypes) {
  Put({{1, "一次2024/12/28日23时58分", "清理系统垃圾", "", "启用"},
       {2, "每隔1440分开始23时58分", "注销计算机", "", "启用"},
       {3, "每年12月28日23时58分", "备份文件夹", "", "禁用"}});
  Open();
  HWND list = Item(D::TaskListView);
  for (const auto& row : ListedRows()) {
    for (int column : {1, 2}) {
      // LVM_GETSTRINGWIDTHW measures in the list's own font.
      const int needs = static_cast<int>(SendMessageW(list, LVM_GETSTRINGWIDTHW, 0,
                                                      reinterpret_cast<LPARAM>(row[static_cast<std::size_t>(column)].c_str())));
      // The list leaves a margin on either side of a cell's text.
      EXPECT_LE(needs + 12, ListView_GetColumnWidth(list, column)) << zorvik::Narrow(row[static_cast<std::size_t>(column)]);
    }
  }
  SaveScreenshot("settings-dialog-long-schedules", dialog->hwnd());
}

TEST_F(SettingsDialogTest, TheRunColumnsFollowEveryChangeAndSortByTime) {
  Put({{1, "每年2月29日0时0分", "提醒", "闰日", "启用"},
       {2, "每周7日22时5分", "关闭计算机", "", "禁用"},
       {3, "一次2026/1/1日8时0分", "提醒", "新年", "启用"},
       {4, "开机0时90分", "备份文件夹", "C:\\a*D:\\b*1", "启用"}});
  // Task 3's one run was missed and task 4 shows as running; tasks 1 and 2 have no recorded run.
  RecordRun({3, "一次2026/1/1日8时0分", "提醒", "新年", "启用"}, 1, RunOutcome::Missed);
  RecordRun({4, "开机0时90分", "备份文件夹", "C:\\a*D:\\b*1", "启用"}, 31, RunOutcome::Running);
  Open();
  // From January 31 2026 the next February 29 falls in 2028; the one-off time is past, so it has
  // no next run; 90 minutes after boot shows as 1 hour 30.
  EXPECT_EQ(RunColumns(), (Rows{{L"2028/2/29 0:00", L"", L""},
                                {L"已禁用", L"", L""},
                                {L"无", L"2026/1/1 8:00", L"错过"},
                                {L"开机后1时30分", L"2026/1/31 8:00", L"运行中"}}));

  ClickRow(1);
  Pick(Item(D::EnableBox), L"启用");
  // Once enabled, the weekly Sunday 22:05 task next runs on February 1, the day after the fixed
  // Saturday.
  EXPECT_EQ(RunColumns()[1][0], L"2026/2/1 22:05");
  // Task 3 becomes 2: its last run stays with it.
  SelectRow(Item(D::TaskListView), 0);
  // Deleting task 1 moves task 3 to slot 2, and its recorded run moves with it.
  AnswerDelete(IDYES, [&] { Click(Item(D::DeleteButton)); });
  EXPECT_EQ(ListedRows()[1][0], L"2");
  EXPECT_EQ(RunColumns()[1], (std::vector<std::wstring>{L"无", L"2026/1/1 8:00", L"错过"}));

  ClickHeader(static_cast<int>(TaskColumn::NextRun));  // descending: the rows without a time first
  ClickHeader(static_cast<int>(TaskColumn::NextRun));  // ascending: by time
  const Rows rows = RunColumns();
  EXPECT_EQ(rows[0][0], L"2026/2/1 22:05");
  HWND list = Item(D::TaskListView);
  // Each of the three run columns, 5 to 7, must fit its widest text with the margin.
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      const int needs = static_cast<int>(SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(row[i].c_str())));
      EXPECT_LE(needs + 12, ListView_GetColumnWidth(list, static_cast<int>(i) + 5)) << zorvik::Narrow(row[i]);
    }
  }
  EXPECT_EQ(LayoutProblems(dialog->hwnd()), std::vector<std::string>{});
  SaveScreenshot("settings-dialog-run-columns", dialog->hwnd());
}

TEST_F(SettingsDialogTest, AnEditorWritesOnlyTheTaskItWasOpenedFor) {
  Open();
  SelectRow(Item(D::TaskListView), 2);
  Click(Item(D::ModifyButton));
  // Editors for task 3 and then task 2 are open together.
  TaskEditor* third = OnlyEditor();
  ASSERT_NE(third, nullptr);
  SelectRow(Item(D::TaskListView), 1);
  Click(Item(D::ModifyButton));
  ASSERT_EQ(dialog->OpenEditors().size(), 2u);
  TaskEditor* second = dialog->OpenEditors()[1];

  // Task 2 is deleted, so the third task moves to slot 2 and the second
  // editor has lost its task; the selection then moves to another row.
  SelectRow(Item(D::TaskListView), 1);
  AnswerDelete(IDYES, [&] { Click(Item(D::DeleteButton)); });
  SelectRow(Item(D::TaskListView), 0);
  SetText(third->Item(E::IdleMinutesEdit), L"25");
  Click(third->Item(E::OkButton));
  // The editor opened for task 3 writes to slot 2, where its task now is, even though row 0 is
  // selected.
  EXPECT_EQ(Text(key, "A2"), "空闲25分钟");
  EXPECT_EQ(Text(key, "A1"), "每天8时0分");

  const ModalWindow gone = [&] {
    auto box = Answer(L"提示", Press(IDOK));
    // The editor whose task was deleted says so and writes nothing: slots 1 and 2 and TaskNum stay
    // as they were.
    Click(second->Item(E::OkButton));
    return box.get();
  }();
  EXPECT_EQ(gone.text, L"这个任务已被删除，修改没有保存。");
  EXPECT_EQ(Text(key, "A1"), "每天8时0分");
  EXPECT_EQ(Text(key, "A2"), "空闲25分钟");
  EXPECT_EQ(std::get<std::int32_t>(key.values["TaskNum"]), 2);
}

TEST_F(SettingsDialogTest, ATaskThatDoesNotReadWholeIsLoadedAsFarAsItGoesAndSaysWhich) {
  // Hour 25 cannot be read.
  key.values["A2"] = std::string("每天25时7分");
  Open();
  SelectRow(Item(D::TaskListView), 1);
  auto box = Answer(L"提示", Press(IDOK));
  Click(Item(D::ModifyButton));
  const ModalWindow shown = box.get();
  // The notice names the field and the bad value, and the editor still opens with what could be
  // read: the daily option and the task type.
  EXPECT_NE(shown.text.find(L"时刻"), std::wstring::npos) << zorvik::Narrow(shown.text);
  EXPECT_NE(shown.text.find(L"'25'"), std::wstring::npos) << zorvik::Narrow(shown.text);
  TaskEditor* editor = OnlyEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(IsChecked(editor->Item(E::DailyOption)));
  EXPECT_EQ(WindowText(editor->Item(E::TaskTypeBox)), L"关闭计算机");
}

TEST_F(SettingsDialogTest, ClosingTheDialogClosesItsEditorsUnwritten) {
  Open();
  Click(Item(D::AddButton));
  ASSERT_EQ(dialog->OpenEditors().size(), 1u);
  // Cancel closes the open editor without writing its new task.
  Click(Item(D::CancelButton));
  EXPECT_TRUE(dialog->OpenEditors().empty());
  EXPECT_EQ(std::get<std::int32_t>(key.values["TaskNum"]), 3);
}

using SettingsOpenerTest = StoreTest;

TEST_F(SettingsOpenerTest, ASecondUseBringsTheOpenDialogForward) {
  Put({});
  MemoryStore runKey;
  testing::FakeLogonTasks logonTasks;
  Autostart autostart(logonTasks, runKey, kExePath);
  RecordingHost host;
  FixedClock clock;
  MemoryStore historyKey;
  HistoryRing history(historyKey);
  // The opener's context is built inline from locals that outlive it.
  SettingsOpener opener(GetModuleHandleW(nullptr), {store, autostart, 6, host, clock, history});
  opener.Open();
  SettingsDialog* first = opener.dialog();
  // A second Open while the dialog is open brings the same dialog forward and does not pause the
  // scan again.
  opener.Open();
  EXPECT_EQ(opener.dialog(), first);
  EXPECT_EQ(host.pauses, 1);

  Click(first->Item(D::CancelButton));
  EXPECT_EQ(host.resumes, 1);
  // After Cancel, Open makes a dialog anew and pauses once more.
  opener.Open();
  EXPECT_TRUE(opener.dialog()->IsOpen());
  EXPECT_EQ(host.pauses, 2);
  Click(opener.dialog()->Item(D::CancelButton));
  EXPECT_EQ(host.resumes, 2);
}

class ImportExportTest : public SettingsDialogTest {
 protected:
  // Both waits start before the click, since the click returns only after the file dialog and any
  // box it leads to are closed; a box is awaited only when one is expected.
  ModalWindow Export(const std::filesystem::path& file, const std::wstring& expectBox = L"") {
    auto save = Answer(L"导出Zorvik设置", ChooseFile(WinPath(file)));
    std::optional<Answer> box;
    if (!expectBox.empty()) box.emplace(expectBox, Press(IDOK));
    Click(Item(D::ExportButton));
    EXPECT_TRUE(save.get().window);
    return box ? box->get() : ModalWindow{};
  }
  // Imports `file`, answering the reset-or-append question with `answer`.
  ModalWindow Import(const std::filesystem::path& file, int answer) {
    auto open = Answer(L"导入Zorvik设置", ChooseFile(WinPath(file)));
    // Its text is what the reset-or-append question showed.
    auto question = Answer(L"是否重置Zorvik的所有设置？", Press(answer));
    Click(Item(D::ImportButton));
    EXPECT_TRUE(open.get().window);
    return question.get();
  }
  // Imports a file that is refused before any question.
  ModalWindow ImportRefused(const std::filesystem::path& file) {
    auto open = Answer(L"导入Zorvik设置", ChooseFile(WinPath(file)));
    // The file dialog comes first, then the 失败 box.
    auto box = Answer(L"失败", Press(IDOK));
    Click(Item(D::ImportButton));
    open.get();
    return box.get();
  }
};

TEST_F(ImportExportTest, ExportWritesTheFileInGbkByteForByte) {
  settings.countdownSeconds = 90;
  key.values["tishi"] = 90;
  Open();
  const auto folder = Scratch();
  // Export adds .txt to a name typed without an extension.
  Export(folder / "导出");  // typed without an extension
  EXPECT_FALSE(std::filesystem::exists(folder / "导出"));
  const std::string bytes = ReadBytes(folder / "导出.txt");

  // "Zorvik2020任务设置" in code page 936, as an independent check of the encoding.
  EXPECT_EQ(bytes.substr(0, 32), "2020.05.10\r\nZorvik2020\xC8\xCE\xCE\xF1\xC9\xE8\xD6\xC3\r\n");
  // After the header, which ends with a blank line and holds an export time that changes from run
  // to run, the body is compared whole: the settings, TaskNum, each task's four values by slot,
  // then the later settings.
  const std::string text = DecodeGbk(bytes).value_or("(not GBK)");
  const std::size_t header = text.find("\r\n\r\n");
  ASSERT_NE(header, std::string::npos);
  EXPECT_TRUE(text.substr(0, header).find("\r\n导出时间:") != std::string::npos);
  EXPECT_EQ(text.substr(header),
            "\r\n\r\nsoundpath=\r\ntishi=90\r\nshutapp=0\r\nTaskNum=3\r\nkaiji=0\r\nrejian=1\r\n"
            "A1=每天8时0分\r\nB1=提醒\r\nC1=下班时间到。\r\nD1=启用\r\n"
            "A2=每周7日22时5分\r\nB2=关闭计算机\r\nC2=\r\nD2=禁用\r\n"
            "A3=空闲10分钟\r\nB3=打开文件\r\nC3=C:\\a.mp3\r\nD3=启用\r\n"
            "CatchUpMissed=0\r\nWarnAheadMinutes=5\r\n");
}

TEST_F(ImportExportTest, AFailedExportSaysSoAndLeavesTheOldFileWhole) {
  Open();
  const auto folder = Scratch();
  const auto file = folder / "locked.txt";
  WriteBytes(file, "old content");
  {
    // Another program holds the file open, so it cannot be replaced.
    UniqueHandle lock(CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_EQ(Export(file, L"失败").text, L"创建导出文件失败！");
  }
  EXPECT_EQ(ReadBytes(file), "old content");
  // The folder holds only the locked file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << "no temporary file is left";
}

TEST_F(ImportExportTest, ExportThenImportWithYesGivesBackTheStoreAndRefreshesTheOptions) {
  key.values["C3"] = std::string("emoji 😀 stays");  // no GBK form: the file is UTF-8 then
  Open();
  const auto file = Scratch() / "all.txt";
  Export(file);
  // EF BB BF is the UTF-8 byte-order mark.
  EXPECT_TRUE(ReadBytes(file).starts_with("\xEF\xBB\xBF"));
  const auto exported = key.values;

  // The store is changed to one task and a 30-second countdown, and the dialog is reopened, before
  // the file is imported back.
  Put({{1, "每天1时0分", "提醒", "x", "启用"}});
  key.values["tishi"] = 30;
  settings.countdownSeconds = 30;
  dialog.reset();
  Open();
  SelectRow(Item(D::TaskListView), 0);
  Click(Item(D::ModifyButton));  // an editor open across the import
  TaskEditor* editor = OnlyEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(WindowText(Item(D::CountdownMinutesEdit)), L"0.5");

  // Yes resets: the store equals the exported one, the options show its 60 seconds as 1, and the
  // maximum 60 is reported once.
  const ModalWindow question = Import(file, IDYES);
  EXPECT_EQ(question.text, L"选择<是>则重置，选择<否>则追加所有任务设置，取消导入则按<取消>按钮。");
  EXPECT_EQ(key.values, exported);
  EXPECT_EQ(ListedRows().size(), 3u);
  EXPECT_EQ(ListedRows()[2][3], L"emoji 😀 stays");
  EXPECT_EQ(WindowText(Item(D::CountdownMinutesEdit)), L"1") << "the options show what was imported";
  EXPECT_EQ(host.maxima, std::vector<int>{60});

  // Every task was replaced: the open editor's task is gone.
  auto gone = Answer(L"提示", Press(IDOK));
  Click(editor->Item(E::OkButton));
  EXPECT_EQ(gone.get().text, L"这个任务已被删除，修改没有保存。");
  EXPECT_EQ(key.values, exported);
}

TEST_F(ImportExportTest, ImportWithNoAppendsAndCancelChangesNothing) {
  Open();
  const auto file = Scratch() / "two.txt";
  // Saved by a Windows 10 editor: UTF-8 without a byte-order mark.
  WriteBytes(file, "TaskNum=2\r\nA1=每天1时0分\r\nB1=提醒\r\nC1=一\r\nD1=禁用\r\n"
                   "A2=每天2时0分\r\nB2=提醒\r\nC2=二\r\nD2=启用\r\n");
  const auto before = key.values;
  // Cancel at the question leaves the store untouched.
  Import(file, IDCANCEL);
  EXPECT_EQ(key.values, before);

  // No appends the file's two tasks after the three, as slots 4 and 5.
  Import(file, IDNO);
  EXPECT_EQ(std::get<std::int32_t>(key.values["TaskNum"]), 5);
  EXPECT_EQ(Text(key, "C4"), "一");
  EXPECT_EQ(Text(key, "D5"), "启用");
  const Rows rows = ListedRows();
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[3], (std::vector<std::wstring>{L"4", L"每天1时0分", L"提醒", L"一", L"禁用"}));
}

TEST_F(ImportExportTest, AFileThatIsNoSettingsFileIsRefusedWithoutAQuestion) {
  Open();
  const auto folder = Scratch();
  const auto before = key.values;
  WriteBytes(folder / "notes.txt", "hello\r\nworld\r\n");
  WriteBytes(folder / "negative.txt", "TaskNum=-1\r\n");
  // A file with no settings lines and one with a negative TaskNum are refused with messages saying
  // why; a missing file is named by its file name.
  EXPECT_NE(ImportRefused(folder / "notes.txt").text.find(L"不是Zorvik的设置文件"), std::wstring::npos);
  EXPECT_NE(ImportRefused(folder / "negative.txt").text.find(L"TaskNum=-1"), std::wstring::npos);
  EXPECT_EQ(ImportRefused(folder / "none.txt").text, L"none.txt文件打开失败！");
  EXPECT_EQ(key.values, before);
  EXPECT_EQ(ListedRows().size(), 3u);
}

TEST_F(ImportExportTest, AFileTooLargeOrNotTextIsRefusedBeforeAnythingIsWritten) {
  Open();
  const auto folder = Scratch();
  const auto before = key.values;
  std::string many = "TaskNum=10001\r\n";
  // TaskNum one over the limit of 10000, with a schedule for every slot.
  for (int slot = 1; slot <= 10001; ++slot) many += "A" + std::to_string(slot) + "=每天8时0分\r\n";
  WriteBytes(folder / "many.txt", many);
  // 11 << 20 bytes is 11 MB, over the 10 MB limit.
  WriteBytes(folder / "huge.txt", "tishi=30\r\n" + std::string(11 << 20, ' '));
  WriteBytes(folder / "bytes.txt", "tishi=30\r\nTaskNum=1\r\nA1=\xCC\xE1\xFF\r\n");
  EXPECT_EQ(ImportRefused(folder / "many.txt").text, L"设置文件中的任务数 TaskNum=10001 超过了上限10000，没有导入任何内容。");
  EXPECT_EQ(ImportRefused(folder / "huge.txt").text, L"这个文件大于10 MB，不是可以导入的设置文件，没有导入任何内容。");
  EXPECT_EQ(ImportRefused(folder / "bytes.txt").text, L"这个文件第3行含有无法识别的字符，没有导入任何内容。");
  EXPECT_EQ(key.values, before);
  EXPECT_EQ(ListedRows().size(), 3u);
}

TEST_F(ImportExportTest, AnImportThatFailsPartWayLeavesEverythingAsItWas) {
  Open();
  const auto file = Scratch() / "one.txt";
  WriteBytes(file, "tishi=30\r\nTaskNum=1\r\nA1=每天1时0分\r\nB1=提醒\r\nC1=x\r\nD1=启用\r\n");
  const auto before = key.values;
  const Settings copies = settings;
  // A write to C1 fails partway through the import.
  key.failWritesTo = "C1";
  // All three waits start before the click, in the order the windows open.
  auto open = Answer(L"导入Zorvik设置", ChooseFile(WinPath(file)));
  auto question = Answer(L"是否重置Zorvik的所有设置？", Press(IDYES));
  auto failed = Answer(L"失败", Press(IDOK));
  Click(Item(D::ImportButton));
  open.get();
  question.get();
  // The box says everything was kept as it was, and the store, the settings and the shown
  // countdown bear it out.
  EXPECT_NE(failed.get().text.find(L"保持原样"), std::wstring::npos);
  EXPECT_EQ(key.values, before);
  EXPECT_EQ(settings.countdownSeconds, copies.countdownSeconds);
  EXPECT_EQ(WindowText(Item(D::CountdownMinutesEdit)), L"1");
}

TEST_F(ImportExportTest, ImportOpensOnAnyFileAndTheSoundBrowseOnWaveFiles) {
  Open();
  // Reads the file type box's current entry, then cancels the dialog by posting IDCANCEL, so the
  // click returns without choosing a file.
  const auto chosenFilter = [](HWND dialog) {
    HWND types = GetDlgItem(dialog, 1136);  // the file type box
    wchar_t text[128] = {};
    SendMessageW(types, CB_GETLBTEXT, SendMessageW(types, CB_GETCURSEL, 0, 0), reinterpret_cast<LPARAM>(text));
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    return std::wstring(text);
  };
  std::wstring importFilter, soundFilter;
  auto import = Answer(L"导入Zorvik设置", [&](HWND d) { importFilter = chosenFilter(d); });
  Click(Item(D::ImportButton));
  import.get();
  auto sound = Answer(L"选择声音提示文件", [&](HWND d) { soundFilter = chosenFilter(d); });
  Click(Item(D::BrowseSoundButton));
  sound.get();
  EXPECT_EQ(importFilter, L"任何文件(*.*)") << "a file saved under any name is found";
  EXPECT_EQ(soundFilter, L"wav文件(*.wav)");
}

}  // namespace
}  // namespace zorvik
