// Resource and command identifiers shared by the .rc file and the code.
#pragma once

#define IDI_MAINICON 1
// The tray icons (at start, monitoring on, monitoring off), each drawn for a
// dark taskbar and for a light one.
#define IDI_TRAY_START_DARK 2
#define IDI_TRAY_ON_DARK 3
#define IDI_TRAY_OFF_DARK 4
#define IDI_TRAY_START_LIGHT 5
#define IDI_TRAY_ON_LIGHT 6
#define IDI_TRAY_OFF_LIGHT 7
// The pictures beside the countdown's buttons: a tick for "now", a cross
// for "cancel".
#define IDI_RUN_NOW 8
#define IDI_CANCEL_COUNTDOWN 9

// Tray menu commands: 100 + the item's place in the menu of old; the lock
// and clean-up items, which had no number there, take 150 and 151.
#define IDM_MONITORING 101
#define IDM_SETTINGS 104
#define IDM_HISTORY 122
#define IDM_LOCK 150
#define IDM_LOGOFF 106
#define IDM_STANDBY 107
#define IDM_HIBERNATE 108
#define IDM_RESTART 109
#define IDM_SHUTDOWN 110
#define IDM_OPEN_CD 111
#define IDM_CLOSE_CD 112
#define IDM_MONITOR_OFF 113
#define IDM_CLEAN_JUNK 151
#define IDM_FAST_RESTART 118
#define IDM_FAST_SHUTDOWN 119
#define IDM_UPDATE_PAGE 120
#define IDM_HOME_PAGE 121
#define IDM_ABOUT 115
#define IDM_HELP 116
#define IDM_EXIT 117

// Controls of the countdown window. The cancel button is IDCANCEL, so Esc
// reaches it the way it reaches every dialog's cancel button.
#define IDC_RUN_NOW 201
#define IDC_CANCEL_COUNTDOWN IDCANCEL
#define IDC_POSTPONE 202
#define IDC_POSTPONE_MINUTES 203
