// When a hibernation wakes the machine again.
#pragma once

#include <optional>
#include <string_view>

#include "actions.h"

namespace zorvik {

// The moment a WakeSetting names, counted from `today`; none for "不唤醒" or an
// empty setting. Throws Error for a field that does not convert or lies out of
// range (hour above 23, minute above 59, day outside 1 to 9).
std::optional<LocalDateTime> WakeDueTime(std::string_view wakeSetting, const LocalDateTime& today);

}  // namespace zorvik
