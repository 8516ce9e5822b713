/*
 * Runs the settings dialog: a sortable list of the stored tasks, the program options, and import
 * and export of settings files. ShowStore loads the store's tasks into `list_`, and every
 * list-view row is drawn from `list_` in the same order, so a row index maps to a task's slot
 * through `list_`. Tasks are edited in separate TaskEditor windows that report back through
 * TaskWritten. A task's enable flag is changed in place by a drop-down moved over its cell, with
 * `enableBoxSlot_` naming the task it edits. The constructor pauses the host's scan and Close
 * resumes it, and closing only hides the window; SettingsOpener keeps one dialog and makes a new
 * one after it is closed.
 */
#include "settings_dialog.h"

#include <commctrl.h>

#include <array>
#include <exception>
#include <functional>

#include "error.h"
#include "error_box.h"
#include "file_dialogs.h"
#include "late_libraries.h"
#include "files.h"
#include "grammar.h"
#include "layout.h"
#include "module_path.h"
#include "settings_transfer.h"
#include "text.h"

namespace zorvik {

namespace {

// Box style for a failed import or export.
constexpr UINT kFailed = MB_OK | MB_ICONERROR;

// A column's header text and its width before scaling; Build scales the width with layout_.Scaled.
struct Column {
  const wchar_t* header;
  int width;
};
// 时间 holds a one-off task's date and time whole ("一次2024/12/31日23时59分");
// the run columns a date and time ("2024/12/31 23:59") and a failure with
// a short reason ("失败：找不到文件").
constexpr std::array<Column, 8> kColumns = {{{L"序号", 40},
                                            {L"时间", 180},
                                            {L"任务", 90},
                                            {L"任务属性", 120},
                                            {L"是否启用", 70},
                                            {L"下次运行", 120},
                                            {L"上次运行", 120},
                                            {L"上次结果", 120}}};
// The borders and scroll bar (22) plus the column widths (860) give 882. With 525, this makes
// kRightShift 357.
constexpr int kListWidth = [] {
  // The borders and a vertical scroll bar: a long list scrolls only up and down.
  int width = 5 + 17;
  for (const Column& column : kColumns) width += column.width;
  return width;
}();
// The buttons at the right-hand edge stay there as the list widens the dialog.
constexpr int kRightShift = kListWidth - 525;

// The minutes box takes digits, "." and backspace as they are typed.
LRESULT CALLBACK MinutesFilter(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
  // Swallowing WM_CHAR by returning 0 keeps any other typed character out of the box. The value 8
  // is backspace.
  if (message == WM_CHAR) {
    const auto c = static_cast<wchar_t>(wParam);
    if (!((c >= L'0' && c <= L'9') || c == L'.' || c == 8)) return 0;
  }
  return late::DefSubclassProc(edit, message, wParam, lParam);
}

// Enter on a selected row opens it, rather than pressing the default button.
LRESULT CALLBACK ListKeys(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
  // The list's own answer is taken first. DLGC_WANTMESSAGE is added only for Enter while a row is
  // selected, so the list then raises LVN_ITEMACTIVATE. With no row selected, Enter goes to the
  // default button (Cancel).
  LRESULT result = late::DefSubclassProc(list, message, wParam, lParam);
  if (message == WM_GETDLGCODE && lParam) {
    const MSG& key = *reinterpret_cast<const MSG*>(lParam);
    if (key.message == WM_KEYDOWN && key.wParam == VK_RETURN &&
        SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED) >= 0)
      result |= DLGC_WANTMESSAGE;
  }
  return result;
}

}  // namespace

// The scan stays paused until Close. The autostart box is read from the autostart setting, not
// from the store.
SettingsDialog::SettingsDialog(HINSTANCE instance, const SettingsContext& context, SortDirection& sortDirection)
    : Form(instance), context_(context), sortDirection_(sortDirection) {
  context_.host.PauseScan();
  CreateForm(kClassName, nullptr, L"设置", kListWidth + 16, 524);
  ShowStore();
  SetChecked(Item(AutostartBox), context_.autostart.IsOn());
  ShowWindow(hwnd_, SW_SHOW);
  SetForegroundWindow(hwnd_);
}

