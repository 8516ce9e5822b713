#include "main_window.h"

#include <commctrl.h>

#include <cwchar>
#include <stdexcept>
#include <utility>

#include "about_box.h"
#include "desktop_shell.h"
#include "error_box.h"
#include "late_libraries.h"
#include "module_path.h"
#include "reminder_window.h"
#include "resource.h"
#include "security.h"
#include "start_up.h"
#include "system_info.h"
#include "text.h"
#include "tray_menu.h"

namespace zorvik {
namespace {

constexpr UINT kShowNotices = WM_APP + 1;
constexpr UINT kShowErrors = WM_APP + 2;
constexpr wchar_t kUpdatePage[] = L"https://www.example.com/zorvik/update";
constexpr wchar_t kHomePage[] = L"https://www.example.com/zorvik/";

constexpr const wchar_t* kHotkeyAtomNames[] = {L"MyHotkeyF7", L"MyHotkeyF8", L"MyHotkeyF9", L"MyHotkeyF10",
                                               L"MyHotkeyF11"};
constexpr UINT kHotkeyKeys[] = {VK_F7, VK_F8, VK_F9, VK_F10, VK_F11};
constexpr const char* kHotkeyKeyNames[] = {"F7", "F8", "F9", "F10", "F11"};
constexpr Hotkey kHotkeys[] = {Hotkey::F7, Hotkey::F8, Hotkey::F9, Hotkey::F10, Hotkey::F11};

// "a、b、c", as a notice lists names.
std::string JoinedNames(const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& name : names) joined += (joined.empty() ? "" : "、") + name;
  return joined;
}

UINT_PTR TimerIdentifier(TimerId timer) { return static_cast<UINT_PTR>(timer) + 1; }

HICON LoadTrayIcon(HINSTANCE instance, int id) {
  return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(id), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                       GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
}

// Whether WM_SETTINGCHANGE tells of a change to `area`: "ImmersiveColorSet"
// for a new theme of the taskbar (and the apps), "Policy" once Group Policy
// has been applied anew.
bool SettingChanged(LPARAM settingName, const wchar_t* area) {
  return settingName && lstrcmpiW(reinterpret_cast<const wchar_t*>(settingName), area) == 0;
}

// The signed-in user's name, which the log-off item of the tray menu shows.
std::string UserName() {
  wchar_t name[256] = {};
  DWORD size = static_cast<DWORD>(std::size(name));
  return GetUserNameW(name, &size) ? Narrow(name) : std::string();
}

}  // namespace

MainWindow::MainWindow(HINSTANCE instance, ProgramParts parts) : instance_(instance), parts_(std::move(parts)) {}

void MainWindow::Create() {
  // The countdown's frame: fixed size, a close box only, above other windows.
  CreatePlain(instance_, kClassName, WS_EX_TOPMOST | WS_EX_CONTROLPARENT, L"正在关闭 Windows...",
              WS_POPUP | WS_CAPTION | WS_SYSMENU, nullptr);
}

