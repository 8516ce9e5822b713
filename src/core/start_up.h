// Texts the program composes while it starts: the boot-time notice and the
// tray menu captions that name the hotkeys.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorvik {

inline constexpr std::string_view kNotAdministratorNotice = "以管理员身份运行失败，某些功能如禁启用网卡功能或无效";

// "本次开机时间：1分15秒。" when `showBootTime` is 1 and the machine started less
// than five minutes ago; nothing otherwise.
std::optional<std::string> BootTimeNotice(std::uint32_t tickCountMs, std::int32_t showBootTime);

// The captions of the items that name a hotkey; `ctrlOnHotkeys` adds Ctrl.
struct HotkeyCaptions {
  std::string lock, logOff, standby, fastRestart, fastShutdown;
  bool operator==(const HotkeyCaptions&) const = default;
};
HotkeyCaptions HotkeyCaptionsFor(std::int32_t ctrlOnHotkeys, std::string_view userName);

}  // namespace zorvik