// The editors' windows are owned by this one: they go first, with it bound
// no longer.
SettingsDialog::~SettingsDialog() { Destroy(); }

void SettingsDialog::Build() {
  // Rows are never edited in place: a row's number is the only link to its task.
  HWND list = AddControl(WC_LISTVIEWW, L"",
                         WS_TABSTOP | WS_BORDER | WS_CLIPSIBLINGS | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                         TaskListView, 8, 8, kListWidth, 258);
  // Full-row select lets a click anywhere on a row select it, which OnListClick relies on.
  ListView_SetExtendedListViewStyle(list, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  late::SetWindowSubclass(list, ListKeys, 0, 0);
  for (std::size_t i = 0; i < kColumns.size(); ++i) {
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.pszText = const_cast<wchar_t*>(kColumns[i].header);
    column.cx = layout_.Scaled(kColumns[i].width);
    column.iSubItem = static_cast<int>(i);
    SendMessageW(list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
  }
  // Stays hidden until OnListClick moves it over a row's 是否启用 cell. The 120 height sets the
  // drop-down list's height.
  HWND enableBox = AddControl(WC_COMBOBOXW, L"", CBS_DROPDOWNLIST | WS_VSCROLL, EnableBox, 0, 0, 70, 120);
  for (const wchar_t* flag : {L"启用", L"禁用"}) SendMessageW(enableBox, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(flag));
  ShowWindow(enableBox, SW_HIDE);

  const DWORD button = WS_TABSTOP | BS_PUSHBUTTON;
  AddControl(WC_BUTTONW, L"添加(&A)", button, AddButton, 8, 274, 80, 26);
  AddControl(WC_BUTTONW, L"修改(&M)", button, ModifyButton, 96, 274, 80, 26);
  AddControl(WC_BUTTONW, L"删除(&D)", button, DeleteButton, 184, 274, 80, 26);
  AddControl(WC_BUTTONW, L"运行记录...", button, HistoryButton, 272, 274, 85, 26);
  // Shifted by kRightShift. For example, the export button's right edge is 453 + 357 + 80 = 890,
  // the list's right edge at 8 + 882.
  AddControl(WC_BUTTONW, L"导入(&I)", button, ImportButton, 365 + kRightShift, 274, 80, 26);
  AddControl(WC_BUTTONW, L"导出(&O)", button, ExportButton, 453 + kRightShift, 274, 80, 26);

  const DWORD check = WS_TABSTOP | BS_AUTOCHECKBOX;
  const auto label = [&](const wchar_t* text, int x, int y, int width) {
    AddControl(WC_STATICW, text, SS_LEFT, -1, x, y + 3, width, 16);
  };
  AddControl(WC_BUTTONW, L"开机启动Zorvik(&S)", check, AutostartBox, 16, 316, 196, 20);
  AddControl(WC_BUTTONW, L"待机前关闭所有程序(&P)", check, CloseProgramsBox, 220, 316, 180, 20);
  SetHint(Item(CloseProgramsBox), "待机休眠前关闭应用程序");
  AddControl(WC_BUTTONW, L"显示开机时间(&T)", check, BootTimeBox, 16, 342, 196, 20);
  AddControl(WC_BUTTONW, L"热键加Ctrl(&R)", check, CtrlHotkeysBox, 220, 342, 180, 20);
  SetHint(Item(CtrlHotkeysBox), "是否在热键F9、F10、F11前加Ctrl键，使用该键防止软件热键冲突。");
  AddControl(WC_BUTTONW, L"补运行错过的任务(&U)", check, CatchUpMissedBox, 16, 368, 196, 20);
  SetHint(Item(CatchUpMissedBox), "关机、待机或休眠时错过的提醒、打开文件和文件夹、备份与清理任务，在开机或唤醒两分钟后补运行一次。");
  label(L"关机重启前提醒:", 220, 367, 100);
  // ES_NUMBER admits digits only; the value is still checked by WarnAheadMinutesProblem on OK.
  AddControl(WC_EDITW, L"", WS_TABSTOP | WS_BORDER | ES_NUMBER, WarnAheadMinutesEdit, 322, 367, 36, 21);
  SetHint(Item(WarnAheadMinutesEdit), "关机或重启的任务在倒计时开始前几分钟于托盘提醒，0为不提醒。");
  label(L"分钟", 364, 367, 36);

  label(L"关机前等待:", 16, 400, 80);
  HWND minutes = AddControl(WC_EDITW, L"", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, CountdownMinutesEdit, 100, 400, 60, 21);
  late::SetWindowSubclass(minutes, MinutesFilter, 0, 0);
  label(L"分钟", 166, 400, 40);
  label(L"关机前声音:", 16, 432, 80);
  AddControl(WC_EDITW, L"", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, SoundPathEdit, 100, 432, 340, 21);
  AddControl(WC_BUTTONW, L"浏览", button, BrowseSoundButton, 448, 430, 85, 25);
  SetHint(Item(BrowseSoundButton), "设置关机前声音提示的音频文件，仅支持wav文件。");
  // In one column on the right, each on the line of its option; the
  // sound's, whose line is full, just below it.
  const std::pair<Control, int> notes[] = {
      {CloseProgramsPolicyNote, 316}, {CtrlHotkeysPolicyNote, 342}, {CountdownPolicyNote, 400}, {SoundPolicyNote, 456}};
  // Each note is hidden here. ShowPolicy shows it only while the policy sets that option.
  for (const auto& [id, y] : notes)
    ShowWindow(AddControl(WC_STATICW, L"由管理员策略管理", SS_LEFT | SS_NOPREFIX, id, 408, y + 3, 125, 16), SW_HIDE);

  AddControl(WC_BUTTONW, L"确定(&O)", button, OkButton, 356 + kRightShift, 484, 85, 28);
  SetHint(Item(OkButton), "仅对本机设置");
  // Enter with no other button focused cancels: options are saved only on purpose.
  AddControl(WC_BUTTONW, L"取消(&C)", WS_TABSTOP | BS_DEFPUSHBUTTON, CancelButton, 448 + kRightShift, 484, 85, 28);
  SetHint(Item(CancelButton), "取消本次操作");
  // Makes Cancel the dialog's default ID as well as its default style, so Enter from a non-button
  // control presses it.
  SendMessageW(hwnd_, DM_SETDEFID, CancelButton, 0);
}

// Esc arrives as IDCANCEL. Like Cancel and the close box, it hides the dialog without saving.
bool SettingsDialog::OnCommand(int id, int notification) {
  switch (id) {
    case OkButton: OnOk(); return true;
    case CancelButton:
    case IDCANCEL: Close(); return true;
    case BrowseSoundButton: OnBrowseSound(); return true;
    case AddButton: OnAdd(); return true;
    case ModifyButton: OnModify(); return true;
    case DeleteButton: OnDelete(); return true;
    case ImportButton: OnImport(); return true;
    case ExportButton: OnExport(); return true;
    case HistoryButton: context_.host.OpenHistory(); return true;
    // CBN_CLOSEUP hides the box but keeps `enableBoxSlot_`, so a selection change reported around
    // the close still reaches its task.
    case EnableBox:
      if (notification == CBN_SELCHANGE) OnEnableBoxChanged();
      if (notification == CBN_CLOSEUP) CloseEnableBox();
      return true;
    default: return false;
  }
}

// Always returns false, so the list view's default handling of each notification continues.
bool SettingsDialog::OnNotify(const NMHDR& header) {
  if (header.idFrom != TaskListView) return false;
  switch (header.code) {
    case NM_CLICK: OnListClick(); break;
    // A double-click or Enter on a row.
    case LVN_ITEMACTIVATE: OnModify(); break;
    case LVN_KEYDOWN:
      if (reinterpret_cast<const NMLVKEYDOWN&>(header).wVKey == VK_DELETE) OnDelete();
      break;
    case LVN_ITEMCHANGED:
      // Only a change of the selected state refreshes the buttons; focus and other state changes
      // do not.
      if (const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
          (change.uChanged & LVIF_STATE) && ((change.uOldState ^ change.uNewState) & LVIS_SELECTED))
        ShowRowButtons();
      break;
    case LVN_COLUMNCLICK: OnColumnClick(reinterpret_cast<const NMLISTVIEW&>(header).iSubItem); break;
    // The box stays on its cell, so it goes away when the rows move under it.
    case LVN_BEGINSCROLL: HideEnableBox(); break;
    default: break;
  }
  return false;
}

// Custom drawing of the task list. The pre-paint stage asks for per-item notices, and each item
// whose task ShownGreyed reports is drawn in the system's grey text colour. The index check skips
// items `list_` has no row for.
std::optional<LRESULT> SettingsDialog::OnMessage(UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_NOTIFY) return std::nullopt;
  auto& draw = *reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
  if (draw.nmcd.hdr.hwndFrom != Item(TaskListView) || draw.nmcd.hdr.code != NM_CUSTOMDRAW) return std::nullopt;
  if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
  if (draw.nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
    const std::size_t index = draw.nmcd.dwItemSpec;
    if (index < list_.rows().size() && ShownGreyed(list_.rows()[index])) draw.clrText = GetSysColor(COLOR_GRAYTEXT);
  }
  return CDRF_DODEFAULT;
}

bool SettingsDialog::OnClose() {
  Close();
  return true;
}

// The box sat on a cell the new layout has moved.
void SettingsDialog::OnDpiChanged() { HideEnableBox(); }

// Rebuilds every row from `list_` with redraw off, then repaints once. The row to select is found
// by slot, not by position, because sorting or a new task can move it. With no slot, nothing is
// selected and Modify and Delete grey.
void SettingsDialog::ShowRows(std::optional<int> selectSlot) {
  HWND list = Item(TaskListView);
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  int index = 0;
  for (const TaskRecord& row : list_.rows()) {
    const TaskRuns& runs = list_.runs(static_cast<std::size_t>(index));
    const std::array<std::wstring, kColumns.size()> texts = {
        Widen(IntToStr(row.slot)), Widen(row.scheduleText), Widen(row.taskTypeName), Widen(row.taskArgument),
        Widen(row.enableFlag),     Widen(runs.nextRun),     Widen(runs.lastRun),     Widen(runs.lastResult)};
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = index;
    item.pszText = const_cast<wchar_t*>(texts[0].c_str());
    // iItem equals the running index, so rows are appended in `list_`'s order; columns 1 to 7 are
    // then filled as subitems.
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    for (int column = 1; column < static_cast<int>(texts.size()); ++column) {
      item.iSubItem = column;
      item.pszText = const_cast<wchar_t*>(texts[static_cast<std::size_t>(column)].c_str());
      SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    }
    if (selectSlot == row.slot) {
      ListView_SetItemState(list, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    ++index;
  }
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  ShowSortArrow();
  ShowRowButtons();
}

// Recomputes next run, last run and last result for every row from the clock now, the user's date
// format and the newest history.
void SettingsDialog::RefreshRuns() {
  list_.RefreshRuns(context_.clock.Now(), context_.clock.DateFormat(), context_.history.Newest());
}

// Each header's format is read first so its other bits survive. Both arrows are cleared, then one
// is set on the sorted column only.
void SettingsDialog::ShowSortArrow() {
  HWND header = ListView_GetHeader(Item(TaskListView));
  const std::optional<SortOrder>& order = list_.sortOrder();
  for (int column = 0; column < static_cast<int>(kColumns.size()); ++column) {
    HDITEMW item{};
    item.mask = HDI_FORMAT;
    SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item));
    item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
    if (order && static_cast<int>(order->column) == column) item.fmt |= order->ascending ? HDF_SORTUP : HDF_SORTDOWN;
    SendMessageW(header, HDM_SETITEMW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item));
  }
}

