// Feeds arbitrary bytes to every parser of task texts and to the command
// line's, the bytes cut into arguments at each zero. A conversion may
// refuse its input with zorvik::Error; anything else (a crash, a sanitizer
// report, another exception, a round trip that changes the text) is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "command_line.h"
#include "date_format.h"
#include "error.h"
#include "grammar.h"
#include "schedule.h"

namespace {

using namespace zorvik;

class FixedCounters : public MinuteCounters {
 public:
  FixedCounters(std::uint32_t idle, std::uint32_t uptime) : idle_(idle), uptime_(uptime) {}
  std::uint32_t ReadIdleMinutes() override { return idle_; }
  std::uint32_t ReadUptimeMinutes() override { return uptime_; }

 private:
  std::uint32_t idle_, uptime_;
};

void Check(bool condition) {
  if (!condition) std::abort();
}

template <typename F>
void Refusable(F&& f) {
  try {
    f();
  } catch (const Error&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  // The first bytes also pick the clock, so the matchers get past their early
  // comparisons now and then.
  auto byteAt = [&](std::size_t i) { return i < size ? data[i] : std::uint8_t{0}; };
  const ClockReading clock{2000 + byteAt(0) % 50, 1 + byteAt(1) % 12, byteAt(2) % 7,
                           1 + byteAt(3) % 31,    byteAt(4) % 24,      byteAt(5) % 60};
  FixedCounters counters(byteAt(6), byteAt(7));
  const ShortDateFormat formats[] = {
      kFallbackDateFormat,
      ShortDateFormatFromPicture("dd.MM.yyyy"),
      ShortDateFormatFromPicture("M/d/yy"),
      ShortDateFormatFromPicture(text.substr(0, 16)),
  };

  if (const auto kind = ScheduleKindOf(text)) {
    Check(text.substr(0, SchedulePrefix(*kind).size()) == SchedulePrefix(*kind));
    for (const ShortDateFormat& format : formats) {
      Refusable([&] { ScheduleIsDue(ParseSchedule(*kind, text), clock, counters, format); });
    }
  }
  for (ScheduleKind kind : kScheduleKinds) {
    const ScheduleFields fields = SplitScheduleText(kind, text);
    // No field can hold its own end character, so what a split hands out
    // composes into a text that splits the same way.
    const std::string composed = ComposeScheduleText(kind, fields);
    if (!composed.empty()) Check(SplitScheduleText(kind, composed) == fields);
    Refusable([&] { ScheduleIsDue(ParseSchedule(kind, text), clock, counters, kFallbackDateFormat); });
  }

  const WakeSetting wake = SplitWakeSetting(text);
  if (wake.dayText != kNoWake) {
    Refusable([&] {
      const std::string again = ComposeWakeSetting(wake.dayText, StrToInt(wake.hour),
                                                   StrToInt(wake.minute));
      Check(SplitWakeSetting(again).dayText == wake.dayText);
    });
  }

  const BackupArgument backup = SplitBackupArgument(text);
  for (bool overwrite : {false, true}) {
    const BackupArgument again =
        SplitBackupArgument(ComposeBackupArgument(backup.source, backup.target, overwrite));
    Check(again.source == backup.source && again.target == backup.target &&
          again.flag == (overwrite ? "1" : "0"));
  }

  // What the running program is handed is read back as the same command.
  const ParsedArguments parsed = ParseArguments(UnpackArguments(text));
  if (parsed.command) Check(ParseArguments(CommandArguments(*parsed.command)).command == parsed.command);

  Refusable([&] {
    const std::int32_t value = StrToInt(text);
    Check(StrToInt(IntToStr(value)) == value);
  });
  for (const ShortDateFormat& format : formats) {
    Refusable([&] {
      const CalendarDate date = StrToDate(text, format, clock.year);
      // A two-digit year only comes back inside its century window.
      if (format.fourDigitYear) Check(StrToDate(DateToStr(date, format), format, clock.year) == date);
    });
  }
  return 0;
}