std::optional<LRESULT> MainWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      if (!scheduler_) return 0;
      if (wParam == TimerIdentifier(TimerId::Scan)) scheduler_->OnScanTimer();
      if (wParam == TimerIdentifier(TimerId::Countdown)) {
        scheduler_->OnCountdownTimer();
        RaiseCountdown();
      }
      if (wParam == TimerIdentifier(TimerId::CountdownDelay)) scheduler_->OnCountdownDelayTimer();
      if (wParam == TimerIdentifier(TimerId::CatchUp)) scheduler_->OnCatchUpTimer();
      return 0;
    case WM_POWERBROADCAST:
      if (!scheduler_) return std::nullopt;
      if (wParam == PBT_APMSUSPEND) scheduler_->OnSuspend();
      if (wParam == PBT_APMRESUMEAUTOMATIC || wParam == PBT_APMRESUMESUSPEND) scheduler_->OnResume();
      return TRUE;
    case WM_ENDSESSION:
      if (wParam && scheduler_) scheduler_->KeepLastSeen();
      return 0;
    case WM_ACTIVATE:
      // However the user comes back to the countdown, Esc, Enter and the
      // space bar cancel at once.
      if (LOWORD(wParam) == WA_INACTIVE || !IsWindowVisible(hwnd_) || !cancelButton_) return std::nullopt;
      FocusCancel();
      return 0;
    case WM_SYSCOMMAND:
      // The close box would end the countdown just as a cancel does.
      if ((wParam & 0xFFF0) == SC_CLOSE && scheduler_ && scheduler_->counting() && !scheduler_->cancelAllowed())
        return 0;
      return std::nullopt;
    case kTrayCallbackMessage:
      OnTrayIcon(lParam);
      return 0;
    case WM_HOTKEY:
      if (OnHotkey(wParam)) return 1;
      return std::nullopt;
    case DM_GETDEFID:
      // Enter presses the cancel button, as Esc does.
      return MAKELRESULT(IDC_CANCEL_COUNTDOWN, DC_HASDEFID);
    case WM_SETTINGCHANGE:
      if (SettingChanged(lParam, L"ImmersiveColorSet")) {
        LoadTrayIcons();
        UpdateTrayIcon(trayLook_);
      }
      if (SettingChanged(lParam, L"Policy")) OnPolicyChanged();
      return std::nullopt;
    case kShowNotices:
      ShowNotices();
      return 0;
    case kShowErrors:
      ShowQueuedErrors();
      return 0;
    case WM_COPYDATA: {
      // Not let through from lower integrity levels as TaskbarCreated is: the
      // program runs elevated, and an import would let any program have its
      // tasks run with the rights of an administrator. A second start asks
      // for elevation itself.
      const auto& data = *reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      if (data.dwData != kCommandDataTag) return std::nullopt;
      const ParsedArguments received = ReceivedArguments(data);
      return AnswerFor(received.command ? RunCommand(*received.command) : ExitCode::BadArguments);
    }
    default:
      break;
  }
  if (message == taskbarCreatedMessage_ && taskbarCreatedMessage_ != 0) {
    AddTrayIcon();
    return 0;
  }
  return std::nullopt;
}

bool MainWindow::OnClose() {
  Shell_NotifyIconW(NIM_DELETE, &trayIconData_);
  settingsOpener_.reset();
  if (scheduler_) scheduler_->KeepLastSeen();
  scheduler_.reset();
  store_.reset();
  storeKey_.reset();
  DestroyWindow(hwnd_);
  return true;
}

void MainWindow::OnDestroy() {
  for (ATOM atom : hotkeyAtoms_) UnregisterHotKey(hwnd_, atom);
  for (ATOM atom : hotkeyAtoms_) GlobalDeleteAtom(atom);
  PostQuitMessage(0);
}

