#include "layout_check.h"

#include <algorithm>

#include "handles.h"
#include "wine_support.h"

namespace zorvik::testing {
namespace {

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

// The width of the picture a button shows beside its caption, or 0. Wine
// cannot look into another process's icon: it is then taken to be a small
// icon at the DPI, as the program's are.
int PictureWidth(HWND button, int dpi) {
  const auto icon = reinterpret_cast<HICON>(SendMessageW(button, BM_GETIMAGE, IMAGE_ICON, 0));
  if (!icon) return 0;
  ICONINFO info{};
  if (!GetIconInfo(icon, &info)) return MulDiv(16, dpi, 96);
  BITMAP bitmap{};
  GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  return bitmap.bmWidth;
}

// Extra width a control needs beside its text: the box of a check box or
// radio button, the frame and margins of a push button and its picture.
int ChromeWidth(HWND control, const std::wstring& className, int dpi) {
  if (_wcsicmp(className.c_str(), L"Button") != 0) return 0;
  const LONG style = GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK;
  if (style == BS_GROUPBOX) return MulDiv(8, dpi, 96);
  if (style == BS_CHECKBOX || style == BS_AUTOCHECKBOX || style == BS_RADIOBUTTON || style == BS_AUTORADIOBUTTON ||
      style == BS_3STATE || style == BS_AUTO3STATE)
    return MulDiv(18, dpi, 96);
  const int picture = PictureWidth(control, dpi);
  return MulDiv(6, dpi, 96) + (picture ? picture + MulDiv(4, dpi, 96) : 0);
}

struct Context {
  HWND parent;
  int dpi;
  HFONT foreignFont;
  RECT client;
  std::vector<std::string> problems;
};

BOOL CALLBACK CheckChild(HWND child, LPARAM parameter) {
  auto& context = *reinterpret_cast<Context*>(parameter);
  if (GetParent(child) != context.parent || !IsWindowVisible(child)) return TRUE;
  const std::wstring className = ClassOf(child);
  const std::wstring text = WindowText(child);
  const std::string name = Narrow(className) + " \"" + Narrow(text) + "\"";

  RECT box;
  GetWindowRect(child, &box);
  MapWindowPoints(nullptr, context.parent, reinterpret_cast<POINT*>(&box), 2);
  if (box.left < 0 || box.top < 0 || box.right > context.client.right || box.bottom > context.client.bottom)
    context.problems.push_back(name + " lies outside its window");

  const bool hasCaption = _wcsicmp(className.c_str(), L"Static") == 0 || _wcsicmp(className.c_str(), L"Button") == 0;
  if (hasCaption && !text.empty() && (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) {
    HDC dc = GetDC(child);
    // A font belongs to the process that made it: for another program's
    // window the caller names the font that program uses.
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0));
    LOGFONTW description{};
    if (!GetObjectW(font, sizeof description, &description)) font = context.foreignFont;
    HGDIOBJ old = SelectObject(dc, font);
    // Labels wrap their text: they must be tall enough for it. Everything
    // else shows one line and must be wide enough.
    const LONG staticType = GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK;
    const bool wraps = _wcsicmp(className.c_str(), L"Static") == 0 && staticType != SS_LEFTNOWORDWRAP &&
                       staticType != SS_SIMPLE;
    const int width = box.right - box.left, height = box.bottom - box.top;
    RECT measured{0, 0, width, 0};
    DrawTextW(dc, text.c_str(), -1, &measured, DT_CALCRECT | (wraps ? DT_WORDBREAK : DT_SINGLELINE));
    SelectObject(dc, old);
    ReleaseDC(child, dc);
    const int needWidth = wraps ? 0 : measured.right + ChromeWidth(child, className, context.dpi);
    if (needWidth > width || measured.bottom > height)
      context.problems.push_back(name + " needs " + std::to_string(std::max<int>(needWidth, width)) + "x" +
                                 std::to_string(measured.bottom) + " but has " + std::to_string(width) + "x" +
                                 std::to_string(height));
  }
  return TRUE;
}

}  // namespace

std::vector<std::string> LayoutProblems(HWND window, std::optional<int> dpi) {
  SetProcessDPIAware();
  if (!dpi) {
    HDC screen = GetDC(nullptr);
    dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
  }
  // The program writes its windows in 宋体 at 13 pixels (at 96 DPI).
  UniqueGdi<HFONT> songti(CreateFontW(-MulDiv(13, *dpi, 96), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET,
                                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                      DEFAULT_PITCH | FF_DONTCARE, L"宋体"));
  Context context{window, *dpi, songti.get(), {}, {}};
  GetClientRect(window, &context.client);
  EnumChildWindows(window, CheckChild, reinterpret_cast<LPARAM>(&context));
  return context.problems;
}

RECT SuggestedFrame(HWND window, int oldDpi, int newDpi) {
  RECT frame{}, client{};
  GetWindowRect(window, &frame);
  GetClientRect(window, &client);
  return {frame.left, frame.top, frame.right - client.right + MulDiv(client.right, newDpi, oldDpi),
          frame.bottom - client.bottom + MulDiv(client.bottom, newDpi, oldDpi)};
}

}  // namespace zorvik::testing
