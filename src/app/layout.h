// Window geometry given in pixels at 96 DPI, scaled to the screen's DPI.
#pragma once

#include <windows.h>

#include "handles.h"

namespace zorvik {

int Scaled(int pixels);

// 宋体 at `pixels` character height, scaled.
UniqueGdi<HFONT> CreateSongtiFont(int pixels);

// A child control at a 96-DPI rectangle, in the given font.
HWND CreateControl(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style, int id, RECT bounds96,
                   HFONT font);

// Resizes a top-level window to a client area of the given 96-DPI size and
// centres it on the work area of its monitor.
void SizeAndCentre(HWND window, int clientWidth96, int clientHeight96);

}  // namespace zorvik