void MainWindow::OnCreate() {
  // The actions come first: making them enables the shutdown privilege.
  actions_ = parts_.makeActions(instance_, hwnd_);
  if (!RunsElevated()) actions_->ShowReminder(kNotAdministratorNotice);
  SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);

  try {
    storeKey_ = OpenStore();
  } catch (const std::exception& error) {
    // Start-up goes on without the store: the icon must still be there to
    // end the program with.
    ShowErrorBox(nullptr, error);
  }
  KeyValueStore& storeKey = storeKey_ ? static_cast<KeyValueStore&>(*storeKey_) : unavailableStore_;
  store_.emplace(storeKey, settings_);
  try {
    const std::vector<std::string> reset = store_->LoadSettings();
    if (!reset.empty()) Notify("以下设置的数据类型无效，已恢复为默认值：" + JoinedNames(reset));
    if (const std::optional<std::string> notice = store_->KeepCountdownUsable()) Notify(*notice);
    if (store_->taskCountRepair()) Notify(TaskCountNotice(*store_->taskCountRepair()));
  } catch (const std::exception& error) {
    ShowErrorBox(nullptr, error);
  }
  settings_.policy = ReadPolicyInForce();
  try {
    historyKey_ = OpenHistoryKey();
  } catch (const std::exception&) {
    // Without its key the history lives in memory until the program ends.
  }
  KeyValueStore& historyKey = historyKey_ ? static_cast<KeyValueStore&>(*historyKey_) : unavailableHistory_;
  history_.emplace(historyKey);
  historyOpener_.emplace(instance_, *history_);
  scheduler_.emplace(
      SchedulerPorts{*store_, *actions_, *this, *parts_.clock, counters_, *this, sound_, *history_, historyKey});
  try {
    runKey_ = OpenRunKey();
  } catch (const std::exception& error) {
    ShowErrorBox(nullptr, error);
  }
  KeyValueStore& runKey = runKey_ ? static_cast<KeyValueStore&>(*runKey_) : unavailableRunKey_;
  autostart_.emplace(logonTasks_, runKey, Narrow(ExecutablePath()));
  try {
    autostart_->TakeOverRunValue();
  } catch (const std::exception& error) {
    ShowErrorBox(nullptr, error);
  }
  settingsOpener_.emplace(instance_, SettingsContext{*store_, *autostart_, OsMajorVersion(), *this, *parts_.clock, *history_});

  try {
    // The uptime asks the session services, a library the idle program
    // otherwise never loads: only when the notice is switched on.
    const std::int32_t showBootTime = store_->ReadShowBootTime();
    if (showBootTime != 0) {
      if (const auto notice = BootTimeNotice(ReadUptimeMs(), showBootTime)) actions_->ShowReminder(*notice);
    }
  } catch (const std::exception& error) {
    ShowErrorBox(nullptr, error);
  }

  taskbarCreatedMessage_ = RegisterWindowMessageW(L"TaskbarCreated");
  // Running elevated, the program would otherwise never hear of a restarted
  // shell, and its icon would stay away.
  AcceptFromLowerIntegrity(hwnd_, taskbarCreatedMessage_);
  LoadTrayIcons();
  trayIconData_.cbSize = sizeof trayIconData_;
  trayIconData_.hWnd = hwnd_;
  trayIconData_.uID = kTrayIconId;
  trayIconData_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  trayIconData_.uCallbackMessage = kTrayCallbackMessage;
  trayIconData_.hIcon = trayIcons_[static_cast<int>(TrayLook::Start)].get();
  wcsncpy(trayIconData_.szTip, Widen(MonitoringTip(true)).c_str(), std::size(trayIconData_.szTip) - 1);
  AddTrayIcon();

  SetProgress(0, settings_.countdownSecondsInForce());
  layout_.SizeAndCentre(401, 136);
  SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  RegisterHotkeys();
  scheduler_->Start();
}

void MainWindow::CreateCountdownControls() {
  // Made at the first countdown, not at start-up: the controls bring in the
  // common controls library, which a program that only sits in the tray
  // never needs.
  if (progressBar_) return;
  late::InitCommonControls(ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES);
  // Creation order is tab order: the cancel button comes first, postponing
  // next, and doing it at once last.
  cancelButton_ = layout_.Add(L"BUTTON", L"取消关机", WS_TABSTOP | BS_DEFPUSHBUTTON, IDC_CANCEL_COUNTDOWN,
                              {129, 94, 115, 25});
  layout_.Add(L"BUTTON", L"推迟(&P)", WS_TABSTOP | BS_PUSHBUTTON, IDC_POSTPONE, {250, 94, 62, 25});
  postponeMinutesBox_ = layout_.Add(L"COMBOBOX", nullptr, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
                                    IDC_POSTPONE_MINUTES, {316, 95, 77, 150});
  for (const int minutes : kPostponeMinutes) {
    SendMessageW(postponeMinutesBox_, CB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(Widen(PostponeChoiceText(minutes)).c_str()));
  }
  runNowButton_ = layout_.Add(L"BUTTON", L"立即关机", WS_TABSTOP | BS_PUSHBUTTON, IDC_RUN_NOW, {8, 94, 115, 25});
  // Each button shows its picture beside its caption, at the small-icon size;
  // they are wide enough for the longest captions ("取消快速关机") with it.
  layout_.SetIcon(cancelButton_, IDI_CANCEL_COUNTDOWN, 16);
  layout_.SetIcon(runNowButton_, IDI_RUN_NOW, 16);
  promptLabel_ = layout_.Add(L"STATIC", L"要想取消关机,请按下<取消关机>按钮,剩余 :", SS_LEFT | SS_NOPREFIX, 0,
                             {16, 16, 320, 13});
  remainingLabel_ = layout_.Add(L"STATIC", L"", SS_LEFT | SS_NOPREFIX, 0, {336, 16, 60, 13});
  progressBar_ = layout_.Add(PROGRESS_CLASSW, nullptr, 0, 0, {8, 56, 385, 17});
  SendMessageW(progressBar_, PBM_SETRANGE32, 0, progressMaximum_);
  SendMessageW(progressBar_, PBM_SETPOS, progressPosition_, 0);
}

