/*
 * Turns the program's command line into one Command, with its file or minute operand and the
 * /append and /quiet flags, and builds such a line again from a Command. Options are looked up in
 * one table that maps names to command kinds and operand kinds, and both ParseArguments and
 * CommandArguments rely on it. PackArguments and UnpackArguments carry an argument list as one
 * NUL-separated string. PowerActionOf and UsageText serve callers that run the parsed command or
 * report a refusal.
 */
#include "command_line.h"

#include <array>

#include "error.h"
#include "grammar.h"

namespace zorvik {
namespace {

// What follows an option on the command line.
enum class Operand { None, File, Minutes };

// One row of the option table; a row with no command is a flag that can be given alongside a
// command.
struct Option {
  std::string_view name;  // lower case, without "/" or "-"
  std::optional<CommandKind> command;  // none: /append or /quiet
  Operand operand = Operand::None;
};

constexpr std::array<Option, 11> kOptions = {{
    {"export", CommandKind::Export, Operand::File},
    {"import", CommandKind::Import, Operand::File},
    {"shutdown", CommandKind::ShutDown, Operand::Minutes},
    {"restart", CommandKind::Restart, Operand::Minutes},
    {"logoff", CommandKind::LogOff, Operand::Minutes},
    {"cancel", CommandKind::Cancel, Operand::None},
    {"settings", CommandKind::Settings, Operand::None},
    {"history", CommandKind::History, Operand::File},
    {"?", CommandKind::Usage, Operand::None},
    {"append", std::nullopt, Operand::None},
    {"quiet", std::nullopt, Operand::None},
}};

constexpr std::string_view kAppend = "append", kQuiet = "quiet";

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Matches "/name" or "-name" case-insensitively for ASCII letters only, so "-QUIET" and "/quiet"
// both find the quiet row; an argument shorter than two characters never matches.
const Option* OptionNamed(std::string_view argument) {
  if (argument.size() < 2 || (argument[0] != '/' && argument[0] != '-')) return nullptr;
  const std::string_view name = argument.substr(1);
  for (const Option& option : kOptions) {
    if (option.name.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < name.size() && same; ++i) same = LowerAscii(name[i]) == option.name[i];
    if (same) return &option;
  }
  return nullptr;
}

// The reverse lookup by command kind; a kind with no row in the table gives an empty name.
std::string_view OptionName(CommandKind kind) {
  for (const Option& option : kOptions) {
    if (option.command == kind) return option.name;
  }
  return {};
}

// Whole minutes, 0 to kMaxDelayMinutes, in ASCII digits and nothing else.
std::optional<std::int32_t> DelayMinutes(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::int32_t minutes = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    minutes = minutes * 10 + (c - '0');
    // Checked after each digit, so a long digit string is refused before it grows any further;
    // leading zeros pass, so "007" gives 7.
    if (minutes > kMaxDelayMinutes) return std::nullopt;
  }
  return minutes;
}

std::string Quoted(std::string_view argument) { return "“" + TextForMessage(argument) + "”"; }

}  // namespace

// The first pass only notes /quiet, so that a refusal from the second pass still carries it.
ParsedArguments ParseArguments(const std::vector<std::string>& arguments) {
  ParsedArguments parsed;
  // A wrong command line asked to be quiet stays quiet as well.
  for (const std::string& argument : arguments) {
    if (const Option* option = OptionNamed(argument); option && option->name == kQuiet) parsed.quiet = true;
  }
  const auto refuse = [&](std::string problem) {
    parsed.problem = std::move(problem);
    return parsed;
  };

  Command command;
  std::optional<std::string> commandGiven;  // as it was typed
  bool appendGiven = false, quietGiven = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const Option* option = OptionNamed(argument);
    if (!option) return refuse("无法识别的参数" + Quoted(argument) + "。");
    // A flag may be given only once, and in any position, before or after the command.
    if (!option->command) {
      bool& given = option->name == kAppend ? appendGiven : quietGiven;
      if (given) return refuse("参数" + Quoted(argument) + "重复。");
      given = true;
      continue;
    }
    // A second command is refused whichever it is, naming both as typed.
    if (commandGiven) return refuse("一次只能给出一个命令：" + Quoted(*commandGiven) + "和" + Quoted(argument) + "。");
    commandGiven = argument;
    command.kind = *option->command;
    if (option->operand == Operand::None) continue;

    // An option in the place of the operand means the operand is missing.
    const bool present = i + 1 < arguments.size() && !arguments[i + 1].empty() && !OptionNamed(arguments[i + 1]);
    // The operand is the next argument; an empty one, or one that is itself an option, counts as
    // missing, so "/export /quiet" is refused.
    if (option->operand == Operand::File) {
      if (!present) return refuse(Quoted(argument) + "后面缺少文件名。");
      // The pre-increment consumes the operand, so the loop does not read it again as an option.
      command.path = arguments[++i];
      continue;
    }
    if (!present) return refuse(Quoted(argument) + "后面缺少分钟数。");
    const std::optional<std::int32_t> minutes = DelayMinutes(arguments[++i]);
    if (!minutes) {
      return refuse("分钟数" + Quoted(arguments[i]) + "无效：应为 0 到 " + IntToStr(kMaxDelayMinutes) + " 的整数。");
    }
    command.delayMinutes = *minutes;
  }
  // The flag rules are checked only after the whole line is read, since a flag may come before its
  // command.
  if (appendGiven && command.kind != CommandKind::Import) return refuse("“/append”只能和“/import”一起使用。");
  if (quietGiven && command.kind == CommandKind::Settings) {
    return refuse("“/settings”打开设置窗口，不能和“/quiet”一起使用。");
  }
  command.append = appendGiven;
  command.quiet = quietGiven;
  parsed.command = std::move(command);
  return parsed;
}

