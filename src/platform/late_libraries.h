// The libraries that only some windows and actions use: the common controls
// and dialogs, COM, sound, dial-up, the window manager, the session
// services. Each is loaded the first time one of its functions is called and
// stays for the rest of the run, so a tray program that never opens a dialog
// or plays a sound never maps them. Every function here fails the way its
// namesake fails when its library cannot be loaded, or is too old to have it.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <mmsystem.h>
#include <powrprof.h>
#include <ras.h>
#include <wtsapi32.h>

namespace zorvik::late {

// Registers the common control classes named by ICC_* flags; false when
// the library or the classes are missing.
bool InitCommonControls(DWORD classes);
BOOL SetWindowSubclass(HWND window, SUBCLASSPROC procedure, UINT_PTR id, DWORD_PTR data);
LRESULT DefSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

BOOL GetOpenFileNameW(OPENFILENAMEW* dialog);
BOOL GetSaveFileNameW(OPENFILENAMEW* dialog);

HRESULT CoInitializeEx(DWORD model);
HRESULT CoCreateInstance(const CLSID& server, const IID& requested, void** object);
// Lets the process behind `object` take the foreground.
HRESULT CoAllowSetForegroundWindow(IUnknown* object);
BSTR SysAllocString(const wchar_t* text);
void SysFreeString(BSTR text);
void CoUninitialize();
void CoTaskMemFree(void* memory);

BOOL PlaySoundW(const wchar_t* sound, DWORD flags);
MCIERROR mciSendStringW(const wchar_t* command, HWND callback);

BOOLEAN GetPwrCapabilities(SYSTEM_POWER_CAPABILITIES* capabilities);
// The power plan's index for a setting, on mains power (`onBattery` false)
// or on battery; false when it cannot be read.
bool ReadActivePowerSetting(const GUID& subgroup, const GUID& setting, bool onBattery, DWORD& index);

BOOL InternetAutodial(DWORD flags, HWND parent);
DWORD RasEnumConnectionsW(RASCONNW* connections, DWORD* bytes, DWORD* count);
DWORD RasHangUpW(HRASCONN connection);

// Windows 7 and later.
BOOL ChangeWindowMessageFilterEx(HWND window, UINT message, DWORD action);
HRESULT DwmGetWindowAttribute(HWND window, DWORD attribute, void* value, DWORD size);
BOOL WTSQuerySessionInformationW(WTS_INFO_CLASS informationClass, wchar_t** buffer, DWORD* bytes);
void WTSFreeMemory(void* memory);

// Windows 10 1607 and later: a window's own DPI, and the frame around a
// client area at a given DPI. GetDpiForWindow gives 0 where it is missing.
UINT GetDpiForWindow(HWND window);
BOOL AdjustWindowRectExForDpi(RECT* rect, DWORD style, BOOL menu, DWORD exStyle, UINT dpi);

}  // namespace zorvik::late
