/*
 * Keeps one window's geometry in 96-DPI units and turns it into pixels at the window's current
 * DPI. Add creates each child at scaled coordinates and records its 96-DPI rectangle and font
 * size, and fonts are cached per size. ChangeDpi drops the records of destroyed windows, empties
 * the font cache, reloads the icons and places every recorded control again, rescaling list-view
 * columns by the ratio of new to old DPI. SizeAndCentre turns a client size into a frame and
 * places it on the monitor's work area.
 */
#include "layout.h"

#include <commctrl.h>

#include <algorithm>
#include <iterator>
#include <utility>

#include "late_libraries.h"
#include "resource.h"
#include "window_placement.h"

namespace zorvik {

namespace {

bool IsClass(HWND window, const wchar_t* className) {
  wchar_t name[32] = {};
  GetClassNameW(window, name, static_cast<int>(std::size(name)));
  // The comparison ignores case; a class name longer than the 31 characters the buffer holds is
  // cut short and fails to match.
  return _wcsicmp(name, className) == 0;
}

// The frame around `rect`, a client area, for the window's styles at `dpi`.
void AdjustFrame(HWND window, RECT& rect, int dpi) {
  // The frame is measured for the styles the window has now.
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
  // Before Windows 10 1607 every window has the system's DPI, which is what
  // the older call measures for.
  if (!late::AdjustWindowRectExForDpi(&rect, style, FALSE, exStyle, static_cast<UINT>(dpi)))
    AdjustWindowRectEx(&rect, style, FALSE, exStyle);
}

}  // namespace

bool RegisterWindowClass(HINSTANCE instance, const wchar_t* className, WNDPROC procedure, int extraBytes) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  // A class already registered is left as it is, so the first caller's procedure and extra bytes
  // stay in force for later callers.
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

int DpiOf(HWND window) {
  // A zero result falls back to the screen DC's vertical resolution, the system DPI.
  if (const UINT dpi = late::GetDpiForWindow(window)) return static_cast<int>(dpi);
  const UniqueWindowDc screen = GetWindowDc(nullptr);
  return GetDeviceCaps(screen.get(), LOGPIXELSY);
}

void Layout::Attach(HWND window) {
  window_ = window;
  // Attach must come before Scaled or Add, since dpi_ starts at 96 and window_ at null.
  dpi_ = DpiOf(window);
}

HFONT Layout::Font(int pixels) {
  // Looked up by 96-DPI height; ChangeDpi empties the cache, so the next request makes the font at
  // the new DPI.
  for (const auto& [height, font] : fonts_) {
    if (height == pixels) return font.get();
  }
  // A negative height asks for character height instead of cell height; 13 pixels at 120 DPI
  // becomes -16.
  fonts_.emplace_back(pixels, CreateFontW(-Scaled(pixels), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET,
                                          OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                          DEFAULT_PITCH | FF_DONTCARE, L"宋体"));
  return fonts_.back().second.get();
}

HWND Layout::Add(const wchar_t* className, const wchar_t* text, DWORD style, int id, RECT b, int fontPixels) {
  // A control its window has destroyed since is no longer laid out.
  std::erase_if(controls_, [](const Control& control) { return !IsWindow(control.window); });
  std::erase_if(icons_, [](const Icon& icon) { return !IsWindow(icon.control); });
  // The rectangle's right and bottom hold a width and a height, not edges, so they are scaled like
  // the origin.
  HWND control = CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, Scaled(b.left), Scaled(b.top),
                                 Scaled(b.right), Scaled(b.bottom), window_,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window_, GWLP_HINSTANCE)), nullptr);
  // A control that failed to be created is never recorded.
  if (!control) return nullptr;
  controls_.push_back({control, b, fontPixels});
  Place(controls_.back());
  return control;
}

void Layout::UseFont(HWND window, int fontPixels) {
  // With no bounds, Place only sets the font, and the owner positions the window.
  controls_.push_back({window, std::nullopt, fontPixels});
  Place(controls_.back());
}

void Layout::SetIcon(HWND control, int iconId, int pixels) {
  icons_.push_back({control, iconId, pixels, nullptr});
  ShowIcon(icons_.back());
}

