/*
 * Wraps the common dialog's open and save boxes and the shell's folder browser; each answers the
 * chosen path, or an empty answer on cancel. RunFileDialog serves both file choices and differs
 * only in which late-loaded dialog function it calls.
 */
#include "file_dialogs.h"

#include <shlobj.h>

#include <memory>

#include "handles.h"
#include "late_libraries.h"

namespace zorvik {

namespace {

std::optional<std::wstring> RunFileDialog(HWND owner, const FileDialogOptions& options, bool save) {
  std::wstring filter = options.filter;
  // The '|' separators become the NULs the dialog expects, and two more NULs end the list:
  // "Text(*.txt)|*.txt" becomes "Text(*.txt)\0*.txt\0\0".
  for (wchar_t& c : filter) {
    if (c == L'|') c = L'\0';
  }
  filter.append(2, L'\0');
  // The dialog writes the chosen path here, so the buffer must be zeroed to start with no preset
  // name.
  wchar_t file[32768] = {};
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = options.filter.empty() ? nullptr : filter.c_str();
  dialog.nFilterIndex = static_cast<DWORD>(options.filterIndex);
  dialog.lpstrFile = file;
  dialog.nMaxFile = static_cast<DWORD>(std::size(file));
  dialog.lpstrInitialDir = options.initialFolder.empty() ? nullptr : options.initialFolder.c_str();
  dialog.lpstrTitle = options.title.empty() ? nullptr : options.title.c_str();
  // OFN_NOCHANGEDIR leaves the process's current folder as it was after the user browses.
  dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  const BOOL chosen = save ? late::GetSaveFileNameW(&dialog) : late::GetOpenFileNameW(&dialog);
  // A cancel and a failure, including a comdlg32 that cannot be loaded, both give none.
  if (!chosen) return std::nullopt;
  return std::wstring(file);
}

struct CoTaskMemFreer {
  void operator()(void* memory) const { late::CoTaskMemFree(memory); }
};

}  // namespace

std::optional<std::wstring> ChooseFileToOpen(HWND owner, const FileDialogOptions& options) {
  return RunFileDialog(owner, options, false);
}

std::optional<std::wstring> ChooseFileToSave(HWND owner, const FileDialogOptions& options) {
  return RunFileDialog(owner, options, true);
}

std::wstring ChooseFolder(HWND owner, std::wstring_view prompt) {
  // The new-style browser is built from COM objects.
  const ComApartment com;
  const std::wstring title(prompt);
  wchar_t name[MAX_PATH] = {};
  BROWSEINFOW browse{};
  browse.hwndOwner = owner;
  browse.pszDisplayName = name;
  browse.lpszTitle = title.c_str();
  browse.ulFlags = BIF_STATUSTEXT | BIF_EDITBOX | BIF_NEWDIALOGSTYLE;
  std::wstring folder;
  // The item list SHBrowseForFolderW returns is the caller's to free with CoTaskMemFree; a cancel
  // gives null and leaves the folder empty.
  if (const std::unique_ptr<ITEMIDLIST, CoTaskMemFreer> chosen(SHBrowseForFolderW(&browse)); chosen) {
    wchar_t path[MAX_PATH] = {};
    // An item with no file system path gives an empty answer as well.
    if (SHGetPathFromIDListW(chosen.get(), path)) folder = path;
  }
  return folder;
}

}  // namespace zorvik
