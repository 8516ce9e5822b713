// Resource and command identifiers shared by the .rc file and the code.
#pragma once

#define IDI_MAINICON 1
#define IDI_ENASHUT 2
#define IDI_DISSHUT 3

// Tray menu commands: 100 + the item's number. K1 and L1 have no number of
// their own and take 150 and 151.
#define IDM_N1_MONITORING 101
#define IDM_N4_SETTINGS 104
#define IDM_K1_LOCK 150
#define IDM_N6_LOGOFF 106
#define IDM_N7_STANDBY 107
#define IDM_N8_HIBERNATE 108
#define IDM_N9_RESTART 109
#define IDM_N10_SHUTDOWN 110
#define IDM_N11_OPEN_CD 111
#define IDM_N12_CLOSE_CD 112
#define IDM_N13_MONITOR_OFF 113
#define IDM_L1_CLEAN 151
#define IDM_N18_FAST_RESTART 118
#define IDM_N19_FAST_SHUTDOWN 119
#define IDM_N20_UPDATE_PAGE 120
#define IDM_N21_HOME_PAGE 121
#define IDM_N15_ABOUT 115
#define IDM_N16_HELP 116
#define IDM_N17_EXIT 117

// Controls of the countdown window. BitBtn2 is the cancel button, so Esc
// reaches it the way it reaches every dialog's cancel button.
#define IDC_BITBTN1 201
#define IDC_BITBTN2 IDCANCEL