void MainWindow::RegisterHotkeys() {
  // Like the user's choice, a policy on Ctrl takes effect at the next start.
  const bool ctrl = settings_.ctrlOnHotkeysInForce();
  const UINT modifiers = ctrl ? MOD_CONTROL : 0;
  for (std::size_t i = 0; i < hotkeyAtoms_.size(); ++i) {
    ATOM atom = GlobalFindAtomW(kHotkeyAtomNames[i]);
    hotkeyAtoms_[i] = atom ? atom : GlobalAddAtomW(kHotkeyAtomNames[i]);
  }
  HeldHotkeys held{};
  std::vector<std::string> unregistered;  // "F10", or "Ctrl+F10"
  for (std::size_t i = 0; i < hotkeyAtoms_.size(); ++i) {
    // A key held down powers off once, not again with every repeat. Windows
    // Vista knows no MOD_NOREPEAT and refuses it.
    held[i] = RegisterHotKey(hwnd_, hotkeyAtoms_[i], modifiers | MOD_NOREPEAT, kHotkeyKeys[i]) ||
              (GetLastError() != ERROR_HOTKEY_ALREADY_REGISTERED &&
               RegisterHotKey(hwnd_, hotkeyAtoms_[i], modifiers, kHotkeyKeys[i]));
    if (!held[i]) unregistered.push_back((modifiers ? "Ctrl+" : "") + std::string(kHotkeyKeyNames[i]));
  }
  // A key another program holds does nothing here: the user is told, and the
  // menu does not name it.
  if (!unregistered.empty()) Notify("以下热键未能注册，可能已被其他程序占用：" + JoinedNames(unregistered));
  popupMenu_ = CreateTrayMenu(HotkeyCaptionsFor(ctrl ? 1 : 0, UserName(), held));
}

void MainWindow::AddTrayIcon() {
  // After a shell restart the icon may still be known to the notification
  // area, and then an add fails: take it away and add it again.
  if (!Shell_NotifyIconW(NIM_ADD, &trayIconData_)) {
    Shell_NotifyIconW(NIM_DELETE, &trayIconData_);
    Shell_NotifyIconW(NIM_ADD, &trayIconData_);
  }
}

void MainWindow::LoadTrayIcons() {
  // At the small-icon size of the system's scale, from frames of 16 to 48
  // pixels: 100 % to 300 %.
  static constexpr int kDark[] = {IDI_TRAY_START_DARK, IDI_TRAY_ON_DARK, IDI_TRAY_OFF_DARK};
  static constexpr int kLight[] = {IDI_TRAY_START_LIGHT, IDI_TRAY_ON_LIGHT, IDI_TRAY_OFF_LIGHT};
  const int* ids = TaskbarIsLight() ? kLight : kDark;
  for (std::size_t look = 0; look < trayIcons_.size(); ++look) trayIcons_[look].reset(LoadTrayIcon(instance_, ids[look]));
}

