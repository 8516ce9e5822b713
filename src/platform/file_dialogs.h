// The shell's open, save and folder dialogs.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace zorvik {

struct FileDialogOptions {
  std::wstring title;          // empty: the dialog's own
  std::wstring filter;         // "文本文件(*.txt)|*.txt|..."; empty: none
  int filterIndex = 1;         // 1-based, as the dialog counts
  std::wstring initialFolder;  // empty: the dialog's own choice
};

// The chosen file's full path, or none when the user cancels.
std::optional<std::wstring> ChooseFileToOpen(HWND owner, const FileDialogOptions& options);
// The dialog adds no extension and asks nothing before replacing a file:
// what becomes of the typed name is the caller's decision.
std::optional<std::wstring> ChooseFileToSave(HWND owner, const FileDialogOptions& options);

// The shell's folder browser with `prompt` above the tree; empty when the
// user cancels.
std::wstring ChooseFolder(HWND owner, std::wstring_view prompt);

}  // namespace zorvik
