/*
 * Helpers that drive this thread's windows the way a user would, then run the messages that
 * follow, so a test sees each action's effect when the call returns. Controls are changed by
 * sending them their own messages. A change that a message alone does not report, such as a combo
 * box pick, is reported to the parent by hand. Answer handles modal windows: its thread waits for
 * the box or dialog and acts on it while the test's thread sits inside that window's modal loop,
 * and get() joins the thread and returns what it found.
 */
#include "form_driver.h"

#include <commctrl.h>

#include <thread>

#include "wine_support.h"

namespace zorvik::testing {

void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    // As the program's message loop does: Tab, Enter and Esc for dialogs.
    HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    // A message the dialog manager has handled must not be translated and dispatched again, or the
    // key would act twice; messages with no window skip this step.
    if (root && IsDialogMessageW(root, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void SetText(HWND control, const std::wstring& text) {
  SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void Click(HWND button) {
  SendMessageW(button, BM_CLICK, 0, 0);
  Pump();
}

void Pick(HWND combo, const std::wstring& text) {
  // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE that a user's pick would cause
  // is sent by hand below.
  const LRESULT index = SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  SendMessageW(GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(combo));
  Pump();
}

void SetTime(HWND picker, int hour, int minute) {
  SYSTEMTIME time{};
  // The picker's current date is read first, so only its hour and minute change.
  SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time));
  time.wHour = static_cast<WORD>(hour);
  time.wMinute = static_cast<WORD>(minute);
  SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
}

void Type(HWND control, wchar_t c) {
  SendMessageW(control, WM_CHAR, c, 1);
  Pump();
}

std::vector<std::vector<std::wstring>> ListRows(HWND list, int first, int columns) {
  std::vector<std::vector<std::wstring>> rows;
  const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int index = 0; index < count; ++index) {
    std::vector<std::wstring> row;
    for (int column = first; column < first + columns; ++column) {
      wchar_t buffer[512] = {};
      LVITEMW item{};
      item.iSubItem = column;
      item.pszText = buffer;
      item.cchTextMax = 512;
      SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
      row.emplace_back(buffer);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

void SelectRow(HWND list, int index) {
  ListView_SetItemState(list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  if (index >= 0) ListView_SetItemState(list, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

Answer::Answer(const std::wstring& title, std::function<void(HWND)> act) {
  // The thread holds its own share of found_, so what it writes stays reachable after the Answer
  // is moved.
  thread_ = std::thread([title, act, found = found_] {
    WaitFor([&] {
      found->window = FindProcessWindow(GetCurrentProcessId(), L"#32770", title.c_str());
      return found->window && IsWindowVisible(found->window);
    });
    if (!found->window) return;
    found->text = WindowText(GetDlgItem(found->window, 0xFFFF));
    act(found->window);
  });
}

Answer::~Answer() {
  if (thread_.joinable()) thread_.join();
}

ModalWindow Answer::get() {
  // Joining first makes the thread's writes visible; a later get() returns the same copy.
  if (thread_.joinable()) thread_.join();
  return *found_;
}

std::function<void(HWND)> Press(int id) {
  return [id](HWND box) { PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); };
}

std::function<void(HWND)> ChooseFile(const std::wstring& path) {
  return [path](HWND dialog) {
    HWND name = nullptr;
    WaitFor([&] { return (name = GetDlgItem(dialog, 1148)) != nullptr; });
    SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    // The button with id 1, not the toolbar that shares the id.
    HWND ok = nullptr;
    while ((ok = FindWindowExW(dialog, ok, L"Button", nullptr)) != nullptr) {
      if (GetDlgCtrlID(ok) == IDOK) break;
    }
    PostMessageW(ok, BM_CLICK, 0, 0);
  };
}

std::string Text(MemoryStore& key, const std::string& name) { return key.ReadText(name); }

}  // namespace zorvik::testing
