// Actions that only write down what they were asked to do, one line per
// call ("ShutDown", "ShowReminder 该休息了"). The unit tests read the lines;
// the test build of the program appends them to a file, so that its power
// actions leave the machine running.
#pragma once

#include <string>
#include <string_view>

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
  void OpenPath(std::string_view path) override { Record("OpenPath " + std::string(path)); }
  void CloseProgramByName(std::string_view fileName) override {
    Record("CloseProgramByName " + std::string(fileName));
  }
  bool DialUp() override {
    Record("DialUp");
    return dialUpSucceeds;
  }
  void SetAdapterState(std::string_view connectionName, bool enable) override;
  void CleanJunk() override { Record("CleanJunk"); }
  HangUpOutcome HangUpDialup() override {
    Record("HangUpDialup");
    return hangUpOutcome;
  }
  void StartBackup(BackupKind kind, std::string_view backupArgument) override;

  HangUpOutcome hangUpOutcome = HangUpOutcome::NoConnection;
  SleepSupport sleepSupport;
  bool dialUpSucceeds = true;
  bool wakeArmed = true;

 protected:
  virtual void Record(const std::string& line) = 0;
};

}  // namespace zorvik
