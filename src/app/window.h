// The one base of every window and dialog of the program. It ties the HWND
// to its object in one place, unties it before either goes away, and is the
// one place where an exception from a handler ends: it is shown in the
// error box and the window goes on. It also keeps each window laid out for
// the scale of the monitor it is on.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>

#include "layout.h"

namespace zorvik {

class Window {
 public:
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  virtual ~Window() { Destroy(); }

  // Unbinds the window first, so that none of the messages its destruction
  // sends reaches the object, then destroys it. A class whose members must
  // outlive the window (its fonts) calls it from its own destructor.
  void Destroy();

  HWND hwnd() const { return hwnd_; }
  HWND Item(int id) const { return GetDlgItem(hwnd_, id); }

  // The object bound to `hwnd`, or null (not ours, not yet or no longer bound).
  static Window* BoundTo(HWND hwnd);

 protected:
  Window() = default;

  // A window of class `className` (registered here with the program's icon,
  // cursor and background); `this` is bound from WM_NCCREATE on.
  HWND CreatePlain(HINSTANCE instance, const wchar_t* className, DWORD exStyle, const wchar_t* title, DWORD style,
                   HWND owner);
  // A dialog from an in-memory template; `this` is bound at WM_INITDIALOG.
  HWND CreateFromTemplate(HINSTANCE instance, const DLGTEMPLATE* dialogTemplate, HWND owner);
  // As CreatePlain, for a window that owns its object: the object is deleted
  // when the window is destroyed, or here when no window could be made.
  static HWND CreateOwnedByWindow(std::unique_ptr<Window> window, HINSTANCE instance, const wchar_t* className,
                                  DWORD exStyle, const wchar_t* title, DWORD style, HWND owner);

  // The message hooks. WM_CREATE and WM_INITDIALOG both come as OnCreate.
  // A hook returning false (or no value) leaves the message to the default
  // handling.
  virtual void OnCreate() {}
  virtual bool OnCommand(int /*id*/, int /*notification*/) { return false; }
  virtual bool OnNotify(const NMHDR& /*header*/) { return false; }
  virtual bool OnClose() { return false; }
  virtual void OnDestroy() {}
  virtual std::optional<LRESULT> OnMessage(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/) {
    return std::nullopt;
  }
  // After the window has moved to a monitor of another scale and its layout
  // has followed: for what the layout does not know of.
  virtual void OnDpiChanged() {}

  HWND hwnd_ = nullptr;
  // Outlives the window: the fonts and icons its controls show.
  Layout layout_;

 private:
  static LRESULT CALLBACK WindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static INT_PTR CALLBACK DialogProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void Bind(HWND hwnd);
  void Unbind();
  // The hooks, with every exception caught and shown; no value: not handled.
  std::optional<LRESULT> Dispatch(UINT message, WPARAM wParam, LPARAM lParam);

  // Set for a window that owns its object: released at WM_NCDESTROY.
  std::unique_ptr<Window> ownedByWindow_;
  // While CreateOwnedByWindow waits for WM_NCCREATE: where the object's owner is.
  std::unique_ptr<Window>* pendingOwner_ = nullptr;
};

}  // namespace zorvik
