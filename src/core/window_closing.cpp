#include "window_closing.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string_view>

namespace zorvik {
namespace {

// The classes of the desktop (Progman, and WorkerW behind its wallpaper) and
// of the taskbars. Windows compares class names without regard to case.
bool IsShellClass(std::string_view className) {
  constexpr std::string_view kShellClasses[] = {"Progman", "WorkerW", "Shell_TrayWnd", "Shell_SecondaryTrayWnd"};
  const auto sameIgnoringCase = [&](std::string_view shellClass) {
    return std::equal(className.begin(), className.end(), shellClass.begin(), shellClass.end(), [](char a, char b) {
      return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
  };
  return std::any_of(std::begin(kShellClasses), std::end(kShellClasses), sameIgnoringCase);
}

}  // namespace

bool AsksToClose(const TopLevelWindow& window) {
  if (!window.visible && !window.minimized) return false;
  if (window.ownedByWindow || window.toolWindow || window.ofThisProgram || !window.titled) return false;
  if (window.cloaked || window.shellWindow) return false;
  return !IsShellClass(window.className);
}

}  // namespace zorvik
