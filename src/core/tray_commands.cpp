/*
 * Turns a tray menu item or a hotkey into calls on Actions, closing other programs' windows first
 * for the items that end the session. Tray standby and hibernate first check CanSleep, then close
 * windows only when closeProgramsInForce is true, so a policy value overrides the user's stored
 * choice.
 */
#include "tray_commands.h"

namespace zorvik {

void RunTrayItem(TrayItem item, const Settings& settings, Actions& actions) {
  // Read once through the policy-aware accessor, since only the two sleep items use it.
  const bool closeBeforeSleep = settings.closeProgramsInForce();
  switch (item) {
    case TrayItem::Lock: actions.LockWorkstation(); return;
    case TrayItem::LogOff: actions.CloseOtherWindows(); actions.LogOff(); return;
    case TrayItem::Standby:
      // When sleep is refused, the windows are left open as well as nothing being slept.
      if (!CanSleep(SleepKind::Standby, actions)) return;
      if (closeBeforeSleep) actions.CloseOtherWindows();
      actions.Standby();
      return;
    case TrayItem::Hibernate:
      if (!CanSleep(SleepKind::Hibernate, actions)) return;
      if (closeBeforeSleep) actions.CloseOtherWindows();
      actions.Hibernate();
      return;
    case TrayItem::Restart: actions.CloseOtherWindows(); actions.Restart(); return;
    case TrayItem::ShutDown: actions.CloseOtherWindows(); actions.ShutDown(); return;
    case TrayItem::OpenCdDoor: actions.OpenCdDoor(); return;
    case TrayItem::CloseCdDoor: actions.CloseCdDoor(); return;
    case TrayItem::MonitorOff: actions.MonitorOff(); return;
    case TrayItem::CleanJunk: actions.CleanJunk(); return;
    case TrayItem::FastRestart: actions.CloseOtherWindows(); actions.FastRestart(); return;
    case TrayItem::FastShutdown: actions.CloseOtherWindows(); actions.FastShutdown(); return;
  }
}

// Hotkeys take no settings, so the close-programs choice and its policy never touch them.
void RunHotkey(Hotkey key, Actions& actions) {
  switch (key) {
    case Hotkey::F7: actions.LockWorkstation(); return;
    case Hotkey::F8: actions.CloseOtherWindows(); actions.LogOff(); return;
    // Standby by hotkey never closes windows, unlike the menu item.
    case Hotkey::F9:
      if (CanSleep(SleepKind::Standby, actions)) actions.Standby();
      return;
    case Hotkey::F10: actions.CloseOtherWindows(); actions.FastRestart(); return;
    case Hotkey::F11: actions.CloseOtherWindows(); actions.FastShutdown(); return;
  }
}

}  // namespace zorvik