// Rebuilds a line that ParseArguments reads back as the same command: Start gets no option, and
// /append or /quiet is added only when set.
std::vector<std::string> CommandArguments(const Command& command) {
  std::vector<std::string> arguments;
  if (command.kind != CommandKind::Start) arguments.push_back("/" + std::string(OptionName(command.kind)));
  switch (command.kind) {
    case CommandKind::Export:
    case CommandKind::History: arguments.push_back(command.path); break;
    case CommandKind::Import:
      arguments.push_back(command.path);
      if (command.append) arguments.emplace_back("/append");
      break;
    case CommandKind::ShutDown:
    case CommandKind::Restart:
    case CommandKind::LogOff: arguments.push_back(IntToStr(command.delayMinutes)); break;
    default: break;
  }
  if (command.quiet) arguments.emplace_back("/quiet");
  return arguments;
}

// Each argument is followed by a NUL, so empty arguments survive: {"a", ""} packs to "a\0\0".
std::string PackArguments(const std::vector<std::string>& arguments) {
  std::string packed;
  for (const std::string& argument : arguments) {
    packed += argument;
    packed += '\0';
  }
  return packed;
}

// "a\0\0" unpacks as "a", then "" from the remaining "\0", then stops on the empty rest; text
// without a final NUL becomes the last argument.
std::vector<std::string> UnpackArguments(std::string_view packed) {
  std::vector<std::string> arguments;
  while (!packed.empty()) {
    const std::size_t end = packed.find('\0');
    arguments.emplace_back(packed.substr(0, end));
    if (end == std::string_view::npos) break;
    packed.remove_prefix(end + 1);
  }
  return arguments;
}

std::optional<PowerAction> PowerActionOf(CommandKind kind) {
  switch (kind) {
    case CommandKind::ShutDown: return PowerAction::ShutDown;
    case CommandKind::Restart: return PowerAction::Restart;
    case CommandKind::LogOff: return PowerAction::LogOff;
    default: return std::nullopt;
  }
}

// The refusal comes first, then a blank line, then the usage text.
std::string UsageText(std::string_view problem) {
  std::string text;
  if (!problem.empty()) text += std::string(problem) + "\n\n";
  text +=
      "用法：Zorvik.exe [命令] [/quiet]\n"
      "\n"
      "/export <文件>：把全部任务和设置导出到文件。\n"
      "/import <文件>：用文件中的任务和设置替换现有的全部任务和设置。\n"
      "/import <文件> /append：把文件中的任务添加到现有任务的后面。\n"
      "/shutdown <分钟>：过这么多分钟后开始关机倒计时，0 表示立即开始。\n"
      "/restart <分钟>：过这么多分钟后开始重启倒计时。\n"
      "/logoff <分钟>：过这么多分钟后开始注销倒计时。\n"
      "/cancel：取消等待中的关机、重启或注销。\n"
      "/settings：打开设置窗口。\n"
      "/history <文件>：把运行记录写入 CSV 文件（UTF-8）。\n"
      "/?：显示本说明。\n"
      "/quiet：不显示任何窗口和提示，结果只由退出码表示。\n"
      "\n"
      "选项不区分大小写，也可以用 - 开头。分钟数为 0 到 " +
      IntToStr(kMaxDelayMinutes) +
      " 的整数。\n"
      "\n"
      "退出码：\n"
      "0 完成\n"
      "1 参数错误\n"
      "2 文件无法读取或写入，或不是设置文件\n"
      "3 没有可以取消的操作\n"
      "4 管理员策略不允许\n"
      "5 正在运行的 Zorvik 没有响应";
  return text;
}

}  // namespace zorvik
