/*
 * Resolves each wrapped function from its library on first use, and answers that function's usual
 * failure value when it cannot be found. Each wrapper keeps a function-local static pointer, so
 * the lookup runs once per function, guarded by the language's thread-safe initialisation of
 * statics. A function found missing is never looked up again, and stays missing for the run.
 */
#include "late_libraries.h"

#include <dwmapi.h>
#include <objbase.h>
#include <wininet.h>

namespace zorvik::late {

namespace {

// The function `name` of `library`, typed as the SDK declares it, or null.
// A library loaded here is never freed: its functions are looked up once and
// kept. In a process whose manifest asks for the version 6 common controls,
// the activation context sends the load of comctl32 to that version.
template <class Function>
Function* Find(const wchar_t* library, const char* name) {
  // A library already in the process is used as it is, and only an absent one is loaded.
  HMODULE module = GetModuleHandleW(library);
  if (!module) module = LoadLibraryW(library);
  if (!module) return nullptr;
  // Casting through void* turns the FARPROC into the SDK's declared type; a null GetProcAddress
  // result stays null.
  return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Declares a static pointer named after the function with a Late suffix and typed from the SDK's
// own declaration, so a call with the wrong arguments fails to compile.
#define ZORVIK_LATE(library, function) \
  static auto* const function##Late = Find<decltype(::function)>(library, #function)

// The same for a function the headers declare only for programs that
// require the Windows version that brought it.
#define ZORVIK_LATE_AS(library, function, type) \
  static auto* const function##Late = Find<type>(library, #function)

}  // namespace

bool InitCommonControls(DWORD classes) {
  ZORVIK_LATE(L"comctl32.dll", InitCommonControlsEx);
  if (!InitCommonControlsExLate) return false;
  // The structure's size goes in its first field, as the API requires.
  const INITCOMMONCONTROLSEX controls{sizeof controls, classes};
  return InitCommonControlsExLate(&controls) != FALSE;
}

BOOL SetWindowSubclass(HWND window, SUBCLASSPROC procedure, UINT_PTR id, DWORD_PTR data) {
  ZORVIK_LATE(L"comctl32.dll", SetWindowSubclass);
  return SetWindowSubclassLate ? SetWindowSubclassLate(window, procedure, id, data) : FALSE;
}

LRESULT DefSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ZORVIK_LATE(L"comctl32.dll", DefSubclassProc);
  // Only a window subclassed above gets here, and then the library is there.
  return DefSubclassProcLate ? DefSubclassProcLate(window, message, wParam, lParam)
                             : DefWindowProcW(window, message, wParam, lParam);
}

BOOL GetOpenFileNameW(OPENFILENAMEW* dialog) {
  ZORVIK_LATE(L"comdlg32.dll", GetOpenFileNameW);
  return GetOpenFileNameWLate ? GetOpenFileNameWLate(dialog) : FALSE;
}

BOOL GetSaveFileNameW(OPENFILENAMEW* dialog) {
  ZORVIK_LATE(L"comdlg32.dll", GetSaveFileNameW);
  return GetSaveFileNameWLate ? GetSaveFileNameWLate(dialog) : FALSE;
}

HRESULT CoInitializeEx(DWORD model) {
  ZORVIK_LATE(L"ole32.dll", CoInitializeEx);
  // The reserved first argument of CoInitializeEx must be null; E_FAIL stands for a missing ole32.
  return CoInitializeExLate ? CoInitializeExLate(nullptr, model) : E_FAIL;
}

HRESULT CoCreateInstance(const CLSID& server, const IID& requested, void** object) {
  ZORVIK_LATE(L"ole32.dll", CoCreateInstance);
  // Creates in-process servers only, with no aggregating outer object.
  return CoCreateInstanceLate ? CoCreateInstanceLate(server, nullptr, CLSCTX_INPROC_SERVER, requested, object) : E_FAIL;
}

HRESULT CoAllowSetForegroundWindow(IUnknown* object) {
  ZORVIK_LATE(L"ole32.dll", CoAllowSetForegroundWindow);
  return CoAllowSetForegroundWindowLate ? CoAllowSetForegroundWindowLate(object, nullptr) : E_FAIL;
}

BSTR SysAllocString(const wchar_t* text) {
  ZORVIK_LATE(L"oleaut32.dll", SysAllocString);
  return SysAllocStringLate ? SysAllocStringLate(text) : nullptr;
}

void SysFreeString(BSTR text) {
  ZORVIK_LATE(L"oleaut32.dll", SysFreeString);
  if (SysFreeStringLate) SysFreeStringLate(text);
}

void CoUninitialize() {
  ZORVIK_LATE(L"ole32.dll", CoUninitialize);
  if (CoUninitializeLate) CoUninitializeLate();
}

void CoTaskMemFree(void* memory) {
  ZORVIK_LATE(L"ole32.dll", CoTaskMemFree);
  if (CoTaskMemFreeLate) CoTaskMemFreeLate(memory);
}

BOOL PlaySoundW(const wchar_t* sound, DWORD flags) {
  // Stopping a sound when none has ever played needs no library.
  if (!sound && !GetModuleHandleW(L"winmm.dll")) return TRUE;
  ZORVIK_LATE(L"winmm.dll", PlaySoundW);
  return PlaySoundWLate ? PlaySoundWLate(sound, nullptr, flags) : FALSE;
}

MCIERROR mciSendStringW(const wchar_t* command, HWND callback) {
  ZORVIK_LATE(L"winmm.dll", mciSendStringW);
  // No reply text is wanted, so the buffer is null with size 0. A missing winmm answers the MCI
  // error for a device that is not installed.
  return mciSendStringWLate ? mciSendStringWLate(command, nullptr, 0, callback) : MCIERR_DEVICE_NOT_INSTALLED;
}

BOOLEAN GetPwrCapabilities(SYSTEM_POWER_CAPABILITIES* capabilities) {
  ZORVIK_LATE(L"powrprof.dll", GetPwrCapabilities);
  return GetPwrCapabilitiesLate ? GetPwrCapabilitiesLate(capabilities) : FALSE;
}

bool ReadActivePowerSetting(const GUID& subgroup, const GUID& setting, bool onBattery, DWORD& index) {
  ZORVIK_LATE(L"powrprof.dll", PowerGetActiveScheme);
  ZORVIK_LATE(L"powrprof.dll", PowerReadACValueIndex);
  ZORVIK_LATE(L"powrprof.dll", PowerReadDCValueIndex);
  // All three functions must be present, because the active scheme is read through one of the
  // other two.
  if (!PowerGetActiveSchemeLate || !PowerReadACValueIndexLate || !PowerReadDCValueIndexLate) return false;
  GUID* scheme = nullptr;
  // The call allocates the active scheme's GUID, and LocalFree frees it after the read, whether
  // the read succeeds or fails.
  if (PowerGetActiveSchemeLate(nullptr, &scheme) != ERROR_SUCCESS || !scheme) return false;
  // DC is the battery value and AC the mains value; both readers share one signature, so one
  // pointer can hold either.
  const auto read = onBattery ? PowerReadDCValueIndexLate : PowerReadACValueIndexLate;
  const DWORD result = read(nullptr, scheme, &subgroup, &setting, &index);
  LocalFree(scheme);
  return result == ERROR_SUCCESS;
}

BOOL InternetAutodial(DWORD flags, HWND parent) {
  ZORVIK_LATE(L"wininet.dll", InternetAutodial);
  return InternetAutodialLate ? InternetAutodialLate(flags, parent) : FALSE;
}

DWORD RasEnumConnectionsW(RASCONNW* connections, DWORD* bytes, DWORD* count) {
  ZORVIK_LATE(L"rasapi32.dll", RasEnumConnectionsW);
  // A missing rasapi32 answers ERROR_DLL_NOT_FOUND, a Win32 error code of the same kind the
  // function itself returns.
  return RasEnumConnectionsWLate ? RasEnumConnectionsWLate(connections, bytes, count) : ERROR_DLL_NOT_FOUND;
}

DWORD RasHangUpW(HRASCONN connection) {
  ZORVIK_LATE(L"rasapi32.dll", RasHangUpW);
  return RasHangUpWLate ? RasHangUpWLate(connection) : ERROR_DLL_NOT_FOUND;
}

BOOL ChangeWindowMessageFilterEx(HWND window, UINT message, DWORD action) {
  ZORVIK_LATE(L"user32.dll", ChangeWindowMessageFilterEx);
  // The last argument, which would receive details of the filter change, is not wanted.
  return ChangeWindowMessageFilterExLate ? ChangeWindowMessageFilterExLate(window, message, action, nullptr) : FALSE;
}

HRESULT DwmGetWindowAttribute(HWND window, DWORD attribute, void* value, DWORD size) {
  ZORVIK_LATE(L"dwmapi.dll", DwmGetWindowAttribute);
  // E_NOTIMPL stands for a dwmapi that cannot be loaded.
  return DwmGetWindowAttributeLate ? DwmGetWindowAttributeLate(window, attribute, value, size) : E_NOTIMPL;
}

BOOL WTSQuerySessionInformationW(WTS_INFO_CLASS informationClass, wchar_t** buffer, DWORD* bytes) {
  ZORVIK_LATE(L"wtsapi32.dll", WTSQuerySessionInformationW);
  // Queries the current session on the local server; the buffer it fills is freed with
  // WTSFreeMemory.
  return WTSQuerySessionInformationWLate ? WTSQuerySessionInformationWLate(WTS_CURRENT_SERVER_HANDLE,
                                                                           WTS_CURRENT_SESSION, informationClass,
                                                                           buffer, bytes)
                                         : FALSE;
}

void WTSFreeMemory(void* memory) {
  ZORVIK_LATE(L"wtsapi32.dll", WTSFreeMemory);
  if (WTSFreeMemoryLate) WTSFreeMemoryLate(memory);
}

UINT GetDpiForWindow(HWND window) {
  ZORVIK_LATE_AS(L"user32.dll", GetDpiForWindow, UINT WINAPI(HWND));
  return GetDpiForWindowLate ? GetDpiForWindowLate(window) : 0;
}

BOOL AdjustWindowRectExForDpi(RECT* rect, DWORD style, BOOL menu, DWORD exStyle, UINT dpi) {
  ZORVIK_LATE_AS(L"user32.dll", AdjustWindowRectExForDpi, BOOL WINAPI(RECT*, DWORD, BOOL, DWORD, UINT));
  return AdjustWindowRectExForDpiLate ? AdjustWindowRectExForDpiLate(rect, style, menu, exStyle, dpi) : FALSE;
}

}  // namespace zorvik::late