void MainWindow::UpdateTrayIcon(TrayLook look, const wchar_t* tip) {
  trayLook_ = look;
  trayIconData_.hIcon = trayIcons_[static_cast<int>(look)].get();
  if (tip) wcsncpy(trayIconData_.szTip, tip, std::size(trayIconData_.szTip) - 1);
  Shell_NotifyIconW(NIM_MODIFY, &trayIconData_);
}

void MainWindow::SetTrayBalloon(const std::wstring& text) {
  // A copy: the record kept for later changes and re-adds must not carry
  // the balloon, or each of them would show it again.
  NOTIFYICONDATAW balloon = trayIconData_;
  balloon.uFlags = NIF_INFO;
  wcsncpy(balloon.szInfo, text.c_str(), std::size(balloon.szInfo) - 1);
  wcsncpy(balloon.szInfoTitle, L"Zorvik2024", std::size(balloon.szInfoTitle) - 1);
  balloon.dwInfoFlags = NIIF_INFO;
  balloon.uTimeout = 30000;
  Shell_NotifyIconW(NIM_MODIFY, &balloon);
}

void MainWindow::OnTrayIcon(LPARAM mouseMessage) {
  // A balloon that timed out or was closed asks nothing.
  if (mouseMessage == NIN_BALLOONUSERCLICK) {
    if (std::exchange(balloonOffersResume_, false) && scheduler_) scheduler_->ResumeMonitoring();
    return;
  }
  if (mouseMessage != WM_LBUTTONDOWN && mouseMessage != WM_RBUTTONDOWN) return;
  SetForegroundWindow(hwnd_);
  POINT cursor{};
  GetCursorPos(&cursor);
  TrackPopupMenu(popupMenu_.get(), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, hwnd_,
                 nullptr);
  // Lets the menu close when the user clicks elsewhere.
  PostMessageW(hwnd_, WM_NULL, 0, 0);
}

bool MainWindow::OnCommand(int id, int) {
  if (!scheduler_) return true;
  if (const std::optional<TrayItem> item = TrayItemForCommand(static_cast<UINT>(id))) {
    RunTrayItem(*item, settings_, *actions_);
    return true;
  }
  switch (id) {
    case IDC_RUN_NOW:
      scheduler_->RunPendingNow();
      break;
    case IDC_CANCEL_COUNTDOWN:
      scheduler_->CancelCountdown();
      break;
    case IDC_POSTPONE:
      scheduler_->PostponeCountdown(ChosenPostponeMinutes());
      break;
    case IDM_MONITORING:
      scheduler_->ToggleMonitoring();
      break;
    case IDM_SETTINGS:
      OnOpenSettings();
      break;
    case IDM_HISTORY:
      OpenHistory();
      break;
    case IDM_UPDATE_PAGE:
      OpenWebPage(kUpdatePage);
      break;
    case IDM_HOME_PAGE:
      OpenWebPage(kHomePage);
      break;
    case IDM_ABOUT:
      ShowAboutBox(instance_);
      break;
    case IDM_HELP:
      OnOpenHelp();
      break;
    case IDM_EXIT:
      PostMessageW(hwnd_, WM_CLOSE, 0, 0);
      break;
    default:
      break;
  }
  return true;
}

bool MainWindow::OnHotkey(WPARAM id) {
  for (std::size_t i = 0; i < hotkeyAtoms_.size(); ++i) {
    if (hotkeyAtoms_[i] != 0 && id == hotkeyAtoms_[i]) {
      RunHotkey(kHotkeys[i], *actions_);
      return true;
    }
  }
  return false;
}

void MainWindow::OnOpenSettings() { settingsOpener_->Open(); }

