/*
 * Widens an exception's UTF-8 message and shows it in a modal error box over the given owner.
 */
#include "error_box.h"

#include "text.h"

namespace zorvik {

void ShowErrorBox(HWND owner, const std::exception& error) {
  MessageBoxW(owner, Widen(error.what()).c_str(), L"Zorvik2024", MB_OK | MB_ICONERROR);
}

}  // namespace zorvik
