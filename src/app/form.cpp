/*
 * Builds the dialog base that the forms share. CreateForm registers a class whose procedure is
 * DefDlgProcW, assembles an in-memory dialog template that names the class, and hands it to
 * CreateFromTemplate. OnCreate then makes the hint tooltip and calls the subclass's Build, which
 * adds controls through the Layout. Hints and the field-message balloon are two separate tooltip
 * windows owned by the form: the balloon is made on first use, and a subclass on the form hides it
 * again. The free helpers move control texts between UTF-16 and the program's UTF-8.
 */
#include "form.h"

#include <commctrl.h>

#include <cstring>
#include <vector>

#include "late_libraries.h"
#include "layout.h"
#include "resource.h"
#include "text.h"

namespace zorvik {

namespace {

// Each wide character becomes one template word, and a terminating zero follows, as a dialog
// template stores its strings.
void AppendString(std::vector<WORD>& words, std::wstring_view text) {
  words.insert(words.end(), text.begin(), text.end());
  words.push_back(0);
}

// The one tool of the field-message balloon, placed by the form.
TOOLINFOW FieldMessageTool(HWND form) {
  // The balloon's creation and its hiding each rebuild this record, and a tooltip finds its tool
  // by hwnd and uId, so both must match.
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  // TTF_TRACK with TTF_ABSOLUTE lets TTM_TRACKPOSITION place the balloon at screen coordinates
  // instead of beside the cursor.
  tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
  tool.hwnd = form;
  tool.uId = 1;
  return tool;
}

// Watches the form for what makes its field message stale.
LRESULT CALLBACK HideFieldMessageOnChange(HWND form, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                          DWORD_PTR balloon) {
  // WM_COMMAND covers edits, clicks and selections in child controls, while date pickers report
  // changes only through WM_NOTIFY, so DTN_DATETIMECHANGE is checked separately.
  const bool stale = message == WM_COMMAND || message == WM_MOVE || message == WM_SHOWWINDOW ||
                     (message == WM_ACTIVATE && LOWORD(wParam) == WA_INACTIVE) ||
                     (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == DTN_DATETIMECHANGE);
  if (stale) {
    TOOLINFOW tool = FieldMessageTool(form);
    // Deactivating the tracked tool hides the balloon but keeps the tooltip window and the
    // subclass for the next message.
    SendMessageW(reinterpret_cast<HWND>(balloon), TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
  }
  // Every message, stale or not, still reaches the form's own procedure.
  return late::DefSubclassProc(form, message, wParam, lParam);
}

}  // namespace

Form::Form(HINSTANCE instance) : instance_(instance) {
  late::InitCommonControls(ICC_DATE_CLASSES | ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES | ICC_TAB_CLASSES);
}

void Form::CreateForm(const wchar_t* className, HWND owner, const wchar_t* caption, int clientWidth,
                      int clientHeight) {
  // A class that already exists is reused, and DLGWINDOWEXTRA gives DefDlgProcW the window bytes a
  // dialog needs.
  RegisterWindowClass(instance_, className, DefDlgProcW, DLGWINDOWEXTRA);
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  // An empty dialog template naming our class; the controls are made in Build.
  std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD), 0);
  // The zeroed header leaves the control count, position and size at 0; without DS_SETFONT no font
  // entry follows the caption.
  reinterpret_cast<DLGTEMPLATE*>(words.data())->style = style;
  words.push_back(0);  // no menu
  // The class entry makes the dialog manager create the window with our registered class instead
  // of the stock dialog class.
  AppendString(words, className);
  AppendString(words, caption);
  // A DLGTEMPLATE must be DWORD-aligned, so the words are copied into DWORDs, with an odd count
  // rounded up: 21 words fill 11 DWORDs, the last half zero.
  std::vector<DWORD> aligned((words.size() + 1) / 2);
  memcpy(aligned.data(), words.data(), words.size() * sizeof(WORD));

  CreateFromTemplate(instance_, reinterpret_cast<const DLGTEMPLATE*>(aligned.data()), owner);
  // Sizing comes after creation and turns the 96-DPI client size into a scaled frame centred on
  // the monitor.
  layout_.SizeAndCentre(clientWidth, clientHeight);
}

