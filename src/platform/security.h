#pragma once

#include <windows.h>

namespace zorvik {

// Whether the program runs with an administrator's full rights: the token of
// this thread (or of the process) is elevated. An administrator's token that
// is not elevated still lists the Administrators group, for deny only.
bool RunsElevated();

// Lets `message` reach `window` from programs of a lower integrity level, as
// the shell is when the program runs elevated.
void AcceptFromLowerIntegrity(HWND window, UINT message);

}  // namespace zorvik
