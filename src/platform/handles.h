// Owning wrappers for the Windows handles the program keeps, and for the
// states it sets and must set back (a selected GDI object, COM on a thread).
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>

#include "late_libraries.h"

namespace zorvik {

struct RegKeyCloser {
  void operator()(HKEY key) const { RegCloseKey(key); }
};
using UniqueHKey = std::unique_ptr<std::remove_pointer_t<HKEY>, RegKeyCloser>;

struct HandleCloser {
  void operator()(HANDLE handle) const {
    if (handle && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

struct FindCloser {
  void operator()(HANDLE search) const {
    if (search != INVALID_HANDLE_VALUE) FindClose(search);
  }
};
using UniqueFind = std::unique_ptr<void, FindCloser>;

struct IconDestroyer {
  void operator()(HICON icon) const { DestroyIcon(icon); }
};
using UniqueHIcon = std::unique_ptr<std::remove_pointer_t<HICON>, IconDestroyer>;

struct MenuDestroyer {
  void operator()(HMENU menu) const { DestroyMenu(menu); }
};
using UniqueHMenu = std::unique_ptr<std::remove_pointer_t<HMENU>, MenuDestroyer>;

struct GdiObjectDeleter {
  void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
template <typename T>
using UniqueGdi = std::unique_ptr<std::remove_pointer_t<T>, GdiObjectDeleter>;

// Both handles that starting a process gives.
struct ProcessHandles {
  ProcessHandles() = default;
  explicit ProcessHandles(const PROCESS_INFORMATION& started)
      : process(started.hProcess), thread(started.hThread) {}
  UniqueHandle process, thread;
};

// A window's device context, released to that window.
struct DcReleaser {
  HWND window = nullptr;
  void operator()(HDC dc) const { ReleaseDC(window, dc); }
};
using UniqueWindowDc = std::unique_ptr<std::remove_pointer_t<HDC>, DcReleaser>;
inline UniqueWindowDc GetWindowDc(HWND window) { return UniqueWindowDc(GetDC(window), DcReleaser{window}); }

// An object selected into a device context: the one it replaced is put
// back. Holds nothing when the selection failed.
struct SelectionRestorer {
  HDC dc = nullptr;
  void operator()(HGDIOBJ replaced) const { SelectObject(dc, replaced); }
};
using SelectedObject = std::unique_ptr<void, SelectionRestorer>;
inline SelectedObject SelectInto(HDC dc, HGDIOBJ object) {
  return SelectedObject(SelectObject(dc, object), SelectionRestorer{dc});
}

// A COM interface pointer, released once.
struct ComReleaser {
  void operator()(IUnknown* object) const { object->Release(); }
};
template <class Interface>
using ComPointer = std::unique_ptr<Interface, ComReleaser>;

// A COM text, freed once.
class Bstr {
 public:
  explicit Bstr(const std::wstring& text) : text_(late::SysAllocString(text.c_str())) {}
  Bstr() = default;
  ~Bstr() { late::SysFreeString(text_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  BSTR get() const { return text_; }
  BSTR* receive() { return &text_; }

 private:
  BSTR text_ = nullptr;
};

// COM on the calling thread for as long as it lives, when it could be started
// (a thread already in another apartment still has COM, and nothing to undo).
class ComApartment {
 public:
  ComApartment() : result_(late::CoInitializeEx(COINIT_APARTMENTTHREADED)) {}
  ~ComApartment() {
    if (SUCCEEDED(result_)) late::CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  HRESULT result_;
};

}  // namespace zorvik
