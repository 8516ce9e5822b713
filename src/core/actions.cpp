#include "actions.h"

#include <string>

#include "error.h"

namespace zorvik {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back; they let the
// wake-up day roll over month and year ends without a calendar table.
long DaysFromCivil(int year, int month, int day) {
  year -= month <= 2;
  const long era = (year >= 0 ? year : year - 399) / 400;
  const long yearOfEra = year - era * 400;
  const long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(long days, int& year, int& month, int& day) {
  days += 719468;
  const long era = (days >= 0 ? days : days - 146096) / 146097;
  const long dayOfEra = days - era * 146097;
  const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const long shiftedMonth = (5 * dayOfYear + 2) / 153;
  day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
  year = static_cast<int>(yearOfEra + era * 400 + (month <= 2));
}

char FoldAsciiLetter(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldAsciiLetter(a[i]) != FoldAsciiLetter(b[i])) return false;
  }
  return true;
}

}  // namespace

void RunTrayItem(TrayItem item, const Settings& settings, Actions& actions) {
  const bool closeBeforeSleep = settings.closeProgramsBeforeStandby == 1;
  switch (item) {
    case TrayItem::Lock: actions.LockWorkstation(); return;
    case TrayItem::LogOff: actions.CloseOtherWindows(); actions.LogOff(); return;
    case TrayItem::Standby:
      if (closeBeforeSleep) actions.CloseOtherWindows();
      actions.Standby();
      return;
    case TrayItem::Hibernate:
      if (closeBeforeSleep) actions.CloseOtherWindows();
      actions.Hibernate();
      return;
    case TrayItem::Restart: actions.CloseOtherWindows(); actions.Restart(); return;
    case TrayItem::ShutDown: actions.CloseOtherWindows(); actions.ShutDown(); return;
    case TrayItem::OpenCdDoor: actions.OpenCdDoor(); return;
    case TrayItem::CloseCdDoor: actions.CloseCdDoor(); return;
    case TrayItem::MonitorOff: actions.MonitorOff(); return;
    case TrayItem::CleanJunk: actions.CleanJunk(); return;
    case TrayItem::FastRestart: actions.CloseOtherWindows(); actions.FastRestart(); return;
    case TrayItem::FastShutdown: actions.CloseOtherWindows(); actions.FastShutdown(); return;
  }
}

void RunHotkey(Hotkey key, Actions& actions) {
  switch (key) {
    case Hotkey::F7: actions.LockWorkstation(); return;
    case Hotkey::F8: actions.CloseOtherWindows(); actions.LogOff(); return;
    // Standby by hotkey never closes windows, unlike the menu item.
    case Hotkey::F9: actions.Standby(); return;
    case Hotkey::F10: actions.CloseOtherWindows(); actions.FastRestart(); return;
    case Hotkey::F11: actions.CloseOtherWindows(); actions.FastShutdown(); return;
  }
}

std::optional<LocalDateTime> WakeDueTime(std::string_view wakeSetting, const LocalDateTime& today) {
  const WakeSetting wake = SplitWakeSetting(wakeSetting);
  if (wake.dayText == kNoWake) return std::nullopt;
  const int day = StrToInt(wake.n);
  const int hour = StrToInt(wake.hour);
  const int minute = StrToInt(wake.minute);
  // The editor never writes these; an imported file can. Out of range, the
  // time conversion would arm the timer for some undefined moment, so the
  // machine would sleep with no sure way back: refuse before anything runs.
  if (day < 1 || day > 9 || hour < 0 || hour > 23 || minute < 0 || minute > 59) {
    throw Error("唤醒时间无效：" + std::string(wakeSetting) + "。天数应为1到9，时为0到23，分为0到59。");
  }
  LocalDateTime due{0, 0, 0, hour, minute};
  CivilFromDays(DaysFromCivil(today.year, today.month, today.day) + day - 1, due.year, due.month, due.day);
  return due;
}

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
  return "网卡名称“" + std::string(connectionName) + "”含有不能使用的字符，网卡状态未改变。";
}

}  // namespace zorvik
