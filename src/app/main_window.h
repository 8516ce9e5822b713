// The hidden main window: it owns the tray icon, the store and the settings
// copies for the whole run, and shows itself only as the countdown.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "handles.h"
#include "registry_store.h"
#include "task_store.h"

namespace zorvik {

class MainWindow {
 public:
  static constexpr const wchar_t* kClassName = L"TForm1";
  static constexpr UINT kTrayCallbackMessage = WM_USER + 1;
  static constexpr UINT kTrayIconId = 100;

  explicit MainWindow(HINSTANCE instance);
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Creates the hidden window and runs the start-up sequence.
  void Create();

 private:
  static LRESULT CALLBACK WindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  void FormCreate();
  void FormClose();
  void TrayCallback(LPARAM mouseMessage);
  void AddTrayIcon();
  void OnCommand(UINT id);
  void ShowResetSettingsNotice();

  HINSTANCE instance_;
  HWND hwnd_ = nullptr;
  Settings settings_;
  std::unique_ptr<RegistryStore> storeKey_;
  std::optional<TaskStore> store_;
  std::vector<std::string> resetSettings_;
  NOTIFYICONDATAW trayIconData_{};
  UINT taskbarCreatedMessage_ = 0;
  UniqueHMenu popupMenu_;
};

}  // namespace zorvik
