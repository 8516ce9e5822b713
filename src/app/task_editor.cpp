/*
 * Builds and runs the window that adds a task or changes one kept in the store. The constructor
 * reads the slot's schedule, type and argument, turns them into editor fields, shows them, and
 * posts itself a message so that any load problems appear once the window is on screen. The radio
 * buttons grey every schedule row except the checked one, and the type box reshapes the argument
 * area through PresentType. OK reads the fields back, checks them and asks about warnings, then
 * composes the task, writes it through WriteEditorTask and hands the written row to the host.
 * Closing only hides the window, and TaskDeleted and AllTasksReplaced are passed on to the edited
 * task.
 */
#include "task_editor.h"

#include <commctrl.h>

#include <array>
#include <exception>
#include <vector>

#include "backup_file_system.h"
#include "file_dialogs.h"
#include "grammar.h"
#include "system_clock.h"
#include "text.h"

namespace zorvik {

namespace {

// Posted rather than acted on in the constructor, so the message box comes from the message loop
// after the window is already visible.
constexpr UINT kShowLoadProblems = WM_APP + 1;
// Rows are 27 apart, starting from a top of 10. For example, row 3 (每周) sits at 10 + 3 × 27 = 91.
constexpr int kScheduleRowTop = 10, kScheduleRowStep = 27;

// One caption per radio button, in row order. Build gives row n the id IdleOption + n, and
// ReadFields maps that row to kScheduleKinds[n].
constexpr std::array<const wchar_t*, 8> kScheduleCaptions = {L"空闲", L"一次", L"每天", L"每周",
                                                             L"每月", L"每年", L"开机", L"每隔"};

int RowTop(int row) { return kScheduleRowTop + row * kScheduleRowStep; }

using E = TaskEditor;

// The fields of each schedule row, in the order of kScheduleKinds; a row's
// time picker, where it has one, comes last.
const std::array<std::vector<int>, 8> kRowFields = {{
    {E::IdleMinutesEdit},
    {E::OnceDatePicker, E::OnceTimePicker},
    {E::DailyTimePicker},
    {E::WeekDayBox, E::WeeklyTimePicker},
    {E::MonthDayBox, E::MonthlyTimePicker},
    {E::YearMonthBox, E::YearDayBox, E::YearlyTimePicker},
    {E::BootHoursEdit, E::BootMinutesEdit},
    {E::IntervalMinutesEdit, E::IntervalStartPicker},
}};

// Gives the row index of a schedule kind. A kind not found in kScheduleKinds falls back to row 0,
// the 空闲 row.
std::size_t RowOf(ScheduleKind kind) {
  for (std::size_t row = 0; row < kScheduleKinds.size(); ++row) {
    if (kScheduleKinds[row] == kind) return row;
  }
  return 0;
}

// Only the hour and minute are taken; the picker's date, seconds and milliseconds are dropped.
TimeOfDay PickerTime(HWND picker) {
  SYSTEMTIME time{};
  SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time));
  return {time.wHour, time.wMinute};
}

// Reads the current value first so the picker's date part stays as it was. It then replaces only
// the time, zeroes the seconds and milliseconds, and sets the result with GDT_VALID.
void SetPickerTime(HWND picker, TimeOfDay time) {
  SYSTEMTIME value{};
  SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&value));
  value.wHour = static_cast<WORD>(time.hour);
  value.wMinute = static_cast<WORD>(time.minute);
  value.wSecond = 0;
  value.wMilliseconds = 0;
  SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&value));
}

// Adds the numbers from first to last, both included, as text items. For example, 1 and 31 give 31
// items.
void AddItems(HWND combo, int first, int last) {
  for (int n = first; n <= last; ++n) {
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(IntToStr(n)).c_str()));
  }
}

}  // namespace

