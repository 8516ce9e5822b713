// Opening files, folders and web pages as the user of the desktop. The program
// runs elevated, and what it opens itself would run elevated too, and after
// an elevation with another account's password, in that account's profile.
#pragma once

#include <windows.h>

#include <string>

namespace zorvik::platform {

// Opens `file` (a document, folder, program or address) with the verb "open",
// `directory` (may be empty) as its working directory: through the desktop's
// Explorer, which runs as the user who sees the desktop, and with this
// program's own rights only where there is no such shell (no Explorer
// running, or Wine). There, the shell's own message names a file it cannot
// open, owned by `owner`. Answers the error of an open that failed here, or
// 0: the desktop shell opens on its own time and tells nothing back.
DWORD OpenAsDesktopUser(HWND owner, const std::wstring& file, const std::wstring& directory);

}  // namespace zorvik::platform