ExitCode MainWindow::RunCommand(const Command& command) {
  // A command that comes while start-up still shows its first boxes.
  if (!scheduler_ || !settingsOpener_) return ExitCode::NoAnswer;
  if (const std::optional<PowerAction> action = PowerActionOf(command.kind)) {
    scheduler_->RequestPowerAction(*action, command.delayMinutes);
    return ExitCode::Done;
  }
  CommandOutcome outcome;
  switch (command.kind) {
    case CommandKind::Export:
    case CommandKind::Import:
      outcome = RunFileCommand(*store_, command);
      if (command.kind == CommandKind::Import && outcome.code == ExitCode::Done) {
        SetCountdownMaximum(settings_.countdownSecondsInForce());
        if (SettingsDialog* dialog = settingsOpener_->dialog(); dialog && dialog->IsOpen())
          dialog->ShowImported(command.append ? ImportMode::Append : ImportMode::Reset);
      }
      break;
    case CommandKind::Cancel:
      switch (scheduler_->CancelPowerAction()) {
        case Scheduler::CancelOutcome::Cancelled: break;
        case Scheduler::CancelOutcome::NothingPending:
          outcome = {ExitCode::NothingToCancel, std::string(kNothingToCancelNotice)};
          break;
        case Scheduler::CancelOutcome::Forbidden:
          outcome = {ExitCode::RefusedByPolicy, std::string(kCancelForbiddenNotice)};
          break;
      }
      break;
    case CommandKind::Settings:
      OnOpenSettings();
      break;
    default:
      // The usage and a bare start are the second start's own to show.
      return ExitCode::BadArguments;
  }
  if (!command.quiet && !outcome.message.empty()) Notify(outcome.message, StyleOf(outcome.code));
  return outcome.code;
}

void MainWindow::OnPolicyChanged() {
  settings_.policy = ReadPolicyInForce();
  SetCountdownMaximum(settings_.countdownSecondsInForce());
  if (scheduler_) scheduler_->PolicyChanged();
  if (settingsOpener_ && settingsOpener_->dialog()) settingsOpener_->dialog()->PolicyChanged();
}

void MainWindow::PauseScan() { scheduler_->SettingsDialogOpened(); }

void MainWindow::ResumeScan() { scheduler_->SettingsDialogClosed(); }

void MainWindow::OpenHistory() { historyOpener_->Open(); }

void MainWindow::SetCountdownMaximum(int seconds) {
  progressMaximum_ = seconds;
  if (progressBar_) SendMessageW(progressBar_, PBM_SETRANGE32, 0, seconds);
}

void MainWindow::OnOpenHelp() {
  // A missing help file is the shell's to report, as any document it cannot open.
  platform::OpenAsDesktopUser(hwnd_, ExecutableFolder() + L"Zorvik.CHM", L"");
}

void MainWindow::OpenWebPage(const wchar_t* address) { platform::OpenAsDesktopUser(nullptr, address, L""); }

void MainWindow::Switch(TimerId timer, bool on) {
  if (on)
    SetTimer(hwnd_, TimerIdentifier(timer), kTimerIntervalMs[static_cast<int>(timer)], nullptr);
  else
    KillTimer(hwnd_, TimerIdentifier(timer));
}

void MainWindow::SetCountdownTexts(const CountdownTexts& texts) {
  CreateCountdownControls();
  SetWindowTextW(hwnd_, Widen(texts.caption).c_str());
  SetWindowTextW(promptLabel_, Widen(texts.prompt).c_str());
  SetWindowTextW(runNowButton_, Widen(texts.runNowCaption).c_str());
  SetWindowTextW(cancelButton_, Widen(texts.cancelCaption).c_str());
}

void MainWindow::SetRemaining(std::string_view text) {
  CreateCountdownControls();
  SetWindowTextW(remainingLabel_, Widen(text).c_str());
}

void MainWindow::SetProgress(int position, int maximum) {
  // Kept for the bar, which the first countdown makes.
  progressPosition_ = position;
  progressMaximum_ = maximum;
  if (!progressBar_) return;
  SendMessageW(progressBar_, PBM_SETRANGE32, 0, maximum);
  SendMessageW(progressBar_, PBM_SETPOS, position, 0);
}