// With no slot, the fields are the opening values for now. With a slot, the slot is kept in
// edited_ and the task's three values are read from the store.
TaskEditor::TaskEditor(HINSTANCE instance, HWND owner, const TaskEditorContext& context, TaskEditorHost& host,
                       std::optional<int> slot)
    : Form(instance), context_(context), host_(host), dateFormat_(UserShortDateFormat()) {
  CreateForm(kClassName, owner, L"任务", 420, 383);
  SetControlText(Item(UptimeLabel), UptimeLabelText(GetTickCount()));

  const ClockReading now = ReadClock();
  // The last argument says whether an existing task is being edited.
  TaskEditorFields fields =
      OpeningEditorFields({now.year, now.month, now.day}, {now.hour, now.minute}, slot.has_value());
  if (slot) {
    edited_.emplace(*slot);
    // The values start empty, so any value whose read throws, and every value after it, stays
    // empty. LoadEditorFields still fills in what it can.
    TaskRecord task{*slot, "", "", "", ""};
    try {
      task.scheduleText = context_.store.ReadTaskValue('A', *slot);
      task.taskTypeName = context_.store.ReadTaskValue('B', *slot);
      task.taskArgument = context_.store.ReadTaskValue('C', *slot);
    } catch (const std::exception& error) {
      // If LoadEditorFields then reports problems of its own, their description replaces this
      // message.
      loadProblems_ = error.what();
    }
    EditorLoad load = LoadEditorFields(task, fields, dateFormat_, now.year);
    fields = std::move(load.fields);
    if (!load.problems.empty()) loadProblems_ = DescribeLoadProblems(load.problems);
    // This assumes LoadEditorFields always sets typeIndex for an existing task. The call comes
    // before ShowFields because rebuilding the argument box's list also empties its text.
    // ShowFields then puts the loaded argument back. Passing false keeps the type's default text
    // out.
    PresentType(*fields.typeIndex, false);
  }
  ShowFields(fields);
  // Greys every row whose radio button ShowFields left unchecked.
  EnableScheduleRows();
  ShowWindow(hwnd_, SW_SHOW);
  // Told once the editor is on screen, beside the fields it names.
  if (!loadProblems_.empty()) PostMessageW(hwnd_, kShowLoadProblems, 0, 0);
}

