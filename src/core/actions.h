// The operations a task, the tray menu or a hotkey can run, and the decisions
// of which ones run in which order. The platform implements each operation as
// a thin call into Windows; tests put a recorder in its place.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "grammar.h"
#include "run_history.h"

namespace zorvik {

// A local date and time to the minute, for the wake-up of a hibernation.
struct LocalDateTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  bool operator==(const LocalDateTime&) const = default;
};

// What a hang-up found, for the notice it shows. NotListed: the connections
// could not be listed, which passes without a notice.
enum class HangUpOutcome { NoConnection, Failed, Done, NotListed };

// The sleep states the machine offers. A machine with Modern Standby has no
// standby the program can ask for, and hibernation can be switched off.
struct SleepSupport {
  bool standby = true, hibernate = true;
};

// The power plan's "allow wake timers" index: 0 off, 1 on, 2 only for the
// system's own important wake-ups, which a task's timer is not.
inline bool WakeTimersAllowedBy(unsigned long allowWakeTimersIndex) { return allowWakeTimersIndex == 1; }

// How a program an action started ended.
struct ProgramEnd {
  enum class Kind { NotStarted, StillRunning, Exited };
  Kind kind = Kind::Exited;
  unsigned long exitCode = 0;
};

// What an immediate action came to: done, failed with a short reason, or
// still running (the end comes later, through an ActionEnded).
struct ActionResult {
  RunOutcome outcome = RunOutcome::Succeeded;
  std::string detail;
  bool operator==(const ActionResult&) const = default;
};
// Told the end of work that went on after its action returned, on the
// window thread.
using ActionEnded = std::function<void(const ActionResult&)>;

// A Windows error code as the history tells it: "找不到文件", "拒绝访问"...
std::string WindowsErrorReason(unsigned long code);

class Actions {
 public:
  virtual ~Actions() = default;

  // Power and session, one Windows call each.
  virtual void LogOff() = 0;
  virtual SleepSupport SupportedSleep() = 0;
  virtual void Standby() = 0;
  virtual void Hibernate() = 0;
  // Suspends the machine, first arming a timer that wakes it at `wakeAt`
  // (local time) when one is given. False when that timer could not be
  // armed or the power settings do not let timers wake the machine.
  virtual bool HibernateWithWake(const std::optional<LocalDateTime>& wakeAt) = 0;
  virtual void Restart() = 0;
  virtual void ShutDown() = 0;
  virtual void FastRestart() = 0;
  virtual void FastShutdown() = 0;
  virtual void LockWorkstation() = 0;
  virtual void OpenCdDoor() = 0;
  virtual void CloseCdDoor() = 0;
  virtual void MonitorOff() = 0;
  // Asks the ordinary top-level windows of other programs to close.
  virtual void CloseOtherWindows() = 0;

  // Immediate actions. Each tells the user of its failures itself, as it
  // always has, and answers what it came to for the history.
  virtual void ShowReminder(std::string_view text) = 0;
  virtual ActionResult OpenPath(std::string_view path) = 0;
  virtual ActionResult CloseProgramByName(std::string_view fileName) = 0;
  // False when the connection could not be dialled.
  virtual bool DialUp() = 0;
  // The network shell runs on; what it failed at is told when it has ended.
  virtual ActionResult SetAdapterState(std::string_view connectionName, bool enable, ActionEnded ended) = 0;
  virtual ActionResult CleanJunk() = 0;
  virtual HangUpOutcome HangUpDialup() = 0;
  // The copying runs on; `ended` hears its counts.
  virtual ActionResult StartBackup(BackupKind kind, std::string_view backupArgument, ActionEnded ended) = 0;
};

// The hang-up, with the notice of what it found.
void HangUpWithNotice(Actions& actions);

// Whether the machine can standby (or hibernate); when it cannot, the user
// is told and nothing else happens, so no program is closed for nothing.
enum class SleepKind { Standby, Hibernate };
bool CanSleep(SleepKind kind, Actions& actions);

// The dial-up with the notice of a failure.
ActionResult DialUpWithNotice(Actions& actions);

// The scheduled hibernation: suspends, with the notice of a wake-up that
// will not come.
void HibernateWithWakeNotice(const std::optional<LocalDateTime>& wakeAt, Actions& actions);

// "%d-%d-%d %d:%d", the time line of a reminder.
std::string ReminderTimeText(const LocalDateTime& now);

// The parts of a path around its last backslash or colon: "C:\a\b.exe"
// gives "C:\a\" and "b.exe".
std::string_view FolderPart(std::string_view path);
std::string_view FileNamePart(std::string_view path);

// Whether a process's executable name names the program `name`: its file-name
// part, then the name as a whole, compared ignoring the case of a to z only.
bool ExeNameMatches(std::string_view exeName, std::string_view name);

// The network shell's arguments that switch a connection off or on, the name
// passed as one quoted argument; none when the name cannot be passed so (a
// quote, a backslash, a control character, or nothing at all).
std::optional<std::string> AdapterSwitchArguments(std::string_view connectionName, bool enable);
// What the user is told instead when the name is refused.
std::string AdapterNameRefusedNotice(std::string_view connectionName);

// How long the network shell may take before the user is told its outcome
// is unknown; it is waited for off the window thread.
inline constexpr unsigned kNetworkShellWaitMs = 60000;
// What the user is told of a network shell that did not switch the adapter;
// none when it did.
std::optional<std::string> AdapterSwitchNotice(std::string_view connectionName, bool enable, const ProgramEnd& end);
// The same end as the history tells it.
ActionResult AdapterSwitchResult(const ProgramEnd& end);

}  // namespace zorvik
