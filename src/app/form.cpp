#include "form.h"

#include <commctrl.h>

#include <cstring>
#include <vector>

#include "resource.h"
#include "text.h"

namespace zorvik {

namespace {

constexpr wchar_t kFormProperty[] = L"ZorvikForm";

int WindowDpi(HWND hwnd) {
  // GetDpiForWindow exists from Windows 10 1607 on; before it the screen's DPI serves.
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFunction>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (getDpiForWindow) {
    if (const UINT dpi = getDpiForWindow(hwnd)) return static_cast<int>(dpi);
  }
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

void RegisterFormClass(HINSTANCE instance, const wchar_t* className) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  if (GetClassInfoExW(instance, className, &windowClass)) return;
  windowClass.lpfnWndProc = DefDlgProcW;
  windowClass.cbWndExtra = DLGWINDOWEXTRA;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_MAINICON));
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = className;
  RegisterClassExW(&windowClass);
}

void AppendString(std::vector<WORD>& words, std::wstring_view text) {
  words.insert(words.end(), text.begin(), text.end());
  words.push_back(0);
}

}  // namespace

Form::Form(HINSTANCE instance) : instance_(instance) {
  const INITCOMMONCONTROLSEX controls{sizeof controls,
                                      ICC_DATE_CLASSES | ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
  InitCommonControlsEx(&controls);
}

Form::~Form() {
  if (hwnd_) DestroyWindow(hwnd_);
  if (tooltip_) DestroyWindow(tooltip_);
}

void Form::CreateForm(const wchar_t* className, HWND owner, const wchar_t* caption, int clientWidth,
                      int clientHeight) {
  RegisterFormClass(instance_, className);
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  // An empty dialog template naming our class; the controls are made in Build.
  std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD), 0);
  reinterpret_cast<DLGTEMPLATE*>(words.data())->style = style;
  words.push_back(0);  // no menu
  AppendString(words, className);
  AppendString(words, caption);
  std::vector<DWORD> aligned((words.size() + 1) / 2);
  memcpy(aligned.data(), words.data(), words.size() * sizeof(WORD));

  CreateDialogIndirectParamW(instance_, reinterpret_cast<const DLGTEMPLATE*>(aligned.data()), owner,
                             DialogProcedure, reinterpret_cast<LPARAM>(this));

  RECT frame{0, 0, Scale(clientWidth), Scale(clientHeight)};
  AdjustWindowRectEx(&frame, style, FALSE, GetWindowLongW(hwnd_, GWL_EXSTYLE));
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  SetWindowPos(hwnd_, nullptr, work.left + (work.right - work.left - width) / 2,
               work.top + (work.bottom - work.top - height) / 2, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK Form::DialogProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<Form*>(lParam);
    SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
    SetPropW(hwnd, kFormProperty, hwnd);
    self->hwnd_ = hwnd;
    self->dpi_ = WindowDpi(hwnd);
    self->font_.reset(CreateFontW(-self->Scale(13), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET,
                                  OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                                  DEFAULT_PITCH | FF_DONTCARE, L"宋体"));
    self->tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                     CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd, nullptr,
                                     self->instance_, nullptr);
    self->Build();
    return TRUE;
  }
  auto* self = reinterpret_cast<Form*>(GetWindowLongPtrW(hwnd, DWLP_USER));
  if (!self) return FALSE;
  if (message == WM_NCDESTROY) {
    RemovePropW(hwnd, kFormProperty);
    self->hwnd_ = nullptr;
    return FALSE;
  }
  return self->HandleMessage(message, wParam, lParam) ? TRUE : FALSE;
}

HWND Form::AddControl(const wchar_t* windowClass, const wchar_t* text, DWORD style, int id, int x, int y, int width,
                      int height) {
  HWND control = CreateWindowExW(0, windowClass, text, WS_CHILD | WS_VISIBLE | style, Scale(x), Scale(y),
                                 Scale(width), Scale(height), hwnd_,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
  return control;
}

void Form::SetHint(HWND control, std::string_view hint) {
  // An editable combo box takes the mouse in its edit child: the hint goes on both.
  std::vector<HWND> targets{control};
  COMBOBOXINFO combo{};
  combo.cbSize = sizeof combo;
  if (GetComboBoxInfo(control, &combo) && combo.hwndItem && combo.hwndItem != control) targets.push_back(combo.hwndItem);
  std::wstring text = Widen(hint);
  for (HWND target : targets) {
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = hwnd_;
    tool.uId = reinterpret_cast<UINT_PTR>(target);
    SendMessageW(tooltip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    if (text.empty()) continue;
    tool.lpszText = text.data();
    SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

void Form::BringForward() const {
  ShowWindow(hwnd_, SW_SHOWNORMAL);
  SetForegroundWindow(hwnd_);
}

bool IsFormMessage(MSG& message) {
  HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
  return root && GetPropW(root, kFormProperty) && IsDialogMessageW(root, &message);
}

std::string ControlText(HWND control) {
  const int length = GetWindowTextLengthW(control);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), length + 1)));
  return Narrow(text);
}

void SetControlText(HWND control, std::string_view text) { SetWindowTextW(control, Widen(text).c_str()); }

bool IsChecked(HWND button) { return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void SetChecked(HWND button, bool checked) {
  SendMessageW(button, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

int ShowMessage(HWND owner, std::string_view text, const wchar_t* caption, UINT type) {
  return MessageBoxW(owner, Widen(text).c_str(), caption, type);
}

}  // namespace zorvik
