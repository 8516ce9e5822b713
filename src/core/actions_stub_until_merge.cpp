// TEMPORARY: stands in for the actions work until it is merged; delete then.
#include "actions.h"
#include "error.h"

namespace zorvik {

std::optional<LocalDateTime> WakeDueTime(std::string_view wakeSetting, const LocalDateTime&) {
  if (wakeSetting.empty() || wakeSetting == kNoWake) return std::nullopt;
  throw Error("stub");
}

void HangUpWithNotice(Actions& actions) {
  actions.HangUpDialup();
  actions.ShowReminder("没有可用的拨号连接");
}

void RunTrayItem(TrayItem, const Settings&, Actions&) {}
void RunHotkey(Hotkey, Actions&) {}

}  // namespace zorvik
