#include "start_up.h"

#include "grammar.h"

namespace zorvik {

std::optional<std::string> BootTimeNotice(std::uint32_t tickCountMs, std::int32_t showBootTime) {
  const std::uint32_t seconds = tickCountMs / 1000;
  if (showBootTime != 1 || seconds >= 300) return std::nullopt;
  const std::uint32_t minutes = seconds / 60, rest = seconds % 60;
  std::string text = "本次开机时间：";
  if (minutes > 0) text += IntToStr(minutes) + "分";
  return text + IntToStr(rest) + "秒。";
}

HotkeyCaptions HotkeyCaptionsFor(std::int32_t ctrlOnHotkeys, std::string_view userName) {
  // A "&" in the user's name would otherwise underline the letter after it.
  std::string name;
  for (char c : userName) name += c == '&' ? std::string("&&") : std::string(1, c);
  if (ctrlOnHotkeys == 0)
    return {"锁屏(&K)  F7", "注销(&L)  F8  " + name, "待机(&W)  F9", "快速重启(&I)  F10", "快速关机(&Q)  F11"};
  return {"锁屏(&K) Ctrl+F7", "注销(&L) Ctrl+F8  " + name, "待机(&W) Ctrl+F9", "快速重启(&I) Ctrl+F10",
          "快速关机(&Q) Ctrl+F11"};
}

}  // namespace zorvik
