#include "layout_check.h"

#include <algorithm>

#include "wine_support.h"

namespace zorvik::testing {
namespace {

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

// Extra width a control needs beside its text: the box of a check box or
// radio button, the frame and margins of a push button.
int ChromeWidth(HWND control, const std::wstring& className) {
  if (_wcsicmp(className.c_str(), L"Button") != 0) return 0;
  const LONG style = GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK;
  HDC dc = GetDC(control);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(control, dc);
  if (style == BS_GROUPBOX) return MulDiv(8, dpi, 96);
  if (style == BS_CHECKBOX || style == BS_AUTOCHECKBOX || style == BS_RADIOBUTTON || style == BS_AUTORADIOBUTTON ||
      style == BS_3STATE || style == BS_AUTO3STATE)
    return MulDiv(18, dpi, 96);
  return MulDiv(6, dpi, 96);
}

struct Context {
  HWND parent;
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
    const int needWidth = wraps ? 0 : measured.right + ChromeWidth(child, className);
    if (needWidth > width || measured.bottom > height)
      context.problems.push_back(name + " needs " + std::to_string(std::max<int>(needWidth, width)) + "x" +
                                 std::to_string(measured.bottom) + " but has " + std::to_string(width) + "x" +
                                 std::to_string(height));
  }
  return TRUE;
}

}  // namespace

std::vector<std::string> LayoutProblems(HWND window, HFONT foreignFont) {
  SetProcessDPIAware();
  Context context{window, foreignFont, {}, {}};
  GetClientRect(window, &context.client);
  EnumChildWindows(window, CheckChild, reinterpret_cast<LPARAM>(&context));
  return context.problems;
}

}  // namespace zorvik::testing
