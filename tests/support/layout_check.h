// Checks that a window's controls fit: each visible child lies inside the
// client area, and the text of each label, button and check box fits its
// control in the control's own font, beside the control's picture if it has
// one. Catches layouts that break at another DPI or with another font.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace zorvik::testing {

// One line per problem, naming the control by its class and text, for the
// window shown at `dpi` (without one: the screen's). The fonts of another
// process's controls cannot be read: the program's 宋体 at that DPI stands
// in for them.
std::vector<std::string> LayoutProblems(HWND window, std::optional<int> dpi = std::nullopt);

// The frame Windows suggests with WM_DPICHANGED when `window` moves from a
// monitor of `oldDpi` to one of `newDpi`: the same corner, the client area
// scaled, the frame's own borders as they are.
RECT SuggestedFrame(HWND window, int oldDpi, int newDpi);

}  // namespace zorvik::testing
