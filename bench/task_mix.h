// The task lists the benchmarks work on.
#pragma once

#include <string>

namespace zorvik {

// A mix like a real list: daily and weekly reminders dominate, a few dated
// and power tasks, some disabled, the odd unused slot. Almost none is due at
// the clock below (Wednesday 2024-05-15 14:37).
inline std::string ScheduleTextFor(int slot) {
  const int h = slot % 24, m = (slot * 7) % 60;
  const std::string hm = std::to_string(h) + "时" + std::to_string(m) + "分";
  switch (slot % 10) {
    case 0:
    case 1:
    case 2: return "每天" + hm;
    case 3:
    case 4: return "每周" + std::to_string(slot % 7 + 1) + "日" + hm;
    case 5: return "每月" + std::to_string(slot % 28 + 1) + "日" + hm;
    case 6: return "每年" + std::to_string(slot % 12 + 1) + "月" + std::to_string(slot % 28 + 1) + "日" + hm;
    case 7: return "一次2024/" + std::to_string(slot % 12 + 1) + "/" + std::to_string(slot % 28 + 1) + "日" + hm;
    case 8: return slot % 20 == 8 ? "空闲30分钟" : "开机0时" + std::to_string(slot % 50 + 60) + "分";
    default: return slot % 20 == 9 ? "每隔45分开始8时0分" : "";  // half of these slots are unused
  }
}

}  // namespace zorvik
