// Zorvik.exe: the program as shipped.
#include <windows.h>

#include <memory>

#include "program.h"
#include "system_actions.h"
#include "system_clock.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  // Runs the program with the system clock and the system actions, whose factory is called only
  // once there is a main window to give them.
  return zorvik::RunProgram(
      instance, {[](HINSTANCE app, HWND mainWindow) -> std::unique_ptr<zorvik::Actions> {
                   return std::make_unique<zorvik::SystemActions>(app, mainWindow);
                 },
                 std::make_unique<zorvik::SystemClock>()});
}
