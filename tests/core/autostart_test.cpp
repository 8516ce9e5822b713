/*
 * Checks autostart against FakeLogonTasks and a MemoryStore in place of the logon task and the Run
 * key. The task definition's XML and the test of whether a command starts this program come first,
 * then reading the Run value named Vevidi. The Machine fixture joins both fakes to one Autostart,
 * so the rest can show how Set, IsOn and TakeOverRunValue move autostart between the task and the
 * Run value, and what each does when the scheduler refuses.
 */
#include "autostart.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "fake_logon_tasks.h"

namespace zorvik {
namespace {

// The program's path bare, then quoted as the task's command and new Run values hold it.
constexpr std::string_view kExe = "C:\\Program Files\\Zorvik\\Zorvik.exe";
constexpr std::string_view kQuotedExe = "\"C:\\Program Files\\Zorvik\\Zorvik.exe\"";

using testing::FakeLogonTasks;

// The path holds &, < and >, so the Command part shows them escaped as XML entities inside the
// quotes. CommandStartsProgram takes the path quoted or bare, but not lower-cased, with an
// unclosed quote, empty, or with an argument after it.
TEST(LogonTaskDefinitionTest, StartsTheQuotedProgramAtLogonWithTheHighestRightsAndNoLimits) {
  const std::string xml = LogonTaskDefinition("D:\\R&D <tools>\\Zorvik.exe");
  for (const char* part : {"<LogonTrigger>", "<RunLevel>HighestAvailable</RunLevel>",
                           "<DisallowStartIfOnBatteries>false</DisallowStartIfOnBatteries>",
                           "<StopIfGoingOnBatteries>false</StopIfGoingOnBatteries>",
                           "<ExecutionTimeLimit>PT0S</ExecutionTimeLimit>",
                           "<Command>&quot;D:\\R&amp;D &lt;tools&gt;\\Zorvik.exe&quot;</Command>"}) {
    EXPECT_NE(xml.find(part), std::string::npos) << part;
  }
  EXPECT_TRUE(CommandStartsProgram("\"C:\\a b\\Zorvik.exe\"", "C:\\a b\\Zorvik.exe"));
  EXPECT_TRUE(CommandStartsProgram("C:\\a b\\Zorvik.exe", "C:\\a b\\Zorvik.exe")) << "as another writer may put it";
  for (const char* other : {"\"C:\\a b\\Zorvik.exe", "c:\\a b\\zorvik.exe", "", "\"C:\\a b\\Zorvik.exe\" /x"})
    EXPECT_FALSE(CommandStartsProgram(other, "C:\\a b\\Zorvik.exe")) << other;
}

// Only the value named Vevidi counts: another value with the exact path is present in every case
// yet never turns it on, and a number, empty text, other case, an argument or an unclosed quote
// all read as off.
TEST(RunValueNamesProgramTest, RecognisesOnlyThisProgramsPath) {
  const std::pair<std::optional<MemoryStore::Value>, bool> cases[] = {
      {MemoryStore::Value(std::string(kQuotedExe)), true},
      {MemoryStore::Value(std::string(kExe)), true},  // written before paths were quoted
      {std::nullopt, false},
      {MemoryStore::Value(std::string("c:\\program files\\zorvik\\zorvik.exe")), false},
      {MemoryStore::Value(std::string("\"C:\\Program Files\\Zorvik\\Zorvik.exe\" /x")), false},
      {MemoryStore::Value(std::string("\"C:\\Program Files\\Zorvik\\Zorvik.exe")), false},
      {MemoryStore::Value(std::string("")), false},
      {MemoryStore::Value(std::int32_t{1}), false},
  };
  for (const auto& [value, on] : cases) {
    MemoryStore run;
    run.values["other"] = std::string(kExe);
    if (value) run.values["Vevidi"] = *value;
    EXPECT_EQ(RunValueNamesProgram(run, kExe), on)
        << (value && std::holds_alternative<std::string>(*value) ? std::get<std::string>(*value) : "-");
  }
}

// tasks and run are declared before autostart so they are built before it is made from them.
struct Machine {
  FakeLogonTasks tasks;
  MemoryStore run;
  Autostart autostart{tasks, run, std::string(kExe)};
  // Ours means the fake task's command is exactly the quoted path.
  bool TaskIsOurs() { return tasks.Command() == std::string(kQuotedExe); }
};

// Each case starts with an old bare Run value and, when turning off, an existing task. On makes
// the task and drops the Run value, or on refusal rewrites it quoted and returns a notice; off
// drops the Run value, and a refused removal keeps the task and returns its notice.
TEST(AutostartTest, TheBoxMakesAndRemovesTheLogonTaskAndFallsBackToTheRunValue) {
  struct Case {
    const char* what;
    bool refuse, on;
    bool taskAfter;
    std::optional<std::string> runAfter;
    std::optional<std::string_view> notice;
  };
  const Case cases[] = {
      {"on", false, true, true, std::nullopt, std::nullopt},
      {"on without a task scheduler", true, true, false, std::string(kQuotedExe), kLogonTaskNotMadeNotice},
      {"off", false, false, false, std::nullopt, std::nullopt},
      {"off with the task kept", true, false, true, std::nullopt, kLogonTaskNotRemovedNotice},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Machine m;
    if (!c.on) m.tasks.definition = LogonTaskDefinition(kExe);
    m.run.values["Vevidi"] = std::string(kExe);  // from an earlier version
    m.tasks.refuse = c.refuse;
    EXPECT_EQ(m.autostart.Set(c.on), c.notice ? std::optional<std::string>(*c.notice) : std::nullopt);
    EXPECT_EQ(m.TaskIsOurs(), c.taskAfter);
    if (c.runAfter) {
      EXPECT_EQ(m.run.ReadText("Vevidi"), *c.runAfter);
    } else {
      EXPECT_FALSE(m.run.HasValue("Vevidi"));
    }
    EXPECT_EQ(m.autostart.IsOn(), c.taskAfter || c.runAfter) << "the box shows what was done";
  }
}

// A task for another copy reads as off, but a task with no command at all reads as on.
TEST(AutostartTest, TheBoxShowsOnlyWhatStartsThisProgram) {
  Machine m;
  EXPECT_FALSE(m.autostart.IsOn());
  m.tasks.definition = LogonTaskDefinition("D:\\old copy\\Zorvik.exe");
  EXPECT_FALSE(m.autostart.IsOn()) << "a task for another copy";
  m.tasks.definition = LogonTaskDefinition(kExe);
  EXPECT_TRUE(m.autostart.IsOn());
  m.tasks.definition = "<Task><Actions><Exec/></Actions></Task>";
  EXPECT_TRUE(m.autostart.IsOn()) << "a task of our name that says nothing of its program";
  m.tasks.definition.reset();
  m.run.values["Vevidi"] = std::string(kQuotedExe);
  EXPECT_TRUE(m.autostart.IsOn()) << "the fallback";
}

// The Run value goes only when it names this program and afterwards a task for it exists, made now
// or already there; a refused task keeps it, and another program's value is left with no task
// made.
TEST(AutostartTest, StartUpTakesOverTheRunValueOfThisProgram) {
  struct Case {
    const char* what;
    std::optional<std::string> runBefore;
    bool taskBefore, refuse;
    bool runAfter, taskAfter;
  };
  const Case cases[] = {
      {"earlier version", std::string(kExe), false, false, false, true},
      {"task already there", std::string(kQuotedExe), true, false, false, true},
      {"no task can be made", std::string(kQuotedExe), false, true, true, false},
      {"another program's value", std::string("D:\\other\\Zorvik.exe"), false, false, true, false},
      {"nothing to take over", std::nullopt, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Machine m;
    if (c.runBefore) m.run.values["Vevidi"] = *c.runBefore;
    if (c.taskBefore) m.tasks.definition = LogonTaskDefinition(kExe);
    m.tasks.refuse = c.refuse;
    m.autostart.TakeOverRunValue();
    EXPECT_EQ(m.run.HasValue("Vevidi"), c.runAfter);
    EXPECT_EQ(m.TaskIsOurs(), c.taskAfter);
  }
}

}  // namespace
}  // namespace zorvik