// Lays out every control at fixed coordinates, stacking the schedule rows with RowTop. The
// wake-time picker and the backup-target controls start hidden; PresentType shows them for the
// types that use them.
void TaskEditor::Build() {
  const DWORD edit = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
  const DWORD digits = edit | ES_NUMBER;  // the count boxes take digits and backspace only
  const DWORD combo = WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL;
  const DWORD time = WS_TABSTOP | DTS_TIMEFORMAT | DTS_UPDOWN;
  // Labels sit 3 lower than the 21-high fields of their row so that the text lines up with them.
  const auto label = [&](const wchar_t* text, int x, int y, int width, int id = -1) {
    AddControl(WC_STATICW, text, SS_LEFT, id, x, y + 3, width, 16);
  };
  // Time pickers show the 24-hour HH:mm format. Every picker starts at 00:00 on the date it
  // already holds.
  const auto picker = [&](int id, int x, int y, DWORD style, int width = 70) {
    HWND control = AddControl(DATETIMEPICK_CLASSW, L"", style, id, x, y, width, 21);
    if (style & DTS_TIMEFORMAT) SendMessageW(control, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(L"HH:mm"));
    SetPickerTime(control, {0, 0});
    return control;
  };
  // The numbered boxes use CBS_DROPDOWN, so they accept typed text as well as a picked item. Their
  // text is read back as a string, not as an index.
  const auto dayBox = [&](int id, int x, int y, int last) {
    HWND control = AddControl(WC_COMBOBOXW, L"", combo, id, x, y, 50, 200);
    AddItems(control, 1, last);
    return control;
  };

  // Only the first radio button carries WS_GROUP, so all eight form one group that the arrow keys
  // move through. The WS_GROUP on IdleMinutesEdit ends that group.
  for (int row = 0; row < 8; ++row) {
    AddControl(WC_BUTTONW, kScheduleCaptions[row], BS_AUTORADIOBUTTON | WS_TABSTOP | (row == 0 ? WS_GROUP : 0),
               IdleOption + row, 16, RowTop(row), 58, 20);
  }
  AddControl(WC_EDITW, L"", digits | WS_GROUP, IdleMinutesEdit, 80, RowTop(0), 60, 21);
  label(L"分钟", 146, RowTop(0), 40);

  picker(OnceDatePicker, 80, RowTop(1), WS_TABSTOP | DTS_SHORTDATEFORMAT, 110);
  picker(OnceTimePicker, 196, RowTop(1), time);
  picker(DailyTimePicker, 80, RowTop(2), time);

  dayBox(WeekDayBox, 80, RowTop(3), 7);
  label(L"日", 134, RowTop(3), 16);
  picker(WeeklyTimePicker, 154, RowTop(3), time);
  dayBox(MonthDayBox, 80, RowTop(4), 31);
  label(L"日", 134, RowTop(4), 16);
  picker(MonthlyTimePicker, 154, RowTop(4), time);
  dayBox(YearMonthBox, 80, RowTop(5), 12);
  label(L"月", 134, RowTop(5), 16);
  dayBox(YearDayBox, 154, RowTop(5), 31);
  label(L"日", 208, RowTop(5), 16);
  picker(YearlyTimePicker, 228, RowTop(5), time);

  AddControl(WC_EDITW, L"", digits, BootHoursEdit, 80, RowTop(6), 50, 21);
  label(L"时", 134, RowTop(6), 16);
  AddControl(WC_EDITW, L"", digits, BootMinutesEdit, 154, RowTop(6), 50, 21);
  label(L"分", 208, RowTop(6), 16);
  label(L"", 232, RowTop(6), 180, UptimeLabel);

  AddControl(WC_EDITW, L"", digits, IntervalMinutesEdit, 80, RowTop(7), 50, 21);
  label(L"分", 134, RowTop(7), 16);
  picker(IntervalStartPicker, 154, RowTop(7), time);
  label(L"开始", 228, RowTop(7), 40);

  // The hint goes to every id numbered from OnceTimePicker through YearlyTimePicker, so its reach
  // follows the order of those ids.
  for (int id = OnceTimePicker; id <= YearlyTimePicker; ++id) SetHint(Item(id), "时：分");

  label(L"任务类型:", 12, 240, 86);
  // This is a drop-down list, so a type can only be picked, never typed. Its items follow
  // kTaskTypeNames, so the selection index is also an index into that table.
  HWND types = AddControl(WC_COMBOBOXW, L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, TaskTypeBox, 100, 240, 150, 320);
  for (std::string_view name : kTaskTypeNames) {
    SendMessageW(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(name).c_str()));
  }
  // The wake-time picker sits beside the type box and starts hidden.
  ShowWindow(picker(WakeTimePicker, 258, 240, time), SW_HIDE);

  label(L"提醒语:", 12, 272, 86, ArgumentLabel);
  AddControl(WC_COMBOBOXW, L"", combo, ArgumentBox, 100, 272, 230, 200);
  AddControl(WC_BUTTONW, L"浏览(&S)", WS_TABSTOP | BS_PUSHBUTTON, BrowseArgumentButton, 336, 270, 72, 25);

  label(L"目标文件夹：", 12, 304, 86, TargetLabel);
  AddControl(WC_COMBOBOXW, L"", combo, BackupTargetBox, 100, 304, 230, 200);
  AddControl(WC_BUTTONW, L"浏览(&D)", WS_TABSTOP | BS_PUSHBUTTON, BrowseTargetButton, 336, 302, 72, 25);
  AddControl(WC_BUTTONW, L"备份时覆盖(&F)", WS_TABSTOP | BS_AUTOCHECKBOX, OverwriteBox, 100, 332, 150, 20);
  for (int id : {TargetLabel, BackupTargetBox, BrowseTargetButton, OverwriteBox}) ShowWindow(Item(id), SW_HIDE);

  AddControl(WC_BUTTONW, L"确定(&O)", WS_TABSTOP | BS_PUSHBUTTON, OkButton, 246, 350, 78, 26);
  AddControl(WC_BUTTONW, L"取消(&C)", WS_TABSTOP | BS_PUSHBUTTON, CancelButton, 330, 350, 78, 26);
}

// The eight radio ids are treated as one contiguous range, and a click on any of them re-greys the
// rows. IDCANCEL closes the editor the same way 取消 does.
bool TaskEditor::OnCommand(int id, int notification) {
  if (id >= IdleOption && id <= IntervalOption) {
    if (notification == BN_CLICKED) EnableScheduleRows();
    return true;
  }
  switch (id) {
    case TaskTypeBox:
      if (notification == CBN_SELCHANGE) OnTaskTypeChanged();
      return true;
    case BrowseArgumentButton: OnBrowseArgument(); return true;
    case OkButton: OnOk(); return true;
    case BrowseTargetButton: OnBrowseTarget(); return true;
    case CancelButton:
    case IDCANCEL: Close(); return true;
    default: return false;
  }
}

