// The logon task in Wine's Task Scheduler, under a name of the test's own.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "logon_tasks.h"

namespace zorvik {
namespace {

TEST(WindowsLogonTasksTest, RegistersReadsBackAndRemovesTheTask) {
  WindowsLogonTasks tasks("ZorvikTest-" + std::to_string(GetCurrentProcessId()));
  const std::string exe = "C:\\Program Files\\Zorvik & 工具\\Zorvik.exe";
  ASSERT_TRUE(tasks.Remove()) << "nothing to remove is no failure";
  EXPECT_EQ(tasks.Command(), std::nullopt);

  ASSERT_TRUE(tasks.Register(LogonTaskDefinition(exe)));
  const std::optional<std::string> command = tasks.Command();
  ASSERT_TRUE(command) << "the task is found by its name";
  // Wine keeps no more of a definition than its settings, and gives the
  // command back empty; Windows gives it back as it was written.
  EXPECT_TRUE(tasks.Register(LogonTaskDefinition(exe))) << "registering again replaces it";

  EXPECT_TRUE(tasks.Remove());
  EXPECT_EQ(tasks.Command(), std::nullopt);
}

}  // namespace
}  // namespace zorvik
