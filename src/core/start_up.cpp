/*
 * Composes two startup texts: a boot-time notice, given only when asked for and within five
 * minutes of boot, and five tray menu captions that name a hotkey only when it is held. The user's
 * name is appended to the log-off caption.
 */
#include "start_up.h"

#include "grammar.h"

namespace zorvik {

std::optional<std::string> BootTimeNotice(std::uint64_t uptimeMs, std::int32_t showBootTime) {
  const std::uint64_t seconds = uptimeMs / 1000;
  if (showBootTime != 1 || seconds >= 300) return std::nullopt;
  // 75000 ms gives 75 s, so minutes 1 and rest 15, "1分15秒"; under a minute the minutes part is
  // left out, e.g. 45 s gives "45秒".
  const auto minutes = static_cast<std::uint32_t>(seconds / 60), rest = static_cast<std::uint32_t>(seconds % 60);
  std::string text = "本次开机时间：";
  if (minutes > 0) text += IntToStr(minutes) + "分";
  return text + IntToStr(rest) + "秒。";
}

HotkeyCaptions HotkeyCaptionsFor(std::int32_t ctrlOnHotkeys, std::string_view userName, const HeldHotkeys& held) {
  constexpr const char* kItems[] = {"锁屏(&K)", "注销(&L)", "待机(&W)", "快速重启(&I)", "快速关机(&Q)"};
  constexpr const char* kKeys[] = {"F7", "F8", "F9", "F10", "F11"};
  std::array<std::string, 5> captions;
  for (std::size_t i = 0; i < captions.size(); ++i) {
    captions[i] = kItems[i];
    if (held[i]) captions[i] += std::string(ctrlOnHotkeys != 0 ? " Ctrl+" : "  ") + kKeys[i];
  }
  // A "&" in the user's name would otherwise underline the letter after it.
  captions[1] += "  ";
  for (char c : userName) captions[1] += c == '&' ? std::string("&&") : std::string(1, c);
  return {captions[0], captions[1], captions[2], captions[3], captions[4]};
}

}  // namespace zorvik
