// Window geometry given in pixels at 96 DPI, scaled to the screen's DPI.
#pragma once

#include <windows.h>

#include <vector>

#include "handles.h"

namespace zorvik {

int Scaled(int pixels);

// Registers a window class of ours once: the program's icon, the arrow
// cursor, the dialog background. False only when the class cannot be made.
bool RegisterWindowClass(HINSTANCE instance, const wchar_t* className, WNDPROC procedure, int extraBytes = 0);

// 宋体 at `pixels` character height, scaled.
UniqueGdi<HFONT> CreateSongtiFont(int pixels);

// A child control at a 96-DPI rectangle, in the given font.
HWND CreateControl(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style, int id, RECT bounds96,
                   HFONT font);

// Resizes a top-level window to a client area of the given 96-DPI size and
// centres it on the work area of its monitor; where that would cover one of
// the frames `keepClearOf`, it goes below or above them instead.
void SizeAndCentre(HWND window, int clientWidth96, int clientHeight96, const std::vector<RECT>& keepClearOf = {});

}  // namespace zorvik
