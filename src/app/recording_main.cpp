// ZorvikRecording.exe: the test build. The same program, except that
// every action is written to the file named by ZORVIK_TEST_LOG (only the
// reminder window is really shown), and the clock starts at the local time
// given in ZORVIK_TEST_CLOCK ("2024-05-15 14:36:50") and runs from there, so
// that a test can make a task due within seconds.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>

#include "action_recorder.h"
#include "program.h"
#include "system_actions.h"
#include "system_clock.h"
#include "text.h"

namespace zorvik {
namespace {

// Returns the variable's value, or an empty string when it is unset or does not fit the
// 1024-character buffer. GetEnvironmentVariableW returns 0 for an unset name and, for a value that
// is too long, the size it would need, which is never below 1024.
std::wstring Environment(const wchar_t* name) {
  wchar_t value[1024] = {};
  const DWORD length = GetEnvironmentVariableW(name, value, static_cast<DWORD>(std::size(value)));
  return length < std::size(value) ? std::wstring(value, length) : std::wstring();
}

// Wraps the real actions. Record writes each recorded action to the log file, and ShowReminder is
// the one override here that also passes the action on to `real_`.
class FileRecorder final : public ActionRecorder {
 public:
  FileRecorder(std::unique_ptr<Actions> real, std::wstring logPath)
      : real_(std::move(real)), logPath_(std::move(logPath)) {}

  void ShowReminder(std::string_view text) override {
    ActionRecorder::ShowReminder(text);
    real_->ShowReminder(text);
  }

 protected:
  // Opens, appends and closes the file for every line, so each action is on disk before the next
  // one runs. An empty or unopenable path opens no file, and the line is dropped.
  void Record(const std::string& line) override {
    if (FILE* file = _wfopen(logPath_.c_str(), L"ab")) {
      std::fputs((line + "\n").c_str(), file);
      std::fclose(file);
    }
  }

 private:
  std::unique_ptr<Actions> real_;
  std::wstring logPath_;
};

// Reads the wall time as the start given in the variable plus the milliseconds elapsed since
// construction. Date format, tick count and zone bias come from the real system.
class StartedClock final : public Clock {
 public:
  // Expects "YYYY-MM-DD hh:mm:ss". Fields that swscanf does not match stay zero, and no zone
  // conversion is applied to the parsed time.
  explicit StartedClock(const std::wstring& start) : startTick_(GetTickCount64()) {
    SYSTEMTIME time{};
    swscanf(start.c_str(), L"%hu-%hu-%hu %hu:%hu:%hu", &time.wYear, &time.wMonth, &time.wDay, &time.wHour,
            &time.wMinute, &time.wSecond);
    FILETIME fileTime{};
    SystemTimeToFileTime(&time, &fileTime);
    start_ = (static_cast<ULONGLONG>(fileTime.dwHighDateTime) << 32) | fileTime.dwLowDateTime;
  }

  ClockReading Now() override {
    // FILETIME counts 100 ns units, so each elapsed millisecond adds 10,000. For example, 90,000
    // ms after start adds 900,000,000 units, which is 1.5 minutes.
    const ULONGLONG now = start_ + (GetTickCount64() - startTick_) * 10'000;
    FILETIME fileTime{static_cast<DWORD>(now), static_cast<DWORD>(now >> 32)};
    SYSTEMTIME t{};
    FileTimeToSystemTime(&fileTime, &t);
    // Seconds are dropped, and the day of the week comes from FileTimeToSystemTime.
    return {t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute};
  }
  ShortDateFormat DateFormat() override { return UserShortDateFormat(); }
  std::uint64_t TickMs() override { return ReadTickMs(); }
  std::int32_t ZoneBiasMinutes() override { return ReadZoneBiasMinutes(); }

 private:
  ULONGLONG start_ = 0, startTick_ = 0;
};

}  // namespace
}  // namespace zorvik

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  using namespace zorvik;
  const std::wstring logPath = Environment(L"ZORVIK_TEST_LOG");
  const std::wstring start = Environment(L"ZORVIK_TEST_CLOCK");
  // With no ZORVIK_TEST_CLOCK the real system clock runs. With one, time starts from the given
  // moment.
  std::unique_ptr<Clock> clock;
  if (start.empty())
    clock = std::make_unique<SystemClock>();
  else
    clock = std::make_unique<StartedClock>(start);
  // RunProgram calls the factory once it has the application and main window handles. The log path
  // is captured by value, so the lambda holds its own copy.
  return RunProgram(instance, {[logPath](HINSTANCE app, HWND mainWindow) -> std::unique_ptr<Actions> {
                                 return std::make_unique<FileRecorder>(
                                     std::make_unique<SystemActions>(app, mainWindow), logPath);
                               },
                               std::move(clock)});
}
