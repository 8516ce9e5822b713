// What an administrator sets for a whole fleet through Group Policy. The
// values live under the Policies keys, which the program only ever reads:
// each one set there stands in for the user's own choice for as long as it
// is set, while the user's choice stays stored as it was and comes back
// when the policy goes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "key_value_store.h"

namespace zorvik {

// The value names under Software\Policies\Dorvane\Zorvik, in the machine's
// and in the user's hive, as the administrative template writes them.
inline constexpr std::string_view kPolicyCountdownSecondsValue = "CountdownSeconds";
inline constexpr std::string_view kPolicyWarningSoundValue = "WarningSound";
inline constexpr std::string_view kPolicyCloseProgramsValue = "CloseProgramsBeforeStandby";
inline constexpr std::string_view kPolicyCtrlOnHotkeysValue = "CtrlOnHotkeys";
inline constexpr std::string_view kPolicyNoCancelValue = "NoCancel";
inline constexpr std::string_view kPolicyNoPostponeValue = "NoPostpone";
inline constexpr std::string_view kPolicyLockTaskListValue = "LockTaskList";

// An option without a value here is the user's to choose.
struct Policy {
  std::optional<std::int32_t> countdownSeconds;
  std::optional<std::string> warningSoundPath;  // empty: no sound
  std::optional<bool> closeProgramsBeforeStandby;
  std::optional<bool> ctrlOnHotkeys;
  bool noCancel = false;      // a countdown cannot be cancelled
  bool noPostpone = false;    // nor put off
  bool lockTaskList = false;  // tasks cannot be added, changed, enabled, deleted or imported
  bool operator==(const Policy&) const = default;
};

// The policy in force. Each value is taken from the machine's key where it
// is set there, else from the user's. A value of the wrong type, a switch
// other than 0 or 1 and a countdown outside one second to a day count as
// not set, as a broken value of the user's own never takes effect either.
Policy ReadPolicy(KeyValueStore& machine, KeyValueStore& user);

// Whether a settings file may be imported: the dialog's 导入 and an import
// from the command line both ask this.
bool ImportAllowed(const Policy& policy);

}  // namespace zorvik
