#include "program_commands.h"

#include <exception>

#include "settings_transfer.h"
#include "text.h"

namespace zorvik {

namespace {

constexpr LRESULT kAnswerTag = 0x5A520000;
constexpr LRESULT kExitCodeBits = 0xFF;

}  // namespace

MessageStyle StyleOf(ExitCode code) {
  if (code == ExitCode::Done) return {L"提示", MB_OK | MB_ICONWARNING};  // a notice of a finished import
  if (code == ExitCode::NothingToCancel) return {L"提示", MB_OK | MB_ICONINFORMATION};
  return {L"失败", MB_OK | MB_ICONERROR};
}

CommandOutcome RunFileCommand(TaskStore& store, const Command& command) {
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
  if ((answer & ~kExitCodeBits) != kAnswerTag || code > static_cast<LRESULT>(ExitCode::NoAnswer)) return std::nullopt;
  return static_cast<ExitCode>(code);
}

ParsedArguments ReceivedArguments(const COPYDATASTRUCT& data) {
  if (!data.lpData) return ParseArguments({});
  return ParseArguments(UnpackArguments({static_cast<const char*>(data.lpData), data.cbData}));
}

}  // namespace zorvik
