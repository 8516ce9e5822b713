/*
 * Maps command outcomes to message styles and to window-message answers, reads the policy in
 * force, and runs export or import over a task store. An answer carries a fixed tag above its low
 * byte and the exit code in that byte. ExitCodeOfAnswer accepts only tagged values whose code is
 * at most NoAnswer, so another program's window that answers differently is not taken for ours.
 */
#include "program_commands.h"

#include <exception>
#include <memory>

#include "key_value_store.h"
#include "policy.h"
#include "registry_store.h"
#include "settings_transfer.h"
#include "text.h"

namespace zorvik {

namespace {

// The tag keeps every answer from matching a bare exit code or a zero result.
constexpr LRESULT kAnswerTag = 0x5A520000;
constexpr LRESULT kExitCodeBits = 0xFF;

}  // namespace

MessageStyle StyleOf(ExitCode code) {
  if (code == ExitCode::Done) return {L"提示", MB_OK | MB_ICONWARNING};  // a notice of a finished import
  if (code == ExitCode::NothingToCancel) return {L"提示", MB_OK | MB_ICONINFORMATION};
  return {L"失败", MB_OK | MB_ICONERROR};
}

// A policy key that cannot be opened is read as an empty store.
Policy ReadPolicyInForce() {
  MemoryStore none;
  const std::unique_ptr<RegistryStore> machine = OpenPolicyKey(HKEY_LOCAL_MACHINE);
  const std::unique_ptr<RegistryStore> user = OpenPolicyKey(HKEY_CURRENT_USER);
  return ReadPolicy(machine ? static_cast<KeyValueStore&>(*machine) : none,
                    user ? static_cast<KeyValueStore&>(*user) : none);
}

// Only import is checked against the policy, and before any file is read.
CommandOutcome RunFileCommand(TaskStore& store, const Command& command) {
  if (command.kind == CommandKind::Import && !ImportAllowed(store.settings().policy))
    return {ExitCode::RefusedByPolicy, std::string(kTaskListLockedMessage)};
  try {
    const std::wstring path = Widen(command.path);
    if (command.kind == CommandKind::Export) {
      ExportSettingsFile(store, path);
      return {};
    }
    const SettingsFileData data = ReadSettingsFile(path);
    const std::optional<std::string> notice =
        ImportSettingsFile(store, data, command.append ? ImportMode::Append : ImportMode::Reset);
    return {ExitCode::Done, notice.value_or("")};
  } catch (const std::exception& error) {
    // The store's own errors as well: either way nothing was exported or imported.
    return {ExitCode::FileUnusable, error.what()};
  }
}

LRESULT AnswerFor(ExitCode code) { return kAnswerTag | static_cast<LRESULT>(code); }

std::optional<ExitCode> ExitCodeOfAnswer(LRESULT answer) {
  const LRESULT code = answer & kExitCodeBits;
  // Example: 0x5A520003 gives code 3, while 0x00000003 or a tagged code above NoAnswer gives none.
  if ((answer & ~kExitCodeBits) != kAnswerTag || code > static_cast<LRESULT>(ExitCode::NoAnswer)) return std::nullopt;
  return static_cast<ExitCode>(code);
}

ParsedArguments ReceivedArguments(const COPYDATASTRUCT& data) {
  // Missing data parses like an empty argument list.
  if (!data.lpData) return ParseArguments({});
  return ParseArguments(UnpackArguments({static_cast<const char*>(data.lpData), data.cbData}));
}

}  // namespace zorvik
