/*
 * Checks AsksToClose against one ordinary window, visible, titled and of class Notepad. Each case
 * changes that window in a single way, so each row shows which property alone keeps the window
 * from being asked to close.
 */
#include "window_closing.h"

#include <gtest/gtest.h>

namespace zorvik {
namespace {

// The baseline that AsksToClose accepts; each case changes only what its lambda sets.
TopLevelWindow Ordinary() {
  TopLevelWindow window;
  window.visible = true;
  window.titled = true;
  window.className = "Notepad";
  return window;
}

TEST(WindowClosingTest, AsksOnlyOrdinaryWindowsOfOtherPrograms) {
  struct Case {
    const char* what;
    void (*change)(TopLevelWindow&);
    bool asked;
  };
  // A minimized window is asked though not visible. Shell classes match regardless of case and
  // only in full, so a longer name or a shorter part of one is still asked.
  const Case cases[] = {
      {"visible and titled", [](TopLevelWindow&) {}, true},
      {"minimized, not visible", [](TopLevelWindow& w) { w.visible = false, w.minimized = true; }, true},
      {"hidden", [](TopLevelWindow& w) { w.visible = false; }, false},
      {"owned", [](TopLevelWindow& w) { w.ownedByWindow = true; }, false},
      {"tool window", [](TopLevelWindow& w) { w.toolWindow = true; }, false},
      {"this program's", [](TopLevelWindow& w) { w.ofThisProgram = true; }, false},
      {"untitled", [](TopLevelWindow& w) { w.titled = false; }, false},
      {"cloaked", [](TopLevelWindow& w) { w.cloaked = true; }, false},
      {"the shell's desktop", [](TopLevelWindow& w) { w.shellWindow = true; }, false},
      {"Progman", [](TopLevelWindow& w) { w.className = "Progman"; }, false},
      {"WorkerW", [](TopLevelWindow& w) { w.className = "WorkerW"; }, false},
      {"Shell_TrayWnd", [](TopLevelWindow& w) { w.className = "Shell_TrayWnd"; }, false},
      {"Shell_SecondaryTrayWnd", [](TopLevelWindow& w) { w.className = "Shell_SecondaryTrayWnd"; }, false},
      {"progman, as Windows compares classes", [](TopLevelWindow& w) { w.className = "PROGMAN"; }, false},
      {"a class that only begins like the shell's", [](TopLevelWindow& w) { w.className = "ProgmanX"; }, true},
      {"a class that is a part of the shell's", [](TopLevelWindow& w) { w.className = "Shell_Tray"; }, true},
  };
  for (const Case& c : cases) {
    // A fresh copy per case, so no change carries over into the next row.
    TopLevelWindow window = Ordinary();
    c.change(window);
    EXPECT_EQ(AsksToClose(window), c.asked) << c.what;
  }
}

}  // namespace
}  // namespace zorvik
