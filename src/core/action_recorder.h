// Actions that only write down what they were asked to do, one line per
// call ("ShutDown", "ShowReminder 该休息了"). The unit tests read the lines;
// the test build of the program appends them to a file, so that its power
// actions leave the machine running.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "actions.h"

namespace zorvik {

class ActionRecorder : public Actions {
 public:
  void LogOff() override { Record("LogOff"); }
  // Asked before every standby and hibernation: not written down.
  SleepSupport SupportedSleep() override { return sleepSupport; }
  void Standby() override { Record("Standby"); }
  void Hibernate() override { Record("Hibernate"); }
  bool HibernateWithWake(const std::optional<LocalDateTime>& wakeAt) override;
  void Restart() override { Record("Restart"); }
  void ShutDown() override { Record("ShutDown"); }
  void FastRestart() override { Record("FastRestart"); }
  void FastShutdown() override { Record("FastShutdown"); }
  void LockWorkstation() override { Record("LockWorkstation"); }
  void OpenCdDoor() override { Record("OpenCdDoor"); }
  void CloseCdDoor() override { Record("CloseCdDoor"); }
  void MonitorOff() override { Record("MonitorOff"); }
  void CloseOtherWindows() override { Record("CloseOtherWindows"); }
  void ShowReminder(std::string_view text) override { Record("ShowReminder " + std::string(text)); }
  ActionResult OpenPath(std::string_view path) override {
    Record("OpenPath " + std::string(path));
    return result;
  }
  ActionResult CloseProgramByName(std::string_view fileName) override {
    Record("CloseProgramByName " + std::string(fileName));
    return result;
  }
  bool DialUp() override {
    Record("DialUp");
    return dialUpSucceeds;
  }
  ActionResult SetAdapterState(std::string_view connectionName, bool enable, ActionEnded ended) override;
  ActionResult CleanJunk() override {
    Record("CleanJunk");
    return result;
  }
  HangUpOutcome HangUpDialup() override {
    Record("HangUpDialup");
    return hangUpOutcome;
  }
  ActionResult StartBackup(BackupKind kind, std::string_view backupArgument, ActionEnded ended) override;

  HangUpOutcome hangUpOutcome = HangUpOutcome::NoConnection;
  SleepSupport sleepSupport;
  bool dialUpSucceeds = true;
  bool wakeArmed = true;
  // What the immediate actions answer; the adapter and the backup answer
  // that they run, and keep what is to hear their end.
  ActionResult result;
  std::vector<ActionEnded> running;

 protected:
  virtual void Record(const std::string& line) = 0;
};

}  // namespace zorvik
