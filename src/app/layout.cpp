#include "layout.h"

#include "resource.h"
#include "window_placement.h"

namespace zorvik {

int Scaled(int pixels) {
  const UniqueWindowDc screen = GetWindowDc(nullptr);
  return MulDiv(pixels, GetDeviceCaps(screen.get(), LOGPIXELSY), 96);
}

bool RegisterWindowClass(HINSTANCE instance, const wchar_t* className, WNDPROC procedure, int extraBytes) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  if (GetClassInfoExW(instance, className, &windowClass)) return true;
  windowClass.lpfnWndProc = procedure;
  windowClass.cbWndExtra = extraBytes;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_MAINICON));
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = className;
  return RegisterClassExW(&windowClass) != 0;
}

UniqueGdi<HFONT> CreateSongtiFont(int pixels) {
  return UniqueGdi<HFONT>(CreateFontW(-Scaled(pixels), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET,
                                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                      DEFAULT_PITCH | FF_DONTCARE, L"宋体"));
}

HWND CreateControl(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style, int id, RECT b,
                   HFONT font) {
  HWND control = CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, Scaled(b.left), Scaled(b.top),
                                 Scaled(b.right), Scaled(b.bottom), parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr);
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  // Labels grow to the height of their font's line, as they would size
  // themselves to their text: a 13-pixel box cuts off a 13-pixel font's
  // descenders, and more so once the font is scaled.
  const DWORD type = style & SS_TYPEMASK;
  if (_wcsicmp(className, L"STATIC") == 0 && type <= SS_RIGHT && font) {
    const UniqueWindowDc dc = GetWindowDc(control);
    RECT line{};
    {
      const SelectedObject selected = SelectInto(dc.get(), font);
      DrawTextW(dc.get(), L"国g", -1, &line, DT_CALCRECT | DT_SINGLELINE);
    }
    const int lineHeight = line.bottom;
    if (lineHeight > Scaled(b.bottom))
      SetWindowPos(control, nullptr, 0, 0, Scaled(b.right), lineHeight, SWP_NOMOVE | SWP_NOZORDER);
  }
  return control;
}

void SizeAndCentre(HWND window, int clientWidth96, int clientHeight96, const std::vector<RECT>& keepClearOf) {
  RECT frame{0, 0, Scaled(clientWidth96), Scaled(clientHeight96)};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)));
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const auto screenRect = [](const RECT& r) { return ScreenRect{r.left, r.top, r.right, r.bottom}; };
  std::vector<ScreenRect> taken;
  for (const RECT& other : keepClearOf) taken.push_back(screenRect(other));
  const ScreenRect placed = PlaceClearOf(screenRect(monitor.rcWork), frame.right - frame.left,
                                         frame.bottom - frame.top, taken, Scaled(8));
  SetWindowPos(window, nullptr, placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace zorvik
