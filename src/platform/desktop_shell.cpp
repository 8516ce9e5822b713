/*
 * Opens a file through the desktop Explorer's shell automation object, and falls back to
 * ShellExecuteExW with this process's own rights when that fails. DesktopShell walks from the
 * shell windows collection to the desktop's window, then to its top-level browser, the active
 * view's background object and that object's Application, with a ComPointer releasing each step.
 * OpenThroughDesktopShell calls ShellExecute on the result inside its own COM apartment.
 * OpenAsDesktopUser tries that path first and reports errors only from the fallback.
 */
#include "desktop_shell.h"

#include <exdisp.h>
#include <shellapi.h>
#include <shldisp.h>
#include <shlobj.h>
#include <servprov.h>

#include <memory>

#include "handles.h"
#include "late_libraries.h"

namespace zorvik::platform {

namespace {

// Declared by the SDK, defined in no import library the program links.
constexpr CLSID kShellWindows{0x9ba05972, 0xf6a8, 0x11cf, {0xa4, 0x42, 0x00, 0xa0, 0xc9, 0x0a, 0x8f, 0x39}};
constexpr IID kIShellWindows{0x85cb6900, 0x4d95, 0x11cf, {0x96, 0x0c, 0x00, 0x80, 0xc7, 0xf4, 0xee, 0x85}};
constexpr IID kIServiceProvider{0x6d5140c1, 0x7436, 0x11ce, {0x80, 0x34, 0x00, 0xaa, 0x00, 0x60, 0x09, 0xfa}};
constexpr GUID kTopLevelBrowser{0x4c96be40, 0x915c, 0x11cf, {0x99, 0xd3, 0x00, 0xaa, 0x00, 0x4a, 0xe8, 0x37}};
constexpr IID kIShellBrowser{0x000214e2, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr IID kIDispatch{0x00020400, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr IID kIShellFolderViewDual{0xe7a1af80, 0x4d96, 0x11cf, {0x96, 0x0c, 0x00, 0x80, 0xc7, 0xf4, 0xee, 0x85}};
constexpr IID kIShellDispatch2{0xa4c6892c, 0x3ba9, 0x11d2, {0x9d, 0xea, 0x00, 0xc0, 0x4f, 0xb1, 0x61, 0x62}};

// Answers null both for a null object and for one that lacks the interface, so a chain of lookups
// can pass a failed step's result along without checking it first.
template <class Interface>
ComPointer<Interface> Query(IUnknown* object, const IID& id) {
  Interface* result = nullptr;
  if (!object || FAILED(object->QueryInterface(id, reinterpret_cast<void**>(&result)))) return nullptr;
  return ComPointer<Interface>(result);
}

// A text VARIANT that frees itself.
class TextVariant {
 public:
  explicit TextVariant(const std::wstring& text) {
    value_.vt = VT_BSTR;
    // The late-loaded SysAllocString gives null when oleaut32 cannot be loaded, leaving a VT_BSTR
    // with no text.
    value_.bstrVal = late::SysAllocString(text.c_str());
  }
  ~TextVariant() { late::SysFreeString(value_.bstrVal); }
  TextVariant(const TextVariant&) = delete;
  TextVariant& operator=(const TextVariant&) = delete;
  const VARIANT& get() const { return value_; }

 private:
  VARIANT value_{};
};

// The desktop's Explorer, as the object its scripts call ShellExecute on;
// null when no Explorer shows the desktop.
ComPointer<IShellDispatch2> DesktopShell() {
  IShellWindows* windows = nullptr;
  if (FAILED(late::CoCreateInstance(kShellWindows, kIShellWindows, reinterpret_cast<void**>(&windows)))) return nullptr;
  const ComPointer<IShellWindows> ownedWindows(windows);
  // The desktop is found by its CSIDL number in a VT_I4 variant; the root variant stays VT_EMPTY.
  VARIANT desktop{};
  desktop.vt = VT_I4;
  desktop.lVal = CSIDL_DESKTOP;
  VARIANT none{};
  long window = 0;
  IDispatch* found = nullptr;
  // S_FALSE means no window matched, so only S_OK with a dispatch pointer counts as found;
  // SWFO_NEEDDISPATCH is what asks for that pointer.
  if (windows->FindWindowSW(&desktop, &none, SWC_DESKTOP, &window, SWFO_NEEDDISPATCH, &found) != S_OK || !found)
    return nullptr;
  const ComPointer<IDispatch> ownedFound(found);
  // The window's dispatch object gives the top-level browser as a service, not through
  // QueryInterface.
  const auto services = Query<IServiceProvider>(found, kIServiceProvider);
  IShellBrowser* browser = nullptr;
  if (!services ||
      FAILED(services->QueryService(kTopLevelBrowser, kIShellBrowser, reinterpret_cast<void**>(&browser))))
    return nullptr;
  const ComPointer<IShellBrowser> ownedBrowser(browser);
  IShellView* view = nullptr;
  if (FAILED(browser->QueryActiveShellView(&view))) return nullptr;
  const ComPointer<IShellView> ownedView(view);
  IDispatch* background = nullptr;
  // SVGIO_BACKGROUND asks for the view's own object rather than its selected items; that object's
  // IShellFolderViewDual leads to the shell application.
  if (FAILED(view->GetItemObject(SVGIO_BACKGROUND, kIDispatch, reinterpret_cast<void**>(&background)))) return nullptr;
  const ComPointer<IDispatch> ownedBackground(background);
  const auto folderView = Query<IShellFolderViewDual>(background, kIShellFolderViewDual);
  IDispatch* application = nullptr;
  if (!folderView || FAILED(folderView->get_Application(&application))) return nullptr;
  const ComPointer<IDispatch> ownedApplication(application);
  // ShellExecute lives on this application object, and it belongs to Explorer, so what it starts
  // runs as the desktop's user.
  return Query<IShellDispatch2>(application, kIShellDispatch2);
}

bool OpenThroughDesktopShell(const std::wstring& file, const std::wstring& directory) {
  // The pointers declared after the apartment are destroyed before it, because locals end in
  // reverse order, so every interface is released while COM is still running.
  const ComApartment com;
  const ComPointer<IShellDispatch2> shell = DesktopShell();
  if (!shell) return false;
  const TextVariant parameters(L""), folder(directory), verb(L"open");
  VARIANT show{};
  show.vt = VT_I4;
  show.lVal = SW_SHOWNORMAL;
  // Explorer may then hand the foreground on to what it opens, as a click would.
  late::CoAllowSetForegroundWindow(shell.get());
  // The temporary Bstr for the file lives until the end of the full expression, so it outlasts the
  // call.
  return SUCCEEDED(shell->ShellExecute(Bstr(file).get(), parameters.get(), folder.get(), verb.get(), show));
}

}  // namespace

DWORD OpenAsDesktopUser(HWND owner, const std::wstring& file, const std::wstring& directory) {
  // A true answer returns 0 at once, even though what the shell starts may still fail later.
  if (OpenThroughDesktopShell(file, directory)) return 0;
  SHELLEXECUTEINFOW open{};
  open.cbSize = sizeof open;
  // SEE_MASK_NOASYNC makes the call finish the launch before returning, so its result and
  // GetLastError describe this open.
  open.fMask = SEE_MASK_NOASYNC;
  open.hwnd = owner;
  open.lpVerb = L"open";
  open.lpFile = file.c_str();
  // An empty directory is passed as null rather than as an empty string.
  open.lpDirectory = directory.empty() ? nullptr : directory.c_str();
  open.nShow = SW_SHOWNORMAL;
  return ShellExecuteExW(&open) ? 0 : GetLastError();
}

}  // namespace zorvik::platform
