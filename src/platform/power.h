// Power, session and hardware operations: one Windows call each, run as
// they are asked for. Which ones run, and in which order, is core's business.
#pragma once

#include <windows.h>

#include <optional>

#include "actions.h"
#include "handles.h"

namespace zorvik::platform {

void LogOff();
// What the machine's power capabilities offer; both when they cannot be read.
SleepSupport SupportedSleep();
void Standby();
void Hibernate();
// Arms a timer that wakes the machine at `wakeAt` (local time). The timer has
// to stay open while the machine sleeps: the caller keeps it. Null when it
// could not be armed to wake the machine.
UniqueHandle ArmWakeTimer(const LocalDateTime& wakeAt);
// Whether the power plan in force lets timers wake the machine; true when
// that cannot be read.
bool WakeTimersAllowed();
// Suspends the machine, not forced: the scheduled hibernation.
void Suspend();
void Restart();
void ShutDown();
// The kernel restarts or powers off at once: no log-off, nobody is told.
void FastRestart();
void FastShutdown();
void LockWorkstation();
// Both return once the door has moved; `callbackWindow` is the main window.
void OpenCdDoor(HWND callbackWindow);
void CloseCdDoor(HWND callbackWindow);
// Asks `ownWindow`, a top-level window of this program, to switch the
// monitors off, and returns at once.
void MonitorOff(HWND ownWindow);
// Posts WM_CLOSE to every visible or minimized, unowned, titled top-level
// window of other processes that is not a tool window, cloaked or the
// shell's (see AsksToClose); waits for none.
void CloseOtherWindows();
// The forced log-off, restart and power calls need it; once per process.
void EnableShutdownPrivilege();

}  // namespace zorvik::platform
