/*
 * Tests how ParseArguments turns a program's argument list into either a Command or a problem
 * message, and checks the text UsageText shows. Each accepted case is also sent through
 * CommandArguments, PackArguments and UnpackArguments and parsed again, and it must come back as
 * the same Command. Refused cases check the exact Chinese message. They also check that
 * parsed.quiet still reports /quiet even though no command results.
 */
#include "command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zorvik {
namespace {

using Arguments = std::vector<std::string>;

// Fills in the defaults, so a case spells out only the fields that differ from a plain command.
// The parameter order matches the Command aggregate: kind, path, append, minutes, quiet.
Command Make(CommandKind kind, std::string path = {}, bool append = false, std::int32_t minutes = 0,
             bool quiet = false) {
  return {kind, std::move(path), append, minutes, quiet};
}

TEST(CommandLineTest, CommandsAreReadInAnyCaseWithSlashOrDash) {
  struct Case {
    Arguments arguments;
    Command command;
  };
  // Options match in any letter case and with either "/" or "-". "/append" is accepted before or
  // after "/import". Minutes "007" read as 7, and 10080 is the largest value accepted. An empty
  // list means Start.
  const Case cases[] = {
      {{}, Make(CommandKind::Start)},
      {{"/quiet"}, Make(CommandKind::Start, {}, false, 0, true)},
      {{"/?"}, Make(CommandKind::Usage)},
      {{"-?", "-QUIET"}, Make(CommandKind::Usage, {}, false, 0, true)},
      {{"/export", "C:\\备份\\任务.txt"}, Make(CommandKind::Export, "C:\\备份\\任务.txt")},
      {{"-Export", "-"}, Make(CommandKind::Export, "-")},  // a file may be named so
      {{"/IMPORT", "a.txt"}, Make(CommandKind::Import, "a.txt")},
      {{"/append", "/import", "a.txt"}, Make(CommandKind::Import, "a.txt", true)},
      {{"/import", "a.txt", "/Append", "/quiet"}, Make(CommandKind::Import, "a.txt", true, 0, true)},
      {{"/shutdown", "0"}, Make(CommandKind::ShutDown)},
      {{"/Restart", "15"}, Make(CommandKind::Restart, {}, false, 15)},
      {{"-logoff", "007"}, Make(CommandKind::LogOff, {}, false, 7)},
      {{"/shutdown", "10080"}, Make(CommandKind::ShutDown, {}, false, 10080)},
      {{"/quiet", "/cancel"}, Make(CommandKind::Cancel, {}, false, 0, true)},
      {{"/SETTINGS"}, Make(CommandKind::Settings)},
      {{"/History", "C:\\记录.csv", "/quiet"}, Make(CommandKind::History, "C:\\记录.csv", false, 0, true)},
  };
  for (const Case& c : cases) {
    const ParsedArguments parsed = ParseArguments(c.arguments);
    // The argument list and the problem are printed so a failing case can be found in the table.
    ASSERT_TRUE(parsed.command) << testing::PrintToString(c.arguments) << ": " << parsed.problem;
    EXPECT_EQ(*parsed.command, c.command) << testing::PrintToString(c.arguments);
    // Quiet is reported apart from the command as well, and the two must agree.
    EXPECT_EQ(parsed.quiet, c.command.quiet);
    // Handed to the running program, the command arrives unchanged.
    EXPECT_EQ(ParseArguments(UnpackArguments(PackArguments(CommandArguments(c.command)))).command, c.command);
  }
}

TEST(CommandLineTest, WrongArgumentsAreRefusedWithWhatIsWrong) {
  struct Case {
    Arguments arguments;
    std::string problem;
    bool quiet = false;
  };
  // The last field is what parsed.quiet must still say after a refusal. For example, in {"/",
  // "/quiet"} the unknown "/" comes first, yet quiet is reported as true.
  const Case cases[] = {
      {{"/help"}, "无法识别的参数“/help”。"},
      {{"export", "a.txt"}, "无法识别的参数“export”。"},
      {{"/", "/quiet"}, "无法识别的参数“/”。", true},
      {{"/cancel", "now"}, "无法识别的参数“now”。"},
      {{"/export"}, "“/export”后面缺少文件名。"},
      {{"/history", "/quiet"}, "“/history”后面缺少文件名。", true},
      {{"/import", "/append"}, "“/import”后面缺少文件名。"},
      {{"/export", ""}, "“/export”后面缺少文件名。"},
      {{"/shutdown"}, "“/shutdown”后面缺少分钟数。"},
      {{"/restart", "/quiet"}, "“/restart”后面缺少分钟数。", true},
      {{"/shutdown", "-1"}, "分钟数“-1”无效：应为 0 到 10080 的整数。"},
      {{"/shutdown", "1.5"}, "分钟数“1.5”无效：应为 0 到 10080 的整数。"},
      {{"/shutdown", "+5"}, "分钟数“+5”无效：应为 0 到 10080 的整数。"},
      {{"/logoff", "10081"}, "分钟数“10081”无效：应为 0 到 10080 的整数。"},
      {{"/logoff", "99999999999999999999"}, "分钟数“99999999999999999999”无效：应为 0 到 10080 的整数。"},
      {{"/shutdown", "５"}, "分钟数“５”无效：应为 0 到 10080 的整数。"},
      {{"/cancel", "/shutdown", "5"}, "一次只能给出一个命令：“/cancel”和“/shutdown”。"},
      {{"/export", "a", "/export", "b"}, "一次只能给出一个命令：“/export”和“/export”。"},
      {{"/quiet", "/cancel", "/QUIET"}, "参数“/QUIET”重复。", true},
      {{"/append"}, "“/append”只能和“/import”一起使用。"},
      {{"/export", "a.txt", "/append"}, "“/append”只能和“/import”一起使用。"},
      {{"/settings", "/quiet"}, "“/settings”打开设置窗口，不能和“/quiet”一起使用。", true},
  };
  for (const Case& c : cases) {
    const ParsedArguments parsed = ParseArguments(c.arguments);
    EXPECT_FALSE(parsed.command) << testing::PrintToString(c.arguments);
    EXPECT_EQ(parsed.problem, c.problem) << testing::PrintToString(c.arguments);
    EXPECT_EQ(parsed.quiet, c.quiet) << testing::PrintToString(c.arguments);
  }
}

TEST(CommandLineTest, TheUsageNamesEveryOptionAndPutsTheProblemFirst) {
  const std::string usage = UsageText();
  // Each option must appear somewhere in the usage text.
  for (const char* option : {"/export", "/import", "/append", "/shutdown", "/restart", "/logoff", "/cancel",
                             "/settings", "/history", "/?", "/quiet"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  // Given a problem, UsageText puts it first, then one blank line, then the unchanged usage text.
  EXPECT_EQ(UsageText("参数“/x”重复。"), "参数“/x”重复。\n\n" + usage);
}

}  // namespace
}  // namespace zorvik