// The close box only hides the editor; it doesn't destroy it.
bool TaskEditor::OnClose() {
  Close();
  return true;
}

// Handles only the message posted by the constructor and returns no result for any other message.
std::optional<LRESULT> TaskEditor::OnMessage(UINT message, WPARAM, LPARAM) {
  if (message != kShowLoadProblems) return std::nullopt;
  ShowLoadProblems();
  return 0;
}

// Passes the deletion on to the edited task, if there is one; a new task has no edited_ and
// ignores it.
void TaskEditor::TaskDeleted(int slot) {
  if (edited_) edited_->TaskDeleted(slot);
}

void TaskEditor::AllTasksReplaced() {
  if (edited_) edited_->AllTasksReplaced();
}

void TaskEditor::Close() { ShowWindow(hwnd_, SW_HIDE); }

// Gives an empty result when nothing is selected, as for a new task before a type has been picked.
std::optional<int> TaskEditor::TypeIndex() const {
  const LRESULT index = SendMessageW(Item(TaskTypeBox), CB_GETCURSEL, 0, 0);
  if (index == CB_ERR) return std::nullopt;
  return static_cast<int>(index);
}

// Collects the value of every control, whatever the schedule kind is. If no radio button is
// checked, kind keeps its default value.
TaskEditorFields TaskEditor::ReadFields() const {
  TaskEditorFields f;
  for (std::size_t row = 0; row < kScheduleKinds.size(); ++row) {
    if (IsChecked(Item(IdleOption + static_cast<int>(row)))) f.kind = kScheduleKinds[row];
  }
  f.idleMinutes = ControlText(Item(IdleMinutesEdit));
  SYSTEMTIME date{};
  // Only the date part of this picker is used; the time comes from OnceTimePicker.
  SendMessageW(Item(OnceDatePicker), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&date));
  f.onceDate = {date.wYear, date.wMonth, date.wDay};
  f.onceTime = PickerTime(Item(OnceTimePicker));
  f.dailyTime = PickerTime(Item(DailyTimePicker));
  f.weekDay = ControlText(Item(WeekDayBox));
  f.weeklyTime = PickerTime(Item(WeeklyTimePicker));
  f.monthDay = ControlText(Item(MonthDayBox));
  f.monthlyTime = PickerTime(Item(MonthlyTimePicker));
  f.month = ControlText(Item(YearMonthBox));
  f.yearDay = ControlText(Item(YearDayBox));
  f.yearlyTime = PickerTime(Item(YearlyTimePicker));
  f.bootHours = ControlText(Item(BootHoursEdit));
  f.bootMinutes = ControlText(Item(BootMinutesEdit));
  f.intervalMinutes = ControlText(Item(IntervalMinutesEdit));
  f.intervalStart = PickerTime(Item(IntervalStartPicker));
  f.typeIndex = TypeIndex();
  f.argument = ControlText(Item(ArgumentBox));
  f.wakeTime = PickerTime(Item(WakeTimePicker));
  f.backupTarget = ControlText(Item(BackupTargetBox));
  f.overwrite = IsChecked(Item(OverwriteBox));
  return f;
}

