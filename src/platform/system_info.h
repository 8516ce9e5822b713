// Facts about the running system that the dialogs show.
#pragma once

#include <string>

namespace zorvik {

// The real major version (10 on Windows 10 and 11), whatever the manifest says.
int OsMajorVersion();

// Whether the taskbar is drawn light (Windows 10 1903 and later, when the
// user picks the light theme for Windows itself); dark everywhere else.
bool TaskbarIsLight();

// Now, as the user's short date and long time, for the export header.
std::string LocalDateTimeText();

}  // namespace zorvik
