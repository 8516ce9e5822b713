// What the settings dialog and the task editor have in common: a dialog of
// its own window class built in code (so Tab, Enter and Esc behave as in any
// dialog), laid out in 96-DPI pixels (layout.h), one font, and hover hints.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "handles.h"
#include "window.h"

namespace zorvik {

class Form : public Window {
 public:
  ~Form() override { Destroy(); }

  bool IsOpen() const { return hwnd_ && IsWindowVisible(hwnd_); }
  void BringForward() const;

 protected:
  explicit Form(HINSTANCE instance);

  // Creates the form hidden, calls Build for the controls, then sizes the
  // client area and centres the form on the screen.
  void CreateForm(const wchar_t* className, HWND owner, const wchar_t* caption, int clientWidth,
                  int clientHeight);
  virtual void Build() = 0;

  // A child control at 96-DPI coordinates, in the form's font (宋体, 13 pixels).
  HWND AddControl(const wchar_t* windowClass, const wchar_t* text, DWORD style, int id, int x, int y, int width,
                  int height);
  // An empty hint removes the control's hint.
  void SetHint(HWND control, std::string_view hint);
  // Says what is wrong with `field` in a balloon pointing at it, and puts
  // the focus on it. The balloon goes once anything on the form changes,
  // or the form moves, hides or loses the focus.
  void ShowFieldMessage(HWND field, std::string_view message);

  HINSTANCE instance_;

 private:
  // The hints' tooltip window, then the controls.
  void OnCreate() final;

  HWND tooltip_ = nullptr;  // owned by the form's window, and destroyed with it
  HWND fieldMessage_ = nullptr;  // the same, made when first needed
};

// Text of a control, and setting it, in the program's UTF-8.
std::string ControlText(HWND control);
void SetControlText(HWND control, std::string_view text);
bool IsChecked(HWND button);
void SetChecked(HWND button, bool checked);

// A message box with the program's own texts.
int ShowMessage(HWND owner, std::string_view text, const wchar_t* caption, UINT type);

}  // namespace zorvik
