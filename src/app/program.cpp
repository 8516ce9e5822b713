#include "program.h"

#include <shellapi.h>

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files.h"
#include "form.h"
#include "handles.h"
#include "program_commands.h"
#include "registry_store.h"
#include "run_history.h"
#include "text.h"

namespace zorvik {

namespace {

// An import of many tasks takes the running copy a while.
constexpr UINT kAnswerTimeoutMs = 60000;
// A copy that is still starting has no window to take a command yet.
constexpr ULONGLONG kWaitForTheRunningCopyMs = 10000;

int Exit(ExitCode code) { return static_cast<int>(code); }

// The arguments the process was started with, after the program's name.
std::vector<std::string> ProcessArguments() {
  int count = 0;
  LPWSTR* raw = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  if (!raw) return arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(Narrow(raw[i]));
  LocalFree(raw);
  return arguments;
}

// The usage box, with what was wrong (if anything) above the usage.
void ShowUsage(std::string_view problem) {
  MessageBoxW(nullptr, Widen(UsageText(problem)).c_str(), L"Zorvik",
              MB_OK | (problem.empty() ? MB_ICONINFORMATION : MB_ICONWARNING));
}

void Tell(const Command& command, const CommandOutcome& outcome) {
  if (command.quiet || outcome.message.empty()) return;
  const MessageStyle style = StyleOf(outcome.code);
  ShowMessage(nullptr, outcome.message, style.caption, style.type);
}

// Hands the command to the running copy's main window and returns its
// answer; none while no window of it answers.
std::optional<ExitCode> HandOver(const Command& command) {
  const std::string packed = PackArguments(CommandArguments(command));
  COPYDATASTRUCT data{kCommandDataTag, static_cast<DWORD>(packed.size()), const_cast<char*>(packed.data())};
  // Another program's window may carry the same class name: only ours
  // answers with the tag.
  HWND window = nullptr;
  while ((window = FindWindowExW(nullptr, window, MainWindow::kClassName, nullptr)) != nullptr) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    // The countdown or the settings dialog it opens comes to the front, as
    // a window this start opened would.
    AllowSetForegroundWindow(process);
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG,
                             kAnswerTimeoutMs, &answer))
      continue;
    if (const std::optional<ExitCode> code = ExitCodeOfAnswer(static_cast<LRESULT>(answer))) return code;
  }
  return std::nullopt;
}

// /export and /import where no copy runs: over the store, here.
int RunFileCommandHere(const Command& command) {
  CommandOutcome outcome;
  try {
    const std::unique_ptr<RegistryStore> key = OpenStore();
    Settings settings;
    TaskStore store(*key, settings);
    store.LoadSettings();
    settings.policy = ReadPolicyInForce();
    outcome = RunFileCommand(store, command);
  } catch (const std::exception& error) {
    outcome = {ExitCode::FileUnusable, error.what()};
  }
  Tell(command, outcome);
  return Exit(outcome.code);
}

// /history, here whether a copy runs or not: the history is in the registry,
// and reading it takes nothing from the running copy.
int WriteHistoryFile(const Command& command) {
  CommandOutcome outcome;
  MemoryStore none;
  const std::unique_ptr<RegistryStore> key = OpenHistoryKeyToRead();
  HistoryRing history(key ? static_cast<KeyValueStore&>(*key) : none);
  if (WriteWholeFile(Widen(command.path), HistoryCsv(history.Newest())) != WriteOutcome::Written)
    outcome = {ExitCode::FileUnusable, "无法写入文件“" + command.path + "”。"};
  Tell(command, outcome);
  return Exit(outcome.code);
}

// No other copy runs, and this one holds the name that says so.
int RunAsTheOnlyCopy(HINSTANCE instance, ProgramParts parts, const Command& command) {
  switch (command.kind) {
    case CommandKind::Export:
    case CommandKind::Import:
      return RunFileCommandHere(command);
    case CommandKind::Cancel:
      Tell(command, {ExitCode::NothingToCancel, std::string(kNothingToCancelNotice)});
      return Exit(ExitCode::NothingToCancel);
    default:
      break;  // the program starts, and then carries out a power or settings command
  }

  MainWindow mainWindow(instance, std::move(parts));
  mainWindow.Create();
  if (command.kind != CommandKind::Start) mainWindow.RunCommand(command);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // Tab, Enter and Esc work in every window of ours as they do in dialogs.
    HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (root && IsDialogMessageW(root, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}

}  // namespace

int RunProgram(HINSTANCE instance, ProgramParts parts) {
  const ParsedArguments parsed = ParseArguments(ProcessArguments());
  if (!parsed.command) {
    if (!parsed.quiet) ShowUsage(parsed.problem);
    return Exit(ExitCode::BadArguments);
  }
  Command command = *parsed.command;
  if (command.kind == CommandKind::Usage) {
    if (!command.quiet) ShowUsage({});
    return Exit(ExitCode::Done);
  }
  // The running copy has a current folder of its own.
  if (!command.path.empty()) command.path = Narrow(FullPath(Widen(command.path)));
  if (command.kind == CommandKind::History) return WriteHistoryFile(command);

  const ULONGLONG giveUpAt = GetTickCount64() + kWaitForTheRunningCopyMs;
  while (true) {
    // One per machine, not per session: with fast user switching a copy in
    // each session would run every task twice. A copy that another user
    // started holds the name with rights this one may not open it with.
    const UniqueHandle mutex(CreateMutexW(nullptr, FALSE, L"Global\\bqoxbe2061-212821"));
    const DWORD error = GetLastError();
    if (!(mutex && error == ERROR_ALREADY_EXISTS) && !(!mutex && error == ERROR_ACCESS_DENIED))
      return RunAsTheOnlyCopy(instance, std::move(parts), command);
    if (command.kind == CommandKind::Start) {
      if (!command.quiet) MessageBoxW(nullptr, L"Zorvik2024，已经运行。", L"提示", MB_OK | MB_ICONINFORMATION);
      return Exit(ExitCode::Done);
    }
    // A copy that is still starting answers that it cannot take the command yet.
    const std::optional<ExitCode> answer = HandOver(command);
    if (answer && *answer != ExitCode::NoAnswer) return Exit(*answer);
    if (GetTickCount64() >= giveUpAt) break;
    // The name is let go meanwhile: a copy that has ended leaves it to this one.
    Sleep(200);
  }
  Tell(command, {ExitCode::NoAnswer, "Zorvik 正在运行，但没有响应这个命令。"});
  return Exit(ExitCode::NoAnswer);
}

}  // namespace zorvik
