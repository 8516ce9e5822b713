/*
 * Helpers over Actions that add the user's notices around its raw calls and turn outcomes into
 * history text. They cover the hang-up, the sleep check, the dial-up and hibernation with a wake
 * time. The rest splits paths for matching executable names, and builds, refuses and reports the
 * netsh command that switches a network adapter. None keeps state; each works only through the
 * Actions passed in or on its arguments.
 */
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

bool CanSleep(SleepKind kind, Actions& actions) {
  const SleepSupport support = actions.SupportedSleep();
  // Each check looks only at the kind asked for, so a machine without standby can still hibernate.
  if (kind == SleepKind::Standby && !support.standby) {
    actions.ShowReminder("本机不支持待机（可能使用现代待机，或在电源设置中关闭了睡眠），未执行待机。");
    return false;
  }
  if (kind == SleepKind::Hibernate && !support.hibernate) {
    actions.ShowReminder("本机不支持休眠（休眠功能可能已关闭），未执行休眠。");
    return false;
  }
  return true;
}

ActionResult DialUpWithNotice(Actions& actions) {
  // A successful dial returns a default ActionResult, which is Succeeded with an empty detail.
  if (actions.DialUp()) return {};
  actions.ShowReminder("拨号连接失败，未能连接默认的Internet连接。");
  return {RunOutcome::Failed, "拨号失败"};
}

std::string WindowsErrorReason(unsigned long code) {
  switch (code) {
    case 2: return "找不到文件";            // ERROR_FILE_NOT_FOUND
    case 3: return "找不到路径";            // ERROR_PATH_NOT_FOUND
    case 5: return "拒绝访问";              // ERROR_ACCESS_DENIED
    case 15: return "找不到驱动器";         // ERROR_INVALID_DRIVE
    case 21: return "设备未就绪";           // ERROR_NOT_READY
    case 32: return "文件正被另一程序使用";  // ERROR_SHARING_VIOLATION
    case 53: return "找不到网络路径";       // ERROR_BAD_NETPATH
    case 112: return "磁盘空间不足";        // ERROR_DISK_FULL
    case 123: return "文件名无效";          // ERROR_INVALID_NAME
    case 1155: return "没有与之关联的程序";  // ERROR_NO_ASSOCIATION
    case 1223: return "操作已被用户取消";    // ERROR_CANCELLED
    // Any other code is shown by its number: code 87 gives "错误代码87".
    default: return "错误代码" + IntToStr(static_cast<std::int64_t>(code));
  }
}

// The notice needs both a failed arm and a given wake time, so a plain suspend that reports false
// shows nothing.
void HibernateWithWakeNotice(const std::optional<LocalDateTime>& wakeAt, Actions& actions) {
  // Shown when the machine is back, woken by hand.
  if (!actions.HibernateWithWake(wakeAt) && wakeAt)
    actions.ShowReminder("电源设置不允许定时唤醒，计算机未能在" + ReminderTimeText(*wakeAt) + "自动唤醒。");
}

std::string ReminderTimeText(const LocalDateTime& now) {
  // Fields are not zero-padded: hour 9 and minute 5 give "9:5".
  return IntToStr(now.year) + "-" + IntToStr(now.month) + "-" + IntToStr(now.day) + " " + IntToStr(now.hour) +
         ":" + IntToStr(now.minute);
}

std::string_view FolderPart(std::string_view path) {
  // A colon also counts as a separator, so "C:b.exe" splits into "C:" and "b.exe". A path with
  // neither character gives an empty folder, and the whole path is its file name.
  const std::size_t last = path.find_last_of("\\:");
  return last == std::string_view::npos ? std::string_view() : path.substr(0, last + 1);
}

std::string_view FileNamePart(std::string_view path) { return path.substr(FolderPart(path).size()); }

bool ExeNameMatches(std::string_view exeName, std::string_view name) {
  // The second comparison lets a name that carries its own folder match the full executable path.
  return EqualIgnoringAsciiCase(FileNamePart(exeName), name) || EqualIgnoringAsciiCase(exeName, name);
}

std::optional<std::string> AdapterSwitchArguments(std::string_view connectionName, bool enable) {
  // Without a command interpreter in between only the quoting itself can be
  // broken: by a quote, or by a backslash that would escape the closing one.
  // Neither can occur in a real connection name, nor can control characters.
  if (connectionName.empty()) return std::nullopt;
  for (char c : connectionName) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes below 0x20 and 0x7F are control characters; bytes of 0x80 and above, as in UTF-8
    // names, pass.
    if (c == '"' || c == '\\' || byte < 0x20 || byte == 0x7F) return std::nullopt;
  }
  return "int set int name=\"" + std::string(connectionName) + "\" admin=" + (enable ? "enable" : "disable");
}

std::string AdapterNameRefusedNotice(std::string_view connectionName) {
  if (connectionName.empty()) return "网卡名称为空，网卡状态未改变。";
  return "网卡名称“" + std::string(connectionName) + "”含有不能使用的字符，网卡状态未改变。";
}

std::optional<std::string> AdapterSwitchNotice(std::string_view connectionName, bool enable, const ProgramEnd& end) {
  const std::string name = "“" + std::string(connectionName) + "”";
  switch (end.kind) {
    case ProgramEnd::Kind::NotStarted: return "无法启动netsh，网卡" + name + "的状态未改变。";
    case ProgramEnd::Kind::StillRunning:
      // The wait is shown in whole seconds: 60000 ms gives 60.
      return "netsh在" + IntToStr(static_cast<std::int64_t>(kNetworkShellWaitMs / 1000)) + "秒内没有结束，网卡" + name +
             "的状态未知。";
    case ProgramEnd::Kind::Exited:
      if (end.exitCode == 0) return std::nullopt;
      return std::string(enable ? "启用" : "禁用") + "网卡" + name + "失败（netsh返回" +
             IntToStr(static_cast<std::int64_t>(end.exitCode)) + "），网卡状态未改变。";
  }
  // Reached only when end.kind holds a value outside its enumerators, and then no notice is shown.
  return std::nullopt;
}

ActionResult AdapterSwitchResult(const ProgramEnd& end) {
  switch (end.kind) {
    case ProgramEnd::Kind::NotStarted: return {RunOutcome::Failed, "无法启动netsh"};
    case ProgramEnd::Kind::StillRunning: return {RunOutcome::Failed, "netsh没有按时结束，结果未知"};
    case ProgramEnd::Kind::Exited:
      // Exit code zero is a success with no detail, matching the empty notice of
      // AdapterSwitchNotice.
      if (end.exitCode == 0) return {};
      return {RunOutcome::Failed, "netsh返回" + IntToStr(static_cast<std::int64_t>(end.exitCode))};
  }
  return {};
}

}  // namespace zorvik