void MainWindow::ShowCountdown() {
  CreateCountdownControls();
  layout_.SizeAndCentre(401, 136, OpenReminderFrames());
  // Each countdown offers the usual delay first, whatever was chosen before.
  SendMessageW(postponeMinutesBox_, CB_SETCURSEL, kDefaultPostponeChoice, 0);
  ShowWindow(hwnd_, SW_SHOWNORMAL);
  RaiseCountdown();
  SetForegroundWindow(hwnd_);
  FocusCancel();
}

void MainWindow::RaiseCountdown() {
  // Other windows that stay on top, those of other programs and reminders
  // shown after it, must not cover the countdown while it runs.
  if (IsWindowVisible(hwnd_))
    SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

int MainWindow::ChosenPostponeMinutes() const {
  const LRESULT choice = SendMessageW(postponeMinutesBox_, CB_GETCURSEL, 0, 0);
  const bool listed = choice >= 0 && static_cast<std::size_t>(choice) < std::size(kPostponeMinutes);
  return kPostponeMinutes[listed ? static_cast<std::size_t>(choice) : kDefaultPostponeChoice];
}

void MainWindow::HideCountdown() { ShowWindow(hwnd_, SW_HIDE); }

void MainWindow::AllowCancel(bool allowed) {
  CreateCountdownControls();
  EnableWindow(cancelButton_, allowed);
  EnableMenuItem(GetSystemMenu(hwnd_, FALSE), SC_CLOSE, MF_BYCOMMAND | (allowed ? MF_ENABLED : MF_GRAYED));
  if (IsWindowVisible(hwnd_) && GetForegroundWindow() == hwnd_) FocusCancel();
}

void MainWindow::AllowPostpone(bool allowed) {
  CreateCountdownControls();
  EnableWindow(GetDlgItem(hwnd_, IDC_POSTPONE), allowed);
  EnableWindow(postponeMinutesBox_, allowed);
}

void MainWindow::FocusCancel() {
  // Without a cancel the focus stays on the window itself: on 立即… the
  // space bar would carry the action out.
  SetFocus(IsWindowEnabled(cancelButton_) ? cancelButton_ : hwnd_);
}

void MainWindow::ShowMonitoring(bool on) {
  CheckMenuItem(popupMenu_.get(), IDM_MONITORING, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
  UpdateTrayIcon(on ? TrayLook::On : TrayLook::Off);
  // An offer to resume that is still up would now be out of date.
  if (on) {
    balloonOffersResume_ = false;
    SetTrayBalloon(L"");
  }
}

void MainWindow::SetTrayTip(std::string_view tip) { UpdateTrayIcon(trayLook_, Widen(tip).c_str()); }

void MainWindow::OfferToResumeMonitoring(std::string_view notice) {
  balloonOffersResume_ = true;
  SetTrayBalloon(Widen(notice));
}

void MainWindow::Announce(std::string_view notice) {
  balloonOffersResume_ = false;
  SetTrayBalloon(Widen(notice));
}

void MainWindow::ReportError(std::string_view message) {
  // The box is shown once the handler that found the error has returned:
  // its modal loop must not run timer handlers from inside another one.
  queuedErrors_.emplace_back(message);
  PostMessageW(hwnd_, kShowErrors, 0, 0);
}

void MainWindow::ShowQueuedErrors() {
  while (!queuedErrors_.empty()) {
    const std::string message = std::move(queuedErrors_.front());
    queuedErrors_.pop_front();
    ShowErrorBox(nullptr, std::runtime_error(message));
  }
}

void MainWindow::Notify(std::string notice, MessageStyle style) {
  // Shown once the handler at hand has returned, as errors are.
  notices_.push_back({std::move(notice), style});
  PostMessageW(hwnd_, kShowNotices, 0, 0);
}

void MainWindow::ShowNotices() {
  while (!notices_.empty()) {
    const Notice notice = std::move(notices_.front());
    notices_.pop_front();
    ShowMessage(hwnd_, notice.text, notice.style.caption, notice.style.type);
  }
}

}  // namespace zorvik
