// The program's command line: what a script or a shortcut can ask of it,
// and the exit codes it answers with.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "task_type.h"

namespace zorvik {

enum class CommandKind {
  Start,     // no command: the program starts (or says that it runs already)
  Usage,     // /?
  Export,    // /export <file>
  Import,    // /import <file> [/append]
  ShutDown,  // /shutdown <minutes>
  Restart,   // /restart <minutes>
  LogOff,    // /logoff <minutes>
  Cancel,    // /cancel
  Settings,  // /settings
  History,   // /history <file>
};

struct Command {
  CommandKind kind = CommandKind::Start;
  std::string path;  // Export, Import, History
  bool append = false;  // Import: the file's tasks follow the existing ones
  std::int32_t delayMinutes = 0;  // the power commands: 0 starts the countdown at once
  bool quiet = false;  // no window and no message box: the exit code tells
  bool operator==(const Command&) const = default;
};

// What a command ends with, for the script that ran it.
enum class ExitCode : int {
  Done = 0,
  BadArguments = 1,
  FileUnusable = 2,  // the file cannot be read or written, or is no settings file
  NothingToCancel = 3,
  RefusedByPolicy = 4,
  NoAnswer = 5,  // a copy of the program runs but did not take the command
};

// A delay of a week is the longest: a longer one is a slip of the keyboard.
inline constexpr std::int32_t kMaxDelayMinutes = 7 * 24 * 60;

struct ParsedArguments {
  std::optional<Command> command;  // none: the arguments are wrong
  std::string problem;             // what is wrong with them, for the usage box
  bool quiet = false;              // /quiet was among them, wrong or not
};

// The arguments after the program's name. Options are matched without
// regard to case and start with "/" or "-"; a file name or a number follows
// its option. At most one command; /append only with /import; /settings
// opens a window, which /quiet forbids.
ParsedArguments ParseArguments(const std::vector<std::string>& arguments);

// The arguments that ask for `command` again: what a second start hands to
// the running program.
std::vector<std::string> CommandArguments(const Command& command);

// Arguments as one block of text and back: each is followed by a zero byte,
// which no argument can hold.
std::string PackArguments(const std::vector<std::string>& arguments);
std::vector<std::string> UnpackArguments(std::string_view packed);

// The power action of /shutdown, /restart and /logoff; none for the others.
std::optional<PowerAction> PowerActionOf(CommandKind kind);

// What the usage box says, with `problem` (if any) above it.
std::string UsageText(std::string_view problem = {});

// What /cancel says when there is nothing to cancel.
inline constexpr std::string_view kNothingToCancelNotice = "没有等待执行的关机、重启或注销。";
inline constexpr std::string_view kCancelForbiddenNotice = "管理员策略不允许取消倒计时。";

}  // namespace zorvik
