// Which windows the window-closing pass asks to close before a power action.
#pragma once

#include <string>

namespace zorvik {

// What the pass learns of one top-level window.
struct TopLevelWindow {
  bool visible = false;
  bool minimized = false;
  bool ownedByWindow = false;  // an owner other than the desktop window
  bool toolWindow = false;
  bool ofThisProgram = false;
  bool titled = false;
  // Kept off the screen by the window manager: store apps that are
  // suspended or not yet shown, windows on another virtual desktop.
  bool cloaked = false;
  bool shellWindow = false;  // the one the shell names as its desktop
  std::string className;
};

// The ordinary visible (or minimized) windows of other programs, those with a
// title, get the request. The shell's own windows never do: its desktop
// answers a close request with the Shut Down dialog, and the taskbar is not
// the user's to lose.
bool AsksToClose(const TopLevelWindow& window);

}  // namespace zorvik
