#include "actions.h"

#include <string>

#include "error.h"

namespace zorvik {

void HangUpWithNotice(Actions& actions) {
  switch (actions.HangUpDialup()) {
    case HangUpOutcome::NoConnection: actions.ShowReminder("没有可用的拨号连接"); return;
    case HangUpOutcome::Failed: actions.ShowReminder("断开失败"); return;
    case HangUpOutcome::Done: actions.ShowReminder("断开成功"); return;
    case HangUpOutcome::NotListed: return;
  }
}

std::string ReminderTimeText(const LocalDateTime& now) {
  return IntToStr(now.year) + "-" + IntToStr(now.month) + "-" + IntToStr(now.day) + " " + IntToStr(now.hour) +
         ":" + IntToStr(now.minute);
}

std::string_view FolderPart(std::string_view path) {
  const std::size_t last = path.find_last_of("\\:");
  return last == std::string_view::npos ? std::string_view() : path.substr(0, last + 1);
}

std::string_view FileNamePart(std::string_view path) { return path.substr(FolderPart(path).size()); }

bool ExeNameMatches(std::string_view exeName, std::string_view name) {
  return EqualIgnoringAsciiCase(FileNamePart(exeName), name) || EqualIgnoringAsciiCase(exeName, name);
}

std::optional<std::string> AdapterSwitchArguments(std::string_view connectionName, bool enable) {
  // Without a command interpreter in between only the quoting itself can be
  // broken: by a quote, or by a backslash that would escape the closing one.
  // Neither can occur in a real connection name, nor can control characters.
  if (connectionName.empty()) return std::nullopt;
  for (char c : connectionName) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\' || byte < 0x20 || byte == 0x7F) return std::nullopt;
  }
  return "int set int name=\"" + std::string(connectionName) + "\" admin=" + (enable ? "enable" : "disable");
}

std::string AdapterNameRefusedNotice(std::string_view connectionName) {
  if (connectionName.empty()) return "网卡名称为空，网卡状态未改变。";
  return "网卡名称“" + std::string(connectionName) + "”含有不能使用的字符，网卡状态未改变。";
}

}  // namespace zorvik
