#pragma once

#include <windows.h>

#include <exception>

namespace zorvik {

// The one place that shows an error raised by a conversion or by the store:
// the message text in a box titled with the program's name.
void ShowErrorBox(HWND owner, const std::exception& error);

}  // namespace zorvik