// Does the reverse of ReadFields. The radio button whose kind equals f.kind is checked and all the
// others are cleared, so when kind is empty none is checked.
void TaskEditor::ShowFields(const TaskEditorFields& f) {
  for (std::size_t row = 0; row < kScheduleKinds.size(); ++row) {
    SetChecked(Item(IdleOption + static_cast<int>(row)), f.kind == kScheduleKinds[row]);
  }
  SetControlText(Item(IdleMinutesEdit), f.idleMinutes);
  SYSTEMTIME date{};
  date.wYear = static_cast<WORD>(f.onceDate.year);
  date.wMonth = static_cast<WORD>(f.onceDate.month);
  date.wDay = static_cast<WORD>(f.onceDate.day);
  SendMessageW(Item(OnceDatePicker), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&date));
  SetPickerTime(Item(OnceTimePicker), f.onceTime);
  SetPickerTime(Item(DailyTimePicker), f.dailyTime);
  SetControlText(Item(WeekDayBox), f.weekDay);
  SetPickerTime(Item(WeeklyTimePicker), f.weeklyTime);
  SetControlText(Item(MonthDayBox), f.monthDay);
  SetPickerTime(Item(MonthlyTimePicker), f.monthlyTime);
  SetControlText(Item(YearMonthBox), f.month);
  SetControlText(Item(YearDayBox), f.yearDay);
  SetPickerTime(Item(YearlyTimePicker), f.yearlyTime);
  SetControlText(Item(BootHoursEdit), f.bootHours);
  SetControlText(Item(BootMinutesEdit), f.bootMinutes);
  SetControlText(Item(IntervalMinutesEdit), f.intervalMinutes);
  SetPickerTime(Item(IntervalStartPicker), f.intervalStart);
  // An empty typeIndex sends -1, which clears the selection.
  SendMessageW(Item(TaskTypeBox), CB_SETCURSEL, f.typeIndex ? static_cast<WPARAM>(*f.typeIndex) : static_cast<WPARAM>(-1), 0);
  SetControlText(Item(ArgumentBox), f.argument);
  SetPickerTime(Item(WakeTimePicker), f.wakeTime);
  SetControlText(Item(BackupTargetBox), f.backupTarget);
  SetChecked(Item(OverwriteBox), f.overwrite);
}

// Rebuilds the argument's preset list and sets its label, hint and buttons from the type's
// presentation. Only when typeChanged is true does the argument get the type's default text and a
// shown backup target get cleared, so a loaded task keeps its own values.
void TaskEditor::PresentType(int typeIndex, bool typeChanged) {
  const TaskTypePresentation p = PresentTaskType(typeIndex, context_.osMajorVersion);
  HWND argument = Item(ArgumentBox);
  SendMessageW(argument, CB_RESETCONTENT, 0, 0);
  for (std::string_view preset : p.presets) {
    SendMessageW(argument, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(preset).c_str()));
  }
  if (typeChanged) SetControlText(argument, p.argumentText);
  SetHint(argument, p.hint);
  SetControlText(Item(ArgumentLabel), p.argumentLabel);
  EnableWindow(argument, p.argumentInUse);
  // Browsing is possible only while the argument itself is in use and the type has something to
  // browse for.
  EnableWindow(Item(BrowseArgumentButton), p.argumentInUse && p.browseInUse);
  ShowWindow(Item(BrowseArgumentButton), p.showBrowse ? SW_SHOW : SW_HIDE);
  ShowWindow(Item(WakeTimePicker), p.showWakeTime ? SW_SHOW : SW_HIDE);
  for (int id : {TargetLabel, BackupTargetBox, BrowseTargetButton, OverwriteBox}) {
    ShowWindow(Item(id), p.showBackupTarget ? SW_SHOW : SW_HIDE);
  }
  if (typeChanged && p.showBackupTarget) SetControlText(Item(BackupTargetBox), "");
}

// Only the checked row's fields say something; the others wait greyed.
void TaskEditor::EnableScheduleRows() {
  for (std::size_t row = 0; row < kRowFields.size(); ++row) {
    const bool checked = IsChecked(Item(IdleOption + static_cast<int>(row)));
    for (int id : kRowFields[row]) EnableWindow(Item(id), checked);
  }
}

// Maps a field named in a check message to the control that should get the focus. Time resolves to
// the last id of the kind's row: Weekly gives WeeklyTimePicker, and 开机, a row with no picker,
// gives BootMinutesEdit.
HWND TaskEditor::FieldControl(EditorField field, ScheduleKind kind) const {
  const std::vector<int>& row = kRowFields[RowOf(kind)];
  switch (field) {
    case EditorField::Schedule: return Item(IdleOption);
    case EditorField::TaskType: return Item(TaskTypeBox);
    case EditorField::IdleMinutes: return Item(IdleMinutesEdit);
    case EditorField::OnceDate: return Item(OnceDatePicker);
    case EditorField::Time: return Item(row.back());
    case EditorField::WeekDay: return Item(WeekDayBox);
    // For a yearly task MonthDay means the year's day box; for any other kind it means the month's
    // day box.
    case EditorField::MonthDay: return Item(kind == ScheduleKind::Yearly ? YearDayBox : MonthDayBox);
    case EditorField::Month: return Item(YearMonthBox);
    case EditorField::BootHours: return Item(BootHoursEdit);
    case EditorField::BootMinutes: return Item(BootMinutesEdit);
    case EditorField::IntervalMinutes: return Item(IntervalMinutesEdit);
    // WakeDay has no control of its own, so it points at the argument box.
    case EditorField::WakeDay:
    case EditorField::Argument: return Item(ArgumentBox);
    case EditorField::WakeTime: return Item(WakeTimePicker);
    case EditorField::BackupTarget: return Item(BackupTargetBox);
  }
  // Reached only by a value outside the listed enumerators; the OK button is used then.
  return Item(OkButton);
}

