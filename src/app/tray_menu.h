// The tray icon's popup menu.
#pragma once

#include <windows.h>

#include <optional>

#include "actions.h"
#include "tray_commands.h"
#include "handles.h"
#include "start_up.h"

namespace zorvik {

// Builds the menu, top to bottom, with the hotkey captions of this start
// and "启用监控(&E)" checked.
UniqueHMenu CreateTrayMenu(const HotkeyCaptions& captions);

// The tray item a menu command runs through the actions, if it is one.
std::optional<TrayItem> TrayItemForCommand(UINT id);

}  // namespace zorvik