// Add, Modify and Delete follow the policy's task-list lock and the selection. Import follows its
// own policy check.
void SettingsDialog::ShowRowButtons() {
  const bool unlocked = !TaskListLocked();
  const bool selected = SelectedSlot().has_value();
  Enable(AddButton, unlocked);
  Enable(ModifyButton, unlocked && selected);
  Enable(DeleteButton, unlocked && selected);
  Enable(ImportButton, ImportAllowed(context_.store.settings().policy));
}

bool SettingsDialog::TaskListLocked() const { return context_.store.settings().policy.lockTaskList; }

// WM_NEXTDLGCTL with TRUE moves focus to the given handle, the task list, before the control is
// greyed.
void SettingsDialog::Enable(int id, bool enabled) {
  HWND control = Item(id);
  // A greyed control cannot keep the keyboard.
  if (!enabled && GetFocus() == control) {
    SendMessageW(hwnd_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(TaskListView)), TRUE);
  }
  EnableWindow(control, enabled);
}

// Passes false so that only options whose lock changed have their values redrawn, and unsaved
// edits in the others survive.
void SettingsDialog::PolicyChanged() {
  ShowPolicy(false);
  ShowRowButtons();
  if (TaskListLocked()) HideEnableBox();
}

// Whether an option was locked is read from its first control's enabled state, which only this
// code changes. For example, when the policy starts setting the countdown, wasLocked is false and
// locked is true: the box shows the policy's value and greys. When the policy drops it, the value
// in force is shown again.
void SettingsDialog::ShowPolicy(bool allValues) {
  const Settings& s = context_.store.settings();
  const Policy& policy = s.policy;
  struct Option {
    bool locked;
    Control note;
    std::vector<int> controls;
    std::function<void()> showValue;
  };
  const Option options[] = {
      {policy.countdownSeconds.has_value(), CountdownPolicyNote, {CountdownMinutesEdit},
       [&] { SetControlText(Item(CountdownMinutesEdit), CountdownMinutesText(s.countdownSecondsInForce())); }},
      {policy.warningSoundPath.has_value(), SoundPolicyNote, {SoundPathEdit, BrowseSoundButton},
       [&] { SetControlText(Item(SoundPathEdit), s.warningSoundInForce()); }},
      {policy.closeProgramsBeforeStandby.has_value(), CloseProgramsPolicyNote, {CloseProgramsBox},
       [&] {
         // The policy's value while it sets one, otherwise the user's stored setting.
         SetChecked(Item(CloseProgramsBox), policy.closeProgramsBeforeStandby.value_or(s.closeProgramsBeforeStandby != 0));
       }},
      {policy.ctrlOnHotkeys.has_value(), CtrlHotkeysPolicyNote, {CtrlHotkeysBox},
       [&] { SetChecked(Item(CtrlHotkeysBox), policy.ctrlOnHotkeys.value_or(s.ctrlOnHotkeys != 0)); }},
  };
  for (const Option& option : options) {
    // Only the policy greys these controls.
    const bool wasLocked = !IsWindowEnabled(Item(option.controls.front()));
    if (allValues || option.locked != wasLocked) option.showValue();
    for (const int id : option.controls) Enable(id, !option.locked);
    ShowWindow(Item(option.note), option.locked ? SW_SHOWNA : SW_HIDE);
  }
}

