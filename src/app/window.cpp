#include "window.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "error_box.h"
#include "layout.h"

namespace zorvik {

namespace {

// Asks, before WM_DPICHANGED, for the frame a window wants at another DPI
// (Windows 10 1703 on); the headers name it only for programs that require
// that version.
constexpr UINT kGetDpiScaledSize = 0x02E4;

}  // namespace

void Window::Destroy() {
  if (!hwnd_) return;
  const HWND hwnd = hwnd_;
  Unbind();
  DestroyWindow(hwnd);
}

Window* Window::BoundTo(HWND hwnd) { return reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)); }

void Window::Bind(HWND hwnd) {
  hwnd_ = hwnd;
  layout_.Attach(hwnd);
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

void Window::Unbind() {
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  hwnd_ = nullptr;
}

HWND Window::CreatePlain(HINSTANCE instance, const wchar_t* className, DWORD exStyle, const wchar_t* title,
                         DWORD style, HWND owner) {
  if (!RegisterWindowClass(instance, className, WindowProcedure)) return nullptr;
  return CreateWindowExW(exStyle, className, title, style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                         CW_USEDEFAULT, owner, nullptr, instance, this);
}

HWND Window::CreateFromTemplate(HINSTANCE instance, const DLGTEMPLATE* dialogTemplate, HWND owner) {
  return CreateDialogIndirectParamW(instance, dialogTemplate, owner, DialogProcedure, reinterpret_cast<LPARAM>(this));
}

HWND Window::CreateOwnedByWindow(std::unique_ptr<Window> window, HINSTANCE instance, const wchar_t* className,
                                 DWORD exStyle, const wchar_t* title, DWORD style, HWND owner) {
  // WM_NCCREATE takes the object from `window`; should creation fail after
  // that, WM_NCDESTROY deletes it, and before that `window` still does.
  Window* object = window.get();
  object->pendingOwner_ = &window;
  return object->CreatePlain(instance, className, exStyle, title, style, owner);
}

LRESULT CALLBACK Window::WindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->Bind(hwnd);
    if (self->pendingOwner_) {
      self->ownedByWindow_ = std::move(*self->pendingOwner_);
      self->pendingOwner_ = nullptr;
    }
  }
  Window* self = BoundTo(hwnd);
  if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    std::unique_ptr<Window> dying = std::move(self->ownedByWindow_);
    self->Unbind();
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  if (const std::optional<LRESULT> result = self->Dispatch(message, wParam, lParam)) return *result;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

INT_PTR CALLBACK Window::DialogProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) reinterpret_cast<Window*>(lParam)->Bind(hwnd);
  Window* self = BoundTo(hwnd);
  if (!self) return FALSE;
  if (message == WM_NCDESTROY) {
    std::unique_ptr<Window> dying = std::move(self->ownedByWindow_);
    self->Unbind();
    return FALSE;
  }
  const std::optional<LRESULT> result = self->Dispatch(message, wParam, lParam);
  if (message == WM_INITDIALOG) return TRUE;  // the default focus
  if (!result) return FALSE;
  SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, *result);
  return TRUE;
}

std::optional<LRESULT> Window::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    switch (message) {
      case WM_CREATE:
      case WM_INITDIALOG:
        OnCreate();
        return 0;
      case WM_COMMAND:
        if (OnCommand(LOWORD(wParam), HIWORD(wParam))) return 0;
        break;
      case WM_NOTIFY:
        if (OnNotify(*reinterpret_cast<const NMHDR*>(lParam))) return 0;
        break;
      case WM_CLOSE:
        if (OnClose()) return 0;
        break;
      case WM_DESTROY:
        OnDestroy();
        break;
      case kGetDpiScaledSize:
        // The same client area, scaled. Unanswered, the dialog manager would
        // size a form by the dialog font, which none of its controls use.
        if (const std::optional<SIZE> frame = layout_.FrameSizeAt(static_cast<int>(wParam))) {
          *reinterpret_cast<SIZE*>(lParam) = *frame;
          return TRUE;
        }
        break;
      case WM_DPICHANGED: {
        const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                     suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
        layout_.ChangeDpi(HIWORD(wParam));
        OnDpiChanged();
        return 0;
      }
      default:
        break;
    }
    return OnMessage(message, wParam, lParam);
  } catch (const std::exception& error) {
    ShowErrorBox(hwnd_, error);
  } catch (...) {
    ShowErrorBox(hwnd_, std::runtime_error("未知错误"));
  }
  // The handler stopped half-way: the message counts as handled, so that no
  // default handling acts on what it left.
  return 0;
}

}  // namespace zorvik
