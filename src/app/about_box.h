// The about box: made anew at each use, modeless, gone when closed.
#pragma once

#include <windows.h>

namespace zorvik {

void ShowAboutBox(HINSTANCE instance);

}  // namespace zorvik
