// Texts the program composes while it starts: the boot-time notice and the
// tray menu captions that name the hotkeys.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorvik {

inline constexpr std::string_view kNotAdministratorNotice = "以管理员身份运行失败，某些功能如禁启用网卡功能或无效";

// "本次开机时间：1分15秒。" when `showBootTime` is 1 and the machine started (see
// UptimeMs) less than five minutes ago; nothing otherwise.
std::optional<std::string> BootTimeNotice(std::uint64_t uptimeMs, std::int32_t showBootTime);

// Which of the hotkeys F7, F8, F9, F10 and F11 the program holds, in that order.
using HeldHotkeys = std::array<bool, 5>;

// The captions of the items that name a hotkey; `ctrlOnHotkeys` adds Ctrl.
// A key the program does not hold is left out of its caption: the menu
// names no key that does nothing.
struct HotkeyCaptions {
  std::string lock, logOff, standby, fastRestart, fastShutdown;
  bool operator==(const HotkeyCaptions&) const = default;
};
HotkeyCaptions HotkeyCaptionsFor(std::int32_t ctrlOnHotkeys, std::string_view userName, const HeldHotkeys& held);

}  // namespace zorvik
