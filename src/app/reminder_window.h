// The reminder window: one notice text and the time it was shown. A new one
// opens for every notice; those already open stay until closed one by one.
#pragma once

#include <windows.h>

#include <string_view>
#include <vector>

#include "actions.h"

namespace zorvik {

inline constexpr wchar_t kReminderClassName[] = L"TForm6";
inline constexpr int kReminderTextId = 101;   // the notice text
inline constexpr int kReminderTimeId = 102;   // the time
inline constexpr int kReminderOkId = 103;  // "确定", closes the window

// Opens the window, topmost, centred on the screen unless that would cover
// one of the frames `keepClearOf`.
HWND ShowReminderWindow(HINSTANCE instance, std::string_view text, const LocalDateTime& now,
                        const std::vector<RECT>& keepClearOf);

// The frames of this thread's reminder windows that are open on the screen.
std::vector<RECT> OpenReminderFrames();

}  // namespace zorvik
