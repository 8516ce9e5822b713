// The settings dialog: the task list with add, modify, delete,
// enable and sort, the options, and the import and export file.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "autostart.h"
#include "form.h"
#include "run_history.h"
#include "scheduler_ports.h"
#include "settings_file.h"
#include "task_editor.h"
#include "task_list.h"
#include "task_store.h"

namespace zorvik {

// What the dialog needs of the main window.
class SettingsHost {
 public:
  // The scan stays away from the store while the dialog is open; resuming
  // is the main window's call, since it knows whether monitoring is on.
  virtual void PauseScan() = 0;
  virtual void ResumeScan() = 0;
  virtual void SetCountdownMaximum(int seconds) = 0;
  // The run history's window, from the dialog's button.
  virtual void OpenHistory() = 0;

 protected:
  ~SettingsHost() = default;
};

struct SettingsContext {
  TaskStore& store;
  Autostart& autostart;
  int osMajorVersion;
  SettingsHost& host;
  // For the list's columns of the next and last run.
  Clock& clock;
  HistoryRing& history;
};


class SettingsDialog final : public Form, public TaskEditorHost {
 public:
  static constexpr const wchar_t* kClassName = L"TForm3";

  // The control identifiers.
  enum Control : int {
    TaskListView = 201,
    EnableBox = 202,
    OkButton = 211, CancelButton, BrowseSoundButton, AddButton, ModifyButton, DeleteButton, ImportButton, ExportButton,
    BootTimeBox = 221, AutostartBox, CtrlHotkeysBox, CloseProgramsBox = 225, CatchUpMissedBox = 226,
    CountdownMinutesEdit = 231, SoundPathEdit = 232, WarnAheadMinutesEdit = 233,
    // "由管理员策略管理" beside each option the policy sets.
    CountdownPolicyNote = 241, SoundPolicyNote, CloseProgramsPolicyNote, CtrlHotkeysPolicyNote,
    HistoryButton = 251,
  };

  // Pauses the scan and shows the dialog filled from the store.
  SettingsDialog(HINSTANCE instance, const SettingsContext& context, SortDirection& sortDirection);
  ~SettingsDialog() override;

  const TaskList& rows() const { return list_; }
  // The store has been imported into: the list and the boxes show it, and
  // after a reset no open editor writes to a task of the old list.
  void ShowImported(ImportMode mode);
  // The editors opened from this dialog that are still open.
  std::vector<TaskEditor*> OpenEditors() const;
  // The administrator's policy has been read anew: options it now sets show
  // its values, greyed; those it no longer sets get the user's own back.
  // What the user has typed into the others stays.
  void PolicyChanged();

 private:
  void Build() override;
  bool OnCommand(int id, int notification) override;
  bool OnNotify(const NMHDR& header) override;
  bool OnClose() override;
  void OnDpiChanged() override;
  // Greys the rows of disabled tasks as the list draws them.
  std::optional<LRESULT> OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void TaskWritten(const TaskRecord& row) override;

  void ShowRows(std::optional<int> selectSlot = std::nullopt);
  // The next and last runs as of now, after every change to the tasks.
  void RefreshRuns();
  void ShowSortArrow();
  // 修改 and 删除 are there only for a selected row, and none of the
  // buttons that change the list while the policy locks it.
  void ShowRowButtons();
  bool TaskListLocked() const;
  void ShowOptions();
  // Greys what the policy sets and shows its note; with `allValues`, or
  // where the lock came or went, the box shows the value in force.
  void ShowPolicy(bool allValues);
  // Greys or enables a control; a control greyed under the keyboard hands
  // it to the task list.
  void Enable(int id, bool enabled);
  // The tasks and options as the store holds them now.
  void ShowStore();
  std::optional<int> SelectedSlot() const;
  // The box goes with its drop-down list. Its task stays known: the choice
  // may be reported after the list has closed.
  void CloseEnableBox();
  // The box goes, and its task with it.
  void HideEnableBox();
  void OpenEditor(std::optional<int> slot);
  void Close();

  void OnOk();
  void OnBrowseSound();
  void OnAdd() { OpenEditor(std::nullopt); }
  void OnModify();
  void OnDelete();
  void OnImport();
  void OnExport();
  void OnListClick();
  void OnColumnClick(int column);
  void OnEnableBoxChanged();

  SettingsContext context_;
  SortDirection& sortDirection_;
  TaskList list_;
  std::optional<int> enableBoxSlot_;  // the task of the row the enable box sits on
  std::vector<std::unique_ptr<TaskEditor>> editors_;
  bool open_ = true;
};

// The tray item "设置(&S)": one settings dialog at a time, and the sort
// direction that outlives each of them.
class SettingsOpener {
 public:
  SettingsOpener(HINSTANCE instance, const SettingsContext& context) : instance_(instance), context_(context) {}

  // Shows a new dialog, or brings the open one forward.
  void Open();
  SettingsDialog* dialog() const { return dialog_.get(); }

 private:
  HINSTANCE instance_;
  SettingsContext context_;
  SortDirection sortDirection_;
  std::unique_ptr<SettingsDialog> dialog_;
};

}  // namespace zorvik
