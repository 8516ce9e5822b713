// Driving the forms in-process as a user would: control texts, clicks,
// list rows, and the modal boxes and file dialogs answered from a second
// thread while the form's handler waits in their message loop.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "key_value_store.h"
#include "store_fixture.h"
#include "task_store.h"

namespace zorvik::testing {

// Runs the messages waiting for this thread's windows.
void Pump();

void SetText(HWND control, const std::wstring& text);
void Click(HWND button);
// Picks the item with `text` and tells the parent, as a user's pick does.
void Pick(HWND combo, const std::wstring& text);
void SetTime(HWND picker, int hour, int minute);
// A character typed into a control.
void Type(HWND control, wchar_t c);

// The rows of a report list view, each as the texts of `columns` columns
// from `first` on (the task list's first five, by default).
std::vector<std::vector<std::wstring>> ListRows(HWND list, int first = 0, int columns = 5);
void SelectRow(HWND list, int index);

// A modal window of this process, once it shows: a message box or a file
// dialog with the given title.
struct ModalWindow {
  HWND window = nullptr;
  std::wstring text;  // a message box's text
};

// Waits on another thread for the modal window titled `title`, hands it to
// `act` (which closes it) and reports what it showed. The caller then does
// what opens the window, and get() afterwards.
class Answer {
 public:
  Answer(const std::wstring& title, std::function<void(HWND)> act);
  Answer(Answer&&) = default;
  Answer& operator=(Answer&&) = default;
  ~Answer();
  ModalWindow get();

 private:
  std::shared_ptr<ModalWindow> found_ = std::make_shared<ModalWindow>();
  std::thread thread_;
};

// Closes a message box with the button `id` (IDOK, IDYES, IDNO, IDCANCEL).
std::function<void(HWND)> Press(int id);
// Types `path` into a file dialog and confirms it.
std::function<void(HWND)> ChooseFile(const std::wstring& path);

// A store as start-up leaves it, holding `tasks` in slots 1..n, and the
// copies that go with it.
std::string Text(MemoryStore& key, const std::string& name);

// A test over an in-memory key, its copies, and the one task store that the
// dialogs share, as the main window's is.
class StoreTest : public ::testing::Test {
 protected:
  // The key as start-up leaves it, holding `tasks` in slots 1..n.
  void Put(const std::vector<TaskRecord>& tasks) { PutStore(key, settings, tasks); }

  MemoryStore key;
  Settings settings;
  TaskStore store{key, settings};
};

}  // namespace zorvik::testing
