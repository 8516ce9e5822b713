// Checks that a window's controls fit: each visible child lies inside the
// client area, and the text of each label, button and check box fits its
// control in the control's own font. Catches layouts that break at another
// DPI or with another font.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace zorvik::testing {

// One line per problem, naming the control by its class and text. The
// fonts of another process's controls cannot be read: `foreignFont` stands
// in for them.
std::vector<std::string> LayoutProblems(HWND window, HFONT foreignFont = nullptr);

}  // namespace zorvik::testing
