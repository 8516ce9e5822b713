#include "autostart.h"

#include "error.h"

namespace zorvik {

namespace {

// Quoted: unquoted, "C:\Program Files\..." would let C:\Program.exe run at logon.
std::string Quote(std::string_view path) { return "\"" + std::string(path) + "\""; }

std::string XmlEscaped(std::string_view text) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&apos;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

}  // namespace

std::string LogonTaskDefinition(std::string_view exePath) {
  // Users (S-1-5-32-545): whoever logs on, with the highest rights they have.
  return R"(<?xml version="1.0" encoding="UTF-16"?>
<Task version="1.2" xmlns="http://schemas.microsoft.com/windows/2004/02/mit/task">
  <RegistrationInfo><Description>Zorvik</Description></RegistrationInfo>
  <Triggers><LogonTrigger><Enabled>true</Enabled></LogonTrigger></Triggers>
  <Principals><Principal id="Author"><GroupId>S-1-5-32-545</GroupId><RunLevel>HighestAvailable</RunLevel></Principal></Principals>
  <Settings>
    <MultipleInstancesPolicy>IgnoreNew</MultipleInstancesPolicy>
    <DisallowStartIfOnBatteries>false</DisallowStartIfOnBatteries>
    <StopIfGoingOnBatteries>false</StopIfGoingOnBatteries>
    <ExecutionTimeLimit>PT0S</ExecutionTimeLimit>
    <Priority>4</Priority>
  </Settings>
  <Actions Context="Author"><Exec><Command>)" +
         XmlEscaped(Quote(exePath)) + R"(</Command></Exec></Actions>
</Task>
)";
}

bool CommandStartsProgram(std::string_view command, std::string_view exePath) {
  return command == exePath || command == Quote(exePath);
}

bool RunValueNamesProgram(KeyValueStore& runKey, std::string_view exePath) {
  if (!runKey.HasValue(kRunValueName)) return false;
  std::string value;
  try {
    value = runKey.ReadText(kRunValueName);
  } catch (const Error&) {
    return false;  // not a path at all, so not ours
  }
  // Entries written before the path was quoted are still ours.
  return CommandStartsProgram(value, exePath);
}

bool Autostart::TaskStartsProgram() {
  const std::optional<std::string> command = tasks_.Command();
  // A task of our name whose command cannot be read (Wine keeps none) is
  // taken to be ours; one that names another copy of the program is not.
  return command && (command->empty() || CommandStartsProgram(*command, exePath_));
}

void Autostart::RemoveRunValue() {
  if (runKey_.HasValue(kRunValueName)) runKey_.DeleteValue(kRunValueName);
}

bool Autostart::IsOn() { return TaskStartsProgram() || RunValueNamesProgram(runKey_, exePath_); }

std::optional<std::string> Autostart::Set(bool on) {
  if (on) {
    if (tasks_.Register(LogonTaskDefinition(exePath_))) {
      RemoveRunValue();
      return std::nullopt;
    }
    RemoveRunValue();
    runKey_.WriteText(kRunValueName, Quote(exePath_));
    return std::string(kLogonTaskNotMadeNotice);
  }
  RemoveRunValue();
  if (!tasks_.Remove()) return std::string(kLogonTaskNotRemovedNotice);
  return std::nullopt;
}

void Autostart::TakeOverRunValue() {
  if (!RunValueNamesProgram(runKey_, exePath_)) return;
  // Kept as it is where no task can be made: it is all there is.
  if (!TaskStartsProgram() && !tasks_.Register(LogonTaskDefinition(exePath_))) return;
  RemoveRunValue();
}

}  // namespace zorvik
