/*
 * Tests the policy. ReadPolicy merges a machine key and a user key into a Policy, value by value,
 * and only reads the keys. Settings applies settings.policy over the user's stored options through
 * its InForce accessors, while TaskStore::SaveSettings leaves the user's values for policy-set
 * options unwritten, so they return when the policy is cleared. With lockTaskList set, every path
 * that changes tasks throws kTaskListLockedMessage and writes nothing. MemoryStore keeps key
 * values in a map the tests compare directly.
 */
#include "policy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "error_text.h"
#include "settings_file.h"
#include "task_editor_model.h"
#include "task_store.h"

namespace zorvik {
namespace {

using Values = decltype(MemoryStore::values);

// Builds a MemoryStore holding exactly the given values.
MemoryStore KeyWith(Values values) {
  MemoryStore key;
  key.values = std::move(values);
  return key;
}

TEST(PolicyTest, EachValueComesFromTheMachineWhereItIsSetAndUsableElseFromTheUser) {
  Policy all;
  all.countdownSeconds = 30;
  all.warningSoundPath = "C:\\warn.wav";
  all.closeProgramsBeforeStandby = true;
  all.ctrlOnHotkeys = false;
  all.noCancel = all.noPostpone = all.lockTaskList = true;
  // The countdown is a number in seconds, the sound is text, and each switch is the integer 0 or
  // 1.
  const Values allValues = {{"CountdownSeconds", 30},         {"WarningSound", std::string("C:\\warn.wav")},
                            {"CloseProgramsBeforeStandby", 1}, {"CtrlOnHotkeys", 0},
                            {"NoCancel", 1},                   {"NoPostpone", 1},
                            {"LockTaskList", 1}};
  Policy userCountdown;
  userCountdown.countdownSeconds = 45;
  Policy silence;
  silence.warningSoundPath = "";

  struct Case {
    const char* name;
    Values machine, user;
    Policy expected;
  };
  // The machine value wins wherever it is usable, even a switch set to 0. An unusable machine
  // value counts as unset, so the user's value fills in: a machine countdown of 0 gives way to the
  // user's 45. The countdown must be greater than 0 and at most 86400. A value of the wrong type
  // is ignored. An empty sound is set, and means silence.
  const std::vector<Case> cases = {
      {"nothing set", {}, {}, {}},
      {"all from the machine", allValues, {}, all},
      {"all from the user", {}, allValues, all},
      {"the machine's 0 wins over the user's 1", {{"NoCancel", 0}, {"LockTaskList", 0}},
       {{"NoCancel", 1}, {"LockTaskList", 1}}, {}},
      {"the user fills what the machine leaves unset", {{"NoCancel", 1}}, {{"CountdownSeconds", 45}},
       [] { Policy p; p.noCancel = true; p.countdownSeconds = 45; return p; }()},
      {"a countdown out of range is not set", {{"CountdownSeconds", 0}}, {{"CountdownSeconds", 45}}, userCountdown},
      {"a countdown over a day is not set", {{"CountdownSeconds", 86401}}, {}, {}},
      {"a countdown of a day is", {{"CountdownSeconds", 86400}}, {},
       [] { Policy p; p.countdownSeconds = 86400; return p; }()},
      {"a countdown as text is not set", {{"CountdownSeconds", std::string("30")}}, {}, {}},
      {"a switch other than 0 or 1 is not set", {{"NoCancel", 2}, {"CtrlOnHotkeys", -1}}, {}, {}},
      {"a switch as text is not set", {{"LockTaskList", std::string("1")}}, {}, {}},
      {"an empty sound is silence", {{"WarningSound", std::string()}}, {}, silence},
      {"a sound as a number is not set", {{"WarningSound", 1}}, {}, {}},
  };
  for (const Case& c : cases) {
    MemoryStore machine = KeyWith(c.machine), user = KeyWith(c.user);
    EXPECT_EQ(ReadPolicy(machine, user), c.expected) << c.name;
    // Comparing the maps afterwards shows that reading the policy wrote nothing to either key.
    EXPECT_EQ(machine.values, c.machine) << c.name << ": the policy keys are only read";
    EXPECT_EQ(user.values, c.user) << c.name << ": the policy keys are only read";
  }
}

// The program runs with the policy's values and leaves the user's stored
// choices alone, so that they are back once the policy goes.
TEST(PolicyTest, OptionsSetByPolicyOverrideTheUsersWhoseOwnChoicesStayStored) {
  MemoryStore key;
  Settings settings;
  TaskStore store(key, settings);
  store.LoadSettings();
  // The countdown is entered in minutes: "2" is stored, and later reads as 120 seconds once the
  // policy is cleared.
  store.SaveSettings({false, "2", "C:\\mine.wav", false, true});
  const Values usersOwn = key.values;

  settings.policy.countdownSeconds = 30;
  settings.policy.warningSoundPath = "";
  settings.policy.closeProgramsBeforeStandby = true;
  settings.policy.ctrlOnHotkeys = false;
  // Reloading the store does not reset settings.policy, which the InForce values below depend on.
  store.LoadSettings();
  EXPECT_EQ(settings.countdownSecondsInForce(), 30) << "loading the store keeps the policy";
  EXPECT_EQ(settings.warningSoundInForce(), "");
  EXPECT_TRUE(settings.closeProgramsInForce());
  EXPECT_FALSE(settings.ctrlOnHotkeysInForce());

  // OK in the dialog hands back what the greyed boxes show; only the boot
  // time notice, which no policy sets, is written.
  EXPECT_EQ(store.SaveSettings({true, "0.5", "", true, false}), std::nullopt);
  Values expected = usersOwn;
  expected["kaiji"] = 1;
  EXPECT_EQ(key.values, expected);
  // Nor does a countdown the policy sets get converted: a greyed box cannot be wrong.
  EXPECT_NO_THROW(store.SaveSettings({true, "not a number", "", true, false}));

  // Clearing the policy brings back the stored choices: 2 minutes is 120 seconds, and the user's
  // own sound and switches return.
  settings.policy = {};
  EXPECT_EQ(settings.countdownSecondsInForce(), 120);
  EXPECT_EQ(settings.warningSoundInForce(), "C:\\mine.wav");
  EXPECT_FALSE(settings.closeProgramsInForce());
  EXPECT_TRUE(settings.ctrlOnHotkeysInForce());
}

TEST(PolicyTest, OptionsThePolicyLeavesAloneAreSavedAsAlways) {
  MemoryStore key;
  Settings settings;
  TaskStore store(key, settings);
  store.LoadSettings();
  settings.policy.warningSoundPath = "C:\\fleet.wav";
  // "1.5" minutes is stored as 90 seconds under "tishi". The two switches land in "shutapp" and
  // "rejian". The sound, which the policy sets, is not written, so "soundpath" reads back empty.
  EXPECT_EQ(store.SaveSettings({false, "1.5", "C:\\fleet.wav", true, false}), std::nullopt);
  EXPECT_EQ(key.ReadInteger("tishi"), 90);
  EXPECT_EQ(key.ReadInteger("shutapp"), 1);
  EXPECT_EQ(key.ReadInteger("rejian"), 0);
  EXPECT_EQ(key.ReadText("soundpath"), "");
  EXPECT_EQ(settings.countdownSecondsInForce(), 90);
}

// Every way of changing the tasks is refused while the policy locks the
// list, and writes nothing; reading and exporting stay open.
TEST(PolicyTest, ALockedTaskListRefusesEveryChangeAndWritesNothing) {
  const std::string locked(kTaskListLockedMessage);
  ComposedTask task;
  task.scheduleText = "每天9时0分";
  task.taskTypeName = "提醒";
  task.taskArgument = "new";
  SettingsFileData file;
  file.tasks = {{1, "每天9时0分", "提醒", "imported", "启用"}};

  struct Case {
    const char* name;
    std::function<void(TaskStore&)> change;
  };
  // These cover direct store calls, the editor's write, and an import in both modes.
  const Case cases[] = {
      {"append", [](TaskStore& s) { s.AppendTask("每天9时0分", "提醒", "new"); }},
      {"replace", [](TaskStore& s) { s.ReplaceTask(1, "每天9时0分", "提醒", "new"); }},
      {"delete", [](TaskStore& s) { s.DeleteTask(1); }},
      {"disable", [](TaskStore& s) { s.SetTaskEnabled(1, "禁用"); }},
      {"editor adds", [&](TaskStore& s) { WriteEditorTask(s, nullptr, task); }},
      {"import appends", [&](TaskStore& s) { ImportSettingsFile(s, file, ImportMode::Append); }},
      {"import replaces", [&](TaskStore& s) { ImportSettingsFile(s, file, ImportMode::Reset); }},
  };
  for (const Case& c : cases) {
    MemoryStore key;
    Settings settings;
    TaskStore store(key, settings);
    store.LoadSettings();
    // One task is stored before locking, so that replace, delete and disable have a task 1 to act
    // on.
    store.AppendTask("每天8时0分", "提醒", "deployed");
    const Values before = key.values;
    settings.policy.lockTaskList = true;
    EXPECT_EQ(ErrorText([&] { c.change(store); }), locked) << c.name;
    // After the refusal the keys are unchanged, the count is still 1, and an export still lists
    // the task as A1.
    EXPECT_EQ(key.values, before) << c.name;
    EXPECT_EQ(settings.taskCount, 1) << c.name;
    EXPECT_EQ(store.ReadAllTasks().size(), 1u) << c.name;
    EXPECT_NE(ComposeSettingsFile(store, "now").find("A1=每天8时0分"), std::string::npos) << c.name;
  }

  Policy policy;
  // ImportAllowed follows lockTaskList: it is true for a default policy and false once the list is
  // locked.
  EXPECT_TRUE(ImportAllowed(policy));
  policy.lockTaskList = true;
  EXPECT_FALSE(ImportAllowed(policy));
}

}  // namespace
}  // namespace zorvik
