// Resource and command identifiers shared by the .rc file and the code.
#pragma once

#define IDI_MAINICON 1
#define IDI_ENASHUT 2
#define IDI_DISSHUT 3

// Tray menu commands: 100 + the item's number.
#define IDM_N17_EXIT 117
