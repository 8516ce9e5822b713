// The tray menu's power items and the five hotkeys, and the steps each runs.
#pragma once

#include "actions.h"
#include "task_store.h"

namespace zorvik {

enum class TrayItem {
  Lock, LogOff, Standby, Hibernate, Restart, ShutDown, OpenCdDoor, CloseCdDoor, MonitorOff, CleanJunk, FastRestart,
  FastShutdown
};
enum class Hotkey { F7, F8, F9, F10, F11 };

// Runs the steps of a tray item; `closeProgramsBeforeStandby` decides whether
// standby and hibernate close other programs' windows first.
void RunTrayItem(TrayItem item, const Settings& settings, Actions& actions);
void RunHotkey(Hotkey key, Actions& actions);

}  // namespace zorvik