// If no type is selected, nothing changes.
void TaskEditor::OnTaskTypeChanged() {
  if (const auto index = TypeIndex()) PresentType(*index, true);
}

// Types that have a folder prompt browse for a folder; all others browse for a file, and with no
// type picked, index 0's presentation decides. A cancelled file choice leaves the box as it was,
// while the folder result is written exactly as returned.
void TaskEditor::OnBrowseArgument() {
  const TaskTypePresentation p = PresentTaskType(TypeIndex().value_or(0), context_.osMajorVersion);
  if (!p.browseFolderPrompt.empty()) {
    SetWindowTextW(Item(ArgumentBox), ChooseFolder(hwnd_, Widen(p.browseFolderPrompt)).c_str());
  } else if (const auto file = ChooseFileToOpen(hwnd_, {})) {
    SetWindowTextW(Item(ArgumentBox), file->c_str());
  }
}

// The box gets whatever BackupTargetFor makes of the type, the chosen folder and the current
// argument.
void TaskEditor::OnBrowseTarget() {
  const std::string chosen = Narrow(ChooseFolder(hwnd_, Widen(kBackupTargetPrompt)));
  SetControlText(Item(BackupTargetBox), BackupTargetFor(TypeIndex().value_or(0), chosen, ControlText(Item(ArgumentBox))));
}

// The steps run strictly in order. A refusal points at its field and stops. Each warning focuses
// its field and asks, and any answer other than 是 stops with nothing written. Only after that is
// the task composed and written.
void TaskEditor::OnOk() {
  TaskEditorFields fields = ReadFields();
  WindowsBackupFileSystem files;
  const EditorCheck check = CheckEditorFields(fields, ReadClock(), files);
  // A missing kind counts as Idle only for choosing which control a message points at.
  const ScheduleKind kind = fields.kind.value_or(ScheduleKind::Idle);
  if (check.refusal) {
    ShowFieldMessage(FieldControl(check.refusal->field, kind), check.refusal->text);
    return;
  }
  for (const FieldMessage& warning : check.warnings) {
    // The box gives the focus back to the field it asks about; "否" leaves the user there.
    SetFocus(FieldControl(warning.field, kind));
    // MB_DEFBUTTON2 makes 否 the default button, so pressing Enter doesn't accept the warning.
    if (ShowMessage(hwnd_, warning.text, L"提示", MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES) return;
  }
  const ComposedTask task = ComposeEditorTask(fields, dateFormat_);
  // Empty after-boot boxes were written as "0"; the boxes say so.
  SetControlText(Item(BootHoursEdit), fields.bootHours);
  SetControlText(Item(BootMinutesEdit), fields.bootMinutes);

  // A null edited_ means a new task is written into a slot. An empty result means the edited task
  // is no longer in the store.
  const std::optional<int> slot =
      WriteEditorTask(context_.store, edited_ ? &*edited_ : nullptr, task);
  if (!slot) {
    ShowMessage(hwnd_, kEditedTaskGone, L"提示", MB_OK | MB_ICONWARNING);
    Close();
    return;
  }
  // The host gets the row as written, with the fourth value read back from the store instead of
  // composed here.
  host_.TaskWritten(
      {*slot, task.scheduleText, task.taskTypeName, fields.argument, context_.store.ReadTaskValue('D', *slot)});
  // The editor closes only after the host has the row.
  Close();
}

// Shows the message kept in loadProblems_ while the task was loading.
void TaskEditor::ShowLoadProblems() { ShowMessage(hwnd_, loadProblems_, L"提示", MB_OK | MB_ICONWARNING); }

}  // namespace zorvik
