// The 运行记录 window: what the program did with each task, newest first.
#pragma once

#include <windows.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "run_history.h"
#include "window.h"

namespace zorvik {

class HistoryWindow final : public Window {
 public:
  static constexpr const wchar_t* kClassName = L"ZorvikHistory";
  static constexpr int kListId = 301;

  HistoryWindow(HINSTANCE instance, HistoryRing& history);
  ~HistoryWindow() override { Destroy(); }
  bool IsOpen() const { return hwnd_ != nullptr; }
  void BringForward() const;

 private:
  void OnCreate() override;
  bool OnCommand(int id, int notification) override;
  bool OnClose() override;
  void OnDestroy() override;
  std::optional<LRESULT> OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The list asks for the texts of the rows it draws: a full history opens
  // as fast as an empty one.
  std::vector<std::array<std::wstring, kHistoryColumnCount>> rows_;
};

// The tray item and the settings dialog's button: one history window at a
// time, a second request brings it forward.
class HistoryOpener {
 public:
  HistoryOpener(HINSTANCE instance, HistoryRing& history) : instance_(instance), history_(history) {}
  void Open();

 private:
  HINSTANCE instance_;
  HistoryRing& history_;
  std::unique_ptr<HistoryWindow> window_;
};

}  // namespace zorvik
