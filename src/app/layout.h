// Window geometry given in pixels at 96 DPI, scaled to the DPI of the
// monitor the window is on, and scaled again when it moves to a monitor of
// another scale.
#pragma once

#include <windows.h>

#include <optional>
#include <utility>
#include <vector>

#include "handles.h"

namespace zorvik {

// Registers a window class of ours once: the program's icon, the arrow
// cursor, the dialog background. False only when the class cannot be made.
bool RegisterWindowClass(HINSTANCE instance, const wchar_t* className, WNDPROC procedure, int extraBytes = 0);

// The DPI `window` is shown at: its monitor's, where Windows tells it per
// window (Windows 10 1607 on), else the system's.
int DpiOf(HWND window);

// What one window is made of, at its DPI: the fonts, the controls with their
// 96-DPI rectangles, the icons. A new DPI makes the fonts and icons again and
// puts every control back in its place, scaled.
class Layout {
 public:
  Layout() = default;
  Layout(const Layout&) = delete;
  Layout& operator=(const Layout&) = delete;

  // The window laid out here, and the DPI it starts at.
  void Attach(HWND window);
  int dpi() const { return dpi_; }
  int Scaled(int pixels) const { return MulDiv(pixels, dpi_, 96); }

  // 宋体 at `pixels` character height at 96 DPI, made once for each DPI.
  HFONT Font(int pixels);

  // A child control at a 96-DPI rectangle, in the font of `fontPixels`.
  HWND Add(const wchar_t* className, const wchar_t* text, DWORD style, int id, RECT bounds96, int fontPixels = 13);
  // A window that shows text in one of the fonts, but is placed by its
  // owner (a tooltip): it is given the new font with each new DPI.
  void UseFont(HWND window, int fontPixels);
  // The icon resource `iconId` on a static control (SS_ICON) or beside a
  // button's caption, `pixels` wide at 96 DPI.
  void SetIcon(HWND control, int iconId, int pixels);

  // Resizes the window to a client area of the given 96-DPI size and
  // centres it on the work area of its monitor; where that would cover one
  // of the frames `keepClearOf`, it goes below or above them instead.
  void SizeAndCentre(int clientWidth96, int clientHeight96, const std::vector<RECT>& keepClearOf = {});
  // The frame that holds that client area at `dpi`, once it is known.
  std::optional<SIZE> FrameSizeAt(int dpi) const;

  // Fonts, icons and every control for `dpi`. List columns keep their share
  // of the width.
  void ChangeDpi(int dpi);

 private:
  struct Control {
    HWND window;
    std::optional<RECT> bounds96;  // none: placed by its owner
    int fontPixels;                // 0: no font of ours
  };
  struct Icon {
    HWND control;
    int iconId;
    int pixels;
    UniqueHIcon icon;
  };

  void Place(const Control& control);
  void ShowIcon(Icon& icon) const;

  HWND window_ = nullptr;
  int dpi_ = 96;
  std::vector<std::pair<int, UniqueGdi<HFONT>>> fonts_;  // by 96-DPI height
  std::vector<Control> controls_;
  std::vector<Icon> icons_;
  std::optional<SIZE> client96_;
};

}  // namespace zorvik