void Layout::Place(const Control& control) {
  // A fontPixels of 0 means no font is sent.
  HFONT font = control.fontPixels ? Font(control.fontPixels) : nullptr;
  if (font) SendMessageW(control.window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  if (!control.bounds96) return;
  const RECT& b = *control.bounds96;
  int height = Scaled(b.bottom);
  // Labels grow to the height of their font's line, as they would size
  // themselves to their text: a 13-pixel box cuts off a 13-pixel font's
  // descenders, and more so once the font is scaled.
  const auto type = static_cast<DWORD>(GetWindowLongPtrW(control.window, GWL_STYLE)) & SS_TYPEMASK;
  // Static types up to SS_RIGHT are the left, centred and right text labels; icons, frames and the
  // other static types keep their given height.
  if (font && type <= SS_RIGHT && IsClass(control.window, WC_STATICW)) {
    const UniqueWindowDc dc = GetWindowDc(control.window);
    RECT line{};
    {
      const SelectedObject selected = SelectInto(dc.get(), font);
      // DT_CALCRECT measures without drawing; the sample pairs an ideograph with a descender so
      // the line covers both.
      DrawTextW(dc.get(), L"国g", -1, &line, DT_CALCRECT | DT_SINGLELINE);
    }
    // A label never ends up smaller than its scaled box.
    height = std::max<int>(height, line.bottom);
  }
  SetWindowPos(control.window, nullptr, Scaled(b.left), Scaled(b.top), Scaled(b.right), height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void Layout::ShowIcon(Icon& icon) const {
  // At 144 DPI, a 16-pixel icon is loaded at 24 pixels.
  const int size = Scaled(icon.pixels);
  UniqueHIcon loaded(static_cast<HICON>(
      LoadImageW(reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window_, GWLP_HINSTANCE)),
                 MAKEINTRESOURCEW(icon.iconId), IMAGE_ICON, size, size, LR_DEFAULTCOLOR)));
  const auto picture = reinterpret_cast<WPARAM>(loaded.get());
  // Buttons take the icon with BM_SETIMAGE, and static controls take it with STM_SETICON.
  if (IsClass(icon.control, WC_BUTTONW))
    SendMessageW(icon.control, BM_SETIMAGE, IMAGE_ICON, static_cast<LPARAM>(picture));
  else
    SendMessageW(icon.control, STM_SETICON, picture, 0);
  // The control has let go of the old icon only now.
  icon.icon = std::move(loaded);
}

void Layout::SizeAndCentre(int clientWidth96, int clientHeight96, const std::vector<RECT>& keepClearOf) {
  // Kept so that FrameSizeAt can size the frame for another DPI later.
  client96_ = SIZE{clientWidth96, clientHeight96};
  RECT frame{0, 0, Scaled(clientWidth96), Scaled(clientHeight96)};
  AdjustFrame(window_, frame, dpi_);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  // A window not yet on any monitor is placed on the primary one.
  GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const auto screenRect = [](const RECT& r) { return ScreenRect{r.left, r.top, r.right, r.bottom}; };
  std::vector<ScreenRect> taken;
  for (const RECT& other : keepClearOf) taken.push_back(screenRect(other));
  // PlaceClearOf gets the work area, the frame's size, the rectangles to keep clear of and a gap
  // of 8 scaled pixels.
  const ScreenRect placed = PlaceClearOf(screenRect(monitor.rcWork), frame.right - frame.left,
                                         frame.bottom - frame.top, taken, Scaled(8));
  SetWindowPos(window_, nullptr, placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

std::optional<SIZE> Layout::FrameSizeAt(int dpi) const {
  if (!client96_) return std::nullopt;
  // The frame is scaled from the stored 96-DPI size, not the current pixels, so repeated changes
  // do not pile up rounding: 856 at 144 DPI is 1284.
  RECT frame{0, 0, MulDiv(client96_->cx, dpi, 96), MulDiv(client96_->cy, dpi, 96)};
  AdjustFrame(window_, frame, dpi);
  return SIZE{frame.right - frame.left, frame.bottom - frame.top};
}

void Layout::ChangeDpi(int dpi) {
  // An unchanged DPI means nothing to redo, and a non-positive one would scale every size to zero
  // or below.
  if (dpi == dpi_ || dpi <= 0) return;
  const int oldDpi = std::exchange(dpi_, dpi);
  std::erase_if(controls_, [](const Control& control) { return !IsWindow(control.window); });
  std::erase_if(icons_, [](const Icon& icon) { return !IsWindow(icon.control); });
  // The old fonts go once every control has its new one.
  const auto oldFonts = std::exchange(fonts_, {});
  for (Icon& icon : icons_) ShowIcon(icon);
  for (const Control& control : controls_) {
    Place(control);
    if (!IsClass(control.window, WC_LISTVIEWW)) continue;
    HWND header = reinterpret_cast<HWND>(SendMessageW(control.window, LVM_GETHEADER, 0, 0));
    const auto columns = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    for (int column = 0; column < columns; ++column) {
      // Widths are rescaled from their current pixels, so a column the user dragged keeps its
      // proportion: 150 at 96 DPI becomes 225 at 144.
      const auto width = static_cast<int>(SendMessageW(control.window, LVM_GETCOLUMNWIDTH, column, 0));
      SendMessageW(control.window, LVM_SETCOLUMNWIDTH, column, MAKELPARAM(MulDiv(width, dpi, oldDpi), 0));
    }
  }
  // A label made larger repaints only the part it gained, over text left
  // in the old font: everything is drawn again.
  RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

}  // namespace zorvik
