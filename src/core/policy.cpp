/*
 * Reads the policy from a machine key and a user key, taking each setting from the machine key and
 * falling back to the user key only where the machine gives none. A value that is missing, of the
 * wrong type or out of range counts as none, never as an error, so a damaged value only lets the
 * other key decide. Switches count only 0 and 1.
 */
#include "policy.h"

#include "error.h"
#include "task_store.h"

namespace zorvik {
namespace {

// A missing value returns none before any read, and a value of the wrong type is caught and gives
// none as well.
std::optional<std::int32_t> ReadNumber(KeyValueStore& key, std::string_view name) {
  if (!key.HasValue(name)) return std::nullopt;
  try {
    return key.ReadInteger(name);
  } catch (const Error&) {
    return std::nullopt;
  }
}

std::optional<bool> ReadSwitch(KeyValueStore& key, std::string_view name) {
  const std::optional<std::int32_t> value = ReadNumber(key, name);
  // Any other number, such as 2, reads as unset, so the user key can still decide.
  if (value == 0 || value == 1) return value == 1;
  return std::nullopt;
}

std::optional<std::int32_t> ReadCountdown(KeyValueStore& key) {
  const std::optional<std::int32_t> seconds = ReadNumber(key, kPolicyCountdownSecondsValue);
  if (seconds && IsUsableCountdown(*seconds)) return seconds;
  return std::nullopt;
}

std::optional<std::string> ReadSound(KeyValueStore& key) {
  if (!key.HasValue(kPolicyWarningSoundValue)) return std::nullopt;
  try {
    return key.ReadText(kPolicyWarningSoundValue);
  } catch (const Error&) {
    return std::nullopt;
  }
}

}  // namespace

Policy ReadPolicy(KeyValueStore& machine, KeyValueStore& user) {
  const auto machineFirst = [&](auto read) {
    auto value = read(machine);
    // A machine switch set to 0 still wins, because an optional holding false is not empty.
    return value ? value : read(user);
  };
  const auto switchNamed = [](std::string_view name) {
    return [name](KeyValueStore& key) { return ReadSwitch(key, name); };
  };
  Policy policy;
  policy.countdownSeconds = machineFirst(ReadCountdown);
  policy.warningSoundPath = machineFirst(ReadSound);
  policy.closeProgramsBeforeStandby = machineFirst(switchNamed(kPolicyCloseProgramsValue));
  policy.ctrlOnHotkeys = machineFirst(switchNamed(kPolicyCtrlOnHotkeysValue));
  // With neither key set, cancelling, postponing and importing stay allowed.
  policy.noCancel = machineFirst(switchNamed(kPolicyNoCancelValue)).value_or(false);
  policy.noPostpone = machineFirst(switchNamed(kPolicyNoPostponeValue)).value_or(false);
  policy.lockTaskList = machineFirst(switchNamed(kPolicyLockTaskListValue)).value_or(false);
  return policy;
}

bool ImportAllowed(const Policy& policy) { return !policy.lockTaskList; }

}  // namespace zorvik
