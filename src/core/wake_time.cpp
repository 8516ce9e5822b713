#include "wake_time.h"

#include <string>

#include "error.h"
#include "calendar.h"
#include "grammar.h"

namespace zorvik {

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

}  // namespace zorvik
