// The hidden main window: it owns the tray icon, the hotkeys, the store, the
// settings copies and the scheduler for the whole run, and shows itself only
// as the countdown before a power task.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "actions.h"
#include "autostart.h"
#include "command_line.h"
#include "handles.h"
#include "history_window.h"
#include "logon_tasks.h"
#include "program_commands.h"
#include "registry_store.h"
#include "scheduler.h"
#include "settings_dialog.h"
#include "sound.h"
#include "system_clock.h"
#include "task_store.h"
#include "window.h"

namespace zorvik {

// What differs between the shipped program and its test build: where the
// actions go and where the time comes from.
struct ProgramParts {
  std::function<std::unique_ptr<Actions>(HINSTANCE instance, HWND mainWindow)> makeActions;
  std::unique_ptr<Clock> clock;
};

class MainWindow final : public Window, private Timers, private SchedulerView, private SettingsHost {
 public:
  static constexpr const wchar_t* kClassName = L"TForm1";
  static constexpr UINT kTrayCallbackMessage = WM_USER + 1;
  static constexpr UINT kTrayIconId = 100;

  MainWindow(HINSTANCE instance, ProgramParts parts);
  // The window goes before what it shows: its icons and menu.
  ~MainWindow() override { Destroy(); }

  // Creates the hidden window and runs the start-up sequence.
  void Create();
  // A command of the command line, given to this start or handed over by a
  // second one. What the user is told of it is shown once it has returned,
  // so that a second start waiting for the answer is not kept waiting.
  ExitCode RunCommand(const Command& command);

 private:
  // The start-up sequence.
  void OnCreate() override;
  bool OnCommand(int id, int notification) override;
  // The tray icon and the store go; the window is destroyed.
  bool OnClose() override;
  // The hotkeys go, and the program ends.
  void OnDestroy() override;
  std::optional<LRESULT> OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The countdown's controls, made once, at the first countdown.
  void CreateCountdownControls();
  // Back to the top of the windows that stay on top, while it shows.
  void RaiseCountdown();
  // The delay chosen beside the postpone button.
  int ChosenPostponeMinutes() const;
  void RegisterHotkeys();
  void AddTrayIcon();
  // The tray icon's three looks; each is drawn for the taskbar's theme.
  enum class TrayLook { Start, On, Off };
  void LoadTrayIcons();
  void UpdateTrayIcon(TrayLook look, const wchar_t* tip = nullptr);  // no tip: it stays
  // Shows a balloon at the tray icon; an empty text takes it away.
  void SetTrayBalloon(const std::wstring& text);
  void OnTrayIcon(LPARAM mouseMessage);
  bool OnHotkey(WPARAM id);
  void OnOpenSettings();
  void OnPolicyChanged();
  // Esc, Enter and the space bar go to the cancel button, while there is one to press.
  void FocusCancel();
  void OnOpenHelp();
  void OpenWebPage(const wchar_t* address);
  void ShowQueuedErrors();
  // A notice for the user, shown once the handler at hand has returned.
  void Notify(std::string notice, MessageStyle style = {L"提示", MB_OK | MB_ICONWARNING});
  void ShowNotices();

  // Timers
  void Switch(TimerId timer, bool on) override;
  // SchedulerView
  void SetCountdownTexts(const CountdownTexts& texts) override;
  void SetRemaining(std::string_view text) override;
  void SetProgress(int position, int maximum) override;
  void ShowCountdown() override;
  void HideCountdown() override;
  void AllowCancel(bool allowed) override;
  void AllowPostpone(bool allowed) override;
  void ShowMonitoring(bool on) override;
  void SetTrayTip(std::string_view tip) override;
  void OfferToResumeMonitoring(std::string_view notice) override;
  void Announce(std::string_view notice) override;
  void ReportError(std::string_view message) override;
  // SettingsHost
  void PauseScan() override;
  void ResumeScan() override;
  void SetCountdownMaximum(int seconds) override;
  void OpenHistory() override;

  HINSTANCE instance_;
  ProgramParts parts_;
  Settings settings_;
  std::unique_ptr<RegistryStore> storeKey_;
  // Stands in for the store when its key cannot be opened, so that the
  // program still starts and can be ended from its tray icon.
  MemoryStore unavailableStore_;
  // The one task store of the program; the scheduler and the dialogs work on it.
  std::optional<TaskStore> store_;
  std::unique_ptr<Actions> actions_;
  SystemCounters counters_;
  SystemSound sound_;
  std::unique_ptr<RegistryStore> historyKey_;
  MemoryStore unavailableHistory_;  // as unavailableStore_, for the run history
  std::optional<HistoryRing> history_;
  std::optional<HistoryOpener> historyOpener_;
  std::optional<Scheduler> scheduler_;
  std::unique_ptr<RegistryStore> runKey_;
  MemoryStore unavailableRunKey_;  // as unavailableStore_, for the autostart value
  WindowsLogonTasks logonTasks_;
  std::optional<Autostart> autostart_;
  std::optional<SettingsOpener> settingsOpener_;
  std::deque<std::string> queuedErrors_;

  NOTIFYICONDATAW trayIconData_{};
  UINT taskbarCreatedMessage_ = 0;
  std::array<UniqueHIcon, 3> trayIcons_;  // by TrayLook
  TrayLook trayLook_ = TrayLook::Start;
  // Whether the balloon up is the offer to resume monitoring, which a click
  // takes; a click on any other balloon only closes it.
  bool balloonOffersResume_ = false;
  UniqueHMenu popupMenu_;
  std::array<ATOM, 5> hotkeyAtoms_{};
  struct Notice {
    std::string text;
    MessageStyle style;
  };
  std::deque<Notice> notices_;

  int progressPosition_ = 0, progressMaximum_ = 0;
  HWND promptLabel_ = nullptr, remainingLabel_ = nullptr, progressBar_ = nullptr, runNowButton_ = nullptr, cancelButton_ = nullptr;
  HWND postponeMinutesBox_ = nullptr;
};

}  // namespace zorvik