void SettingsDialog::ShowOptions() {
  ShowPolicy(true);
  bool showBootTime = false;
  try {
    // An Error from the store leaves the box unchecked.
    showBootTime = context_.store.ReadShowBootTime() != 0;
  } catch (const Error&) {
    // Not there (yet): the option is off, as its default says.
  }
  SetChecked(Item(BootTimeBox), showBootTime);
  const Settings& settings = context_.store.settings();
  SetChecked(Item(CatchUpMissedBox), settings.catchUpMissedRuns);
  SetControlText(Item(WarnAheadMinutesEdit), std::to_string(settings.warnAheadMinutes));
}

// Maps the list view's selected index to that row's slot. No selection (-1) or an index past
// `list_` gives nullopt.
std::optional<int> SettingsDialog::SelectedSlot() const {
  const LRESULT index = SendMessageW(Item(TaskListView), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
  if (index < 0 || static_cast<std::size_t>(index) >= list_.rows().size()) return std::nullopt;
  return list_.rows()[static_cast<std::size_t>(index)].slot;
}

// Hides the box but keeps its slot. Focus goes back to the list first, so it is not left on a
// hidden control.
void SettingsDialog::CloseEnableBox() {
  if (GetFocus() == Item(EnableBox)) SetFocus(Item(TaskListView));
  ShowWindow(Item(EnableBox), SW_HIDE);
}

// Hides the box and forgets its slot, so a later selection change writes to no task.
void SettingsDialog::HideEnableBox() {
  CloseEnableBox();
  enableBoxSlot_.reset();
}

std::vector<TaskEditor*> SettingsDialog::OpenEditors() const {
  std::vector<TaskEditor*> open;
  for (const auto& editor : editors_) {
    if (editor->IsOpen()) open.push_back(editor.get());
  }
  return open;
}

// Each call opens one more editor window owned by this dialog, so several can be open at once. A
// locked task list opens none.
void SettingsDialog::OpenEditor(std::optional<int> slot) {
  if (TaskListLocked()) return;
  // Editors closed since the last time are done with; none of them is on the stack here.
  std::erase_if(editors_, [](const auto& editor) { return !editor->IsOpen(); });
  editors_.push_back(std::make_unique<TaskEditor>(
      instance_, hwnd_, TaskEditorContext{context_.store, context_.osMajorVersion}, *this,
      slot));
}

// Called when an editor writes a task. The selected slot is kept across the rebuild, and the
// written row is scrolled into view. This assumes `list_` now holds that slot.
void SettingsDialog::TaskWritten(const TaskRecord& row) {
  HideEnableBox();
  const auto selected = SelectedSlot();
  list_.TaskWritten(row);
  RefreshRuns();
  ShowRows(selected);
  ListView_EnsureVisible(Item(TaskListView), static_cast<int>(*list_.RowOf(row.slot)), FALSE);
}

// A second call does nothing. Editors close before the window hides, and the scan paused by the
// constructor resumes. The window is destroyed only by the destructor.
void SettingsDialog::Close() {
  if (!open_) return;
  open_ = false;
  // An editor's row belongs in this list; with the list gone it writes nothing.
  for (const auto& editor : editors_) editor->Close();
  ShowWindow(hwnd_, SW_HIDE);
  context_.host.ResumeScan();
}

// Checks stop at the first problem, which is shown at its field, and nothing is saved. The
// countdown is checked only when the policy does not set it; the warn-ahead minutes are always
// checked.
void SettingsDialog::OnOk() {
  // A countdown the policy sets is not the user's to get wrong.
  const auto problem = context_.store.settings().policy.countdownSeconds
                           ? std::nullopt
                           : CountdownMinutesProblem(ControlText(Item(CountdownMinutesEdit)));
  if (problem) {
    ShowFieldMessage(Item(CountdownMinutesEdit), *problem);
    return;
  }
  if (const auto warnAheadProblem = WarnAheadMinutesProblem(ControlText(Item(WarnAheadMinutesEdit)))) {
    ShowFieldMessage(Item(WarnAheadMinutesEdit), *warnAheadProblem);
    return;
  }
  SettingsInput input;
  input.showBootTime = IsChecked(Item(BootTimeBox));
  input.countdownMinutes = ControlText(Item(CountdownMinutesEdit));
  input.soundPath = ControlText(Item(SoundPathEdit));
  input.closePrograms = IsChecked(Item(CloseProgramsBox));
  input.ctrlHotkeys = IsChecked(Item(CtrlHotkeysBox));
  input.catchUpMissedRuns = IsChecked(Item(CatchUpMissedBox));
  input.warnAheadMinutes = ControlText(Item(WarnAheadMinutesEdit));
  const std::optional<std::string> notice = context_.store.SaveSettings(input);
  // The host gets the countdown in force after saving, whether it comes from the user or from the
  // policy.
  context_.host.SetCountdownMaximum(context_.store.settings().countdownSecondsInForce());
  if (notice) ShowMessage(hwnd_, *notice, L"提示", MB_OK | MB_ICONWARNING);
  if (const std::optional<std::string> autostartNotice = context_.autostart.Set(IsChecked(Item(AutostartBox))))
    ShowMessage(hwnd_, *autostartNotice, L"提示", MB_OK | MB_ICONWARNING);
  Close();
}

void SettingsDialog::OnBrowseSound() {
  const FileDialogOptions options{L"选择声音提示文件", L"wav文件(*.wav)|*.wav|任何文件(*.*)|*.*", 1,
                                  ExecutableFolder()};
  if (const auto file = ChooseFileToOpen(hwnd_, options)) SetWindowTextW(Item(SoundPathEdit), file->c_str());
}

// Modify and Delete act on the selected row; without one their buttons are
// greyed and the keys do nothing.
void SettingsDialog::OnModify() {
  const auto slot = SelectedSlot();
  if (!slot) return;
  HideEnableBox();
  OpenEditor(slot);
}

// The question defaults to No. The task leaves the store, then `list_`, then every editor, so an
// editor of that slot learns it is gone.
void SettingsDialog::OnDelete() {
  const auto slot = SelectedSlot();
  if (!slot || TaskListLocked()) return;
  const std::string question = DeleteQuestion(list_.rows()[*list_.RowOf(*slot)]);
  if (ShowMessage(hwnd_, question, L"删除任务", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) return;
  HideEnableBox();
  context_.store.DeleteTask(*slot);
  list_.TaskDeleted(*slot);
  for (const auto& editor : editors_) editor->TaskDeleted(*slot);
  RefreshRuns();
  ShowRows();
}

void SettingsDialog::OnListClick() {
  const auto slot = SelectedSlot();
  // A task's flag is part of the list the policy locks.
  if (!slot || TaskListLocked()) {
    HideEnableBox();
    return;
  }
  HWND list = Item(TaskListView), box = Item(EnableBox);
  const int index = static_cast<int>(*list_.RowOf(*slot));
  // For LVM_GETSUBITEMRECT, `top` carries the subitem index and `left` the rect kind. The result
  // is mapped to dialog coordinates for the box.
  RECT cell{LVIR_BOUNDS, static_cast<int>(TaskColumn::Enabled), 0, 0};
  SendMessageW(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&cell));
  MapWindowPoints(list, hwnd_, reinterpret_cast<POINT*>(&cell), 2);
  SetWindowPos(box, HWND_TOP, cell.left, cell.top, cell.right - cell.left, layout_.Scaled(120), 0);
  // The box shows the stored flag, with 启用 at index 0 and 禁用 at index 1. Any other value leaves
  // the box's previous selection.
  const std::string flag = context_.store.ReadTaskValue('D', *slot);
  if (flag == kEnabledFlag) SendMessageW(box, CB_SETCURSEL, 0, 0);
  if (flag == kDisabledFlag) SendMessageW(box, CB_SETCURSEL, 1, 0);
  enableBoxSlot_ = slot;
  ShowWindow(box, SW_SHOW);
}

// Writes the flag to the store and `list_`, then updates only the two affected cells instead of
// rebuilding. This keeps the box and the selection in place.
void SettingsDialog::OnEnableBoxChanged() {
  if (!enableBoxSlot_) return;
  const std::string flag = ControlText(Item(EnableBox));
  context_.store.SetTaskEnabled(*enableBoxSlot_, flag);
  list_.SetEnableFlag(*enableBoxSlot_, flag);
  RefreshRuns();
  const auto index = static_cast<int>(*list_.RowOf(*enableBoxSlot_));
  HWND list = Item(TaskListView);
  // The flag decides the next run too.
  const std::pair<TaskColumn, std::wstring> cells[] = {
      {TaskColumn::Enabled, Widen(flag)},
      {TaskColumn::NextRun, Widen(list_.runs(static_cast<std::size_t>(index)).nextRun)}};
  for (const auto& [column, text] : cells) {
    LVITEMW item{};
    item.iSubItem = static_cast<int>(column);
    item.pszText = const_cast<wchar_t*>(text.c_str());
    SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  }
  ListView_RedrawItems(list, index, index);  // greyed or not
  // Picked with the keyboard on the closed box: the choice is made.
  if (!SendMessageW(Item(EnableBox), CB_GETDROPPEDSTATE, 0, 0)) HideEnableBox();
}

// `sortDirection_` belongs to the opener, so the direction carries over to a newly made dialog.
// Text comparisons go through EncodeGbk.
void SettingsDialog::OnColumnClick(int column) {
  HideEnableBox();
  const auto selected = SelectedSlot();
  list_.SortBy(static_cast<TaskColumn>(column), sortDirection_.NextAscending(), EncodeGbk);
  ShowRows(selected);
}

// The file is read before the question, so a bad file fails without asking. Yes resets, No
// appends, and Cancel or closing the box imports nothing.
void SettingsDialog::OnImport() {
  if (!ImportAllowed(context_.store.settings().policy)) return;
  // Any file, so that a file saved under another name shows too.
  const FileDialogOptions options{L"导入Zorvik设置", L"文本文件(*.txt)|*.txt|任何文件(*.*)|*.*", 2, {}};
  const auto path = ChooseFileToOpen(hwnd_, options);
  if (!path) return;
  SettingsFileData data;
  try {
    data = ReadSettingsFile(*path);
  } catch (const Error& error) {
    ShowMessage(hwnd_, error.what(), L"失败", kFailed);
    return;
  }
  const int answer = MessageBoxW(hwnd_, L"选择<是>则重置，选择<否>则追加所有任务设置，取消导入则按<取消>按钮。",
                                 L"是否重置Zorvik的所有设置？", MB_YESNOCANCEL);
  if (answer != IDYES && answer != IDNO) return;
  const ImportMode mode = answer == IDYES ? ImportMode::Reset : ImportMode::Append;
  std::optional<std::string> notice;
  try {
    notice = ImportSettingsFile(context_.store, data, mode);
  } catch (const Error& error) {
    ShowMessage(hwnd_, error.what(), L"失败", kFailed);
    return;
  }
  context_.host.SetCountdownMaximum(context_.store.settings().countdownSecondsInForce());
  ShowImported(mode);
  if (notice) ShowMessage(hwnd_, *notice, L"提示", MB_OK | MB_ICONWARNING);
}

// After a reset, open editors are told that every task was replaced.
void SettingsDialog::ShowImported(ImportMode mode) {
  if (mode == ImportMode::Reset) {
    for (const auto& editor : editors_) editor->AllTasksReplaced();
  }
  HideEnableBox();
  // The boxes show what was imported, so that OK cannot write the old options back.
  ShowStore();
}

// If reading throws, the error is shown and `list_` keeps its previous rows (none on first open).
// The rows and options are still drawn.
void SettingsDialog::ShowStore() {
  try {
    list_ = TaskList(context_.store.ReadAllTasks());
    RefreshRuns();
  } catch (const std::exception& error) {
    ShowErrorBox(hwnd_, error);
  }
  ShowRows();
  ShowOptions();
}

void SettingsDialog::OnExport() {
  auto path = ChooseFileToSave(hwnd_, {L"导出Zorvik设置", L"文本文件(*.txt)|*.txt", 1, {}});
  if (!path) return;
  *path += Widen(ExportExtensionToAdd(Narrow(*path)));
  try {
    ExportSettingsFile(context_.store, *path);
  } catch (const Error& error) {
    ShowMessage(hwnd_, error.what(), L"失败", kFailed);
  }
}

// One dialog at a time: an open one is brought forward. A closed one is destroyed, with its
// editors, before the new one is made.
void SettingsOpener::Open() {
  if (dialog_ && dialog_->IsOpen()) {
    dialog_->BringForward();
    return;
  }
  dialog_.reset();
  dialog_ = std::make_unique<SettingsDialog>(instance_, context_, sortDirection_);
}

}  // namespace zorvik
