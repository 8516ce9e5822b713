// What the process entry and the main window share of the command line:
// /export and /import over the store, how their outcome is shown, and the
// WM_COPYDATA by which a second start hands its command to the running copy.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "command_line.h"
#include "task_store.h"

namespace zorvik {

// What a command ended with, and what the user is told of it, if anything.
struct CommandOutcome {
  ExitCode code = ExitCode::Done;
  std::string message;
};

// How an outcome's message is shown: the caption and style of its box.
struct MessageStyle {
  const wchar_t* caption;
  UINT type;
};
MessageStyle StyleOf(ExitCode code);

// The administrator's policy, read from the machine's and the user's keys.
Policy ReadPolicyInForce();

// /export or /import over `store`, whose settings carry the policy in force.
CommandOutcome RunFileCommand(TaskStore& store, const Command& command);

// The WM_COPYDATA that carries a command holds this tag and the command's
// packed arguments; the running copy answers with AnswerFor. Any other
// answer comes from a window that is not ours.
inline constexpr ULONG_PTR kCommandDataTag = 0x5A524B43;
LRESULT AnswerFor(ExitCode code);
std::optional<ExitCode> ExitCodeOfAnswer(LRESULT answer);
ParsedArguments ReceivedArguments(const COPYDATASTRUCT& data);

}  // namespace zorvik
