// The program's logon task in the Task Scheduler, through its COM interface
// (loaded at first use).
#pragma once

#include <string>

#include "autostart.h"

namespace zorvik {

class WindowsLogonTasks final : public LogonTasks {
 public:
  // `name` is the task's name in the root folder; tests use one of their own.
  explicit WindowsLogonTasks(std::string name = std::string(kLogonTaskName)) : name_(std::move(name)) {}

  std::optional<std::string> Command() override;
  bool Register(std::string_view definition) override;
  bool Remove() override;

 private:
  std::string name_;
};

}  // namespace zorvik