void Form::OnCreate() {
  // The tooltip exists before Build runs, so SetHint has a window to add tools to, whether it is
  // called from Build or later.
  tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr, instance_,
                             nullptr);
  Build();
}

HWND Form::AddControl(const wchar_t* windowClass, const wchar_t* text, DWORD style, int id, int x, int y, int width,
                      int height) {
  return layout_.Add(windowClass, text, style, id, {x, y, width, height});
}

void Form::SetHint(HWND control, std::string_view hint) {
  // An editable combo box takes the mouse in its edit child: the hint goes on both.
  std::vector<HWND> targets{control};
  COMBOBOXINFO combo{};
  combo.cbSize = sizeof combo;
  // GetComboBoxInfo fails for controls that are not combo boxes, and the extra checks skip a combo
  // box without a separate edit child, so only the control itself is targeted.
  if (GetComboBoxInfo(control, &combo) && combo.hwndItem && combo.hwndItem != control) targets.push_back(combo.hwndItem);
  std::wstring text = Widen(hint);
  for (HWND target : targets) {
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // TTF_SUBCLASS lets the tooltip watch the control's mouse messages itself, so the form need
    // not relay them.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = hwnd_;
    tool.uId = reinterpret_cast<UINT_PTR>(target);
    // Deleting first means a repeated call replaces the hint instead of adding a second tool for
    // the same control.
    SendMessageW(tooltip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    if (text.empty()) continue;
    tool.lpszText = text.data();
    SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

void Form::ShowFieldMessage(HWND field, std::string_view message) {
  TOOLINFOW tool = FieldMessageTool(hwnd_);
  if (!fieldMessage_) {
    fieldMessage_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                    WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX | TTS_BALLOON, CW_USEDEFAULT,
                                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr, instance_, nullptr);
    // The tool starts with empty text; the real message is set with TTM_UPDATETIPTEXTW before each
    // showing.
    std::wstring none;
    tool.lpszText = none.data();
    SendMessageW(fieldMessage_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    // Registered with the layout so that it receives the scaled font again after a DPI change.
    layout_.UseFont(fieldMessage_, 13);
    // The balloon handle is passed as the subclass's reference data, which is how
    // HideFieldMessageOnChange finds it.
    late::SetWindowSubclass(hwnd_, HideFieldMessageOnChange, 0, reinterpret_cast<DWORD_PTR>(fieldMessage_));
  }
  // Focus first: the field telling the form it has the focus would take the balloon away again.
  SetFocus(field);
  std::wstring text = Widen(message);
  tool.lpszText = text.data();
  // 240 pixels at 96 DPI makes long messages wrap; at 144 DPI the width is 360.
  SendMessageW(fieldMessage_, TTM_SETMAXTIPWIDTH, 0, layout_.Scaled(240));
  SendMessageW(fieldMessage_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  RECT bounds{};
  GetWindowRect(field, &bounds);
  // The balloon points 12 scaled pixels in from the field's left edge and 2 above its bottom: at
  // 96 DPI, a field with left 100 and bottom 200 gives (112, 198).
  SendMessageW(fieldMessage_, TTM_TRACKPOSITION, 0,
               MAKELPARAM(bounds.left + layout_.Scaled(12), bounds.bottom - layout_.Scaled(2)));
  // Activation comes last, so the balloon appears with its text, width and position already set.
  SendMessageW(fieldMessage_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
}

void Form::BringForward() const {
  ShowWindow(hwnd_, SW_SHOWNORMAL);
  SetForegroundWindow(hwnd_);
}

std::string ControlText(HWND control) {
  const int length = GetWindowTextLengthW(control);
  // The extra character holds the terminator GetWindowTextW writes, and the string is then cut to
  // the count actually copied.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), length + 1)));
  return Narrow(text);
}

void SetControlText(HWND control, std::string_view text) { SetWindowTextW(control, Widen(text).c_str()); }

// An indeterminate third state counts as unchecked.
bool IsChecked(HWND button) { return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void SetChecked(HWND button, bool checked) {
  SendMessageW(button, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

int ShowMessage(HWND owner, std::string_view text, const wchar_t* caption, UINT type) {
  return MessageBoxW(owner, Widen(text).c_str(), caption, type);
}

}  // namespace zorvik
