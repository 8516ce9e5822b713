// The registry binding against Wine's real registry, checked with reg.exe as
// an independent reader.
#include <gtest/gtest.h>

#include "error.h"
#include "policy.h"
#include "registry_store.h"
#include "system_clock.h"
#include "task_store.h"
#include "text.h"
#include "wine_support.h"

namespace zorvik {
namespace {

using testing::RunCommand;

// Each test has a key of its own: ctest runs them side by side.
std::wstring TestKeyName() {
  const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  return L"ZorvikTest-" + std::wstring(name.begin(), name.end());
}

class RegistryStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::DeleteKey32(HKEY_LOCAL_MACHINE, key.c_str());
    store = RegistryStore::Open(HKEY_LOCAL_MACHINE, key);
  }
  void TearDown() override {
    store.reset();
    testing::DeleteKey32(HKEY_LOCAL_MACHINE, key.c_str());
  }
  std::wstring Query(const std::wstring& value) const {
    return RunCommand(L"reg query " + keyOnDisk + L" /v " + value).output;
  }
  void RegAdd(const std::wstring& arguments) const {
    ASSERT_EQ(RunCommand(L"reg add " + keyOnDisk + L" " + arguments + L" /f").exitCode, 0u);
  }
  const std::wstring key = L"Software\\Dorvane\\" + TestKeyName();
  // Where the 32-bit view lands on a 64-bit system.
  const std::wstring keyOnDisk = L"HKLM\\Software\\Wow6432Node\\Dorvane\\" + TestKeyName();
  std::unique_ptr<RegistryStore> store;
};

TEST_F(RegistryStoreTest, WritesTypedValuesInTheThirtyTwoBitView) {
  store->WriteText("A1", "每周7日22时5分");
  store->WriteInteger("TaskNum", 3);
  store->WriteText("soundpath", "");

  EXPECT_NE(Query(L"A1").find(L"REG_SZ    每周7日22时5分"), std::wstring::npos) << Query(L"A1");
  EXPECT_NE(Query(L"TaskNum").find(L"REG_DWORD    0x3"), std::wstring::npos) << Query(L"TaskNum");
  EXPECT_NE(Query(L"soundpath").find(L"REG_SZ"), std::wstring::npos);
  EXPECT_NE(RunCommand(L"reg query HKLM\\Software\\Dorvane\\" + TestKeyName() + L" /reg:64").exitCode, 0u)
      << "the 64-bit view must stay untouched";

  EXPECT_EQ(store->ReadText("A1"), "每周7日22时5分");
  EXPECT_EQ(store->ReadInteger("TaskNum"), 3);
  EXPECT_TRUE(store->HasValue("soundpath"));
  EXPECT_EQ(store->ReadText("soundpath"), "");
}

TEST_F(RegistryStoreTest, ReadsWhatAnotherWriterPut) {
  RegAdd(L"/v B2 /t REG_SZ /d 关闭计算机");
  RegAdd(L"/v tishi /t REG_DWORD /d 90");
  EXPECT_EQ(store->ReadText("B2"), "关闭计算机");
  EXPECT_EQ(store->ReadInteger("tishi"), 90);
}

TEST_F(RegistryStoreTest, MissingAndWrongTypedValuesFailWithTheRuntimeMessages) {
  EXPECT_EQ(store->ReadText("A9"), "");
  EXPECT_FALSE(store->HasValue("A9"));
  try {
    store->ReadInteger("kaiji");
    FAIL() << "a missing integer must fail";
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(), "Failed to get data for 'kaiji'");
  }
  RegAdd(L"/v tishi /t REG_SZ /d 7");
  try {
    store->ReadInteger("tishi");
    FAIL() << "a text read as an integer must fail";
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(), "Invalid data type for 'tishi'");
  }
  RegAdd(L"/v A1 /t REG_DWORD /d 7");
  EXPECT_THROW(store->ReadText("A1"), Error);
}

TEST_F(RegistryStoreTest, DeletesValues) {
  store->WriteText("D4", "启用");
  store->DeleteValue("D4");
  store->DeleteValue("D4");  // a second delete is harmless
  EXPECT_NE(RunCommand(L"reg query " + keyOnDisk + L" /v D4").exitCode, 0u);
}

TEST_F(RegistryStoreTest, StartUpRepairsAWrongTypedSetting) {
  RegAdd(L"/v tishi /t REG_SZ /d abc");
  Settings settings;
  TaskStore tasks(*store, settings);
  EXPECT_EQ(tasks.LoadSettings(), std::vector<std::string>{"tishi"});
  EXPECT_EQ(settings.countdownSeconds, 60);
  EXPECT_NE(Query(L"tishi").find(L"REG_DWORD    0x3c"), std::wstring::npos) << Query(L"tishi");
}

TEST_F(RegistryStoreTest, FindsItsKeyAgainAfterTheKeyWasDeleted) {
  store->WriteText("A1", "每天1时0分");
  store->WriteInteger("TaskNum", 1);

  // Gone: reads find a key without values, and deleting from it is no error.
  ASSERT_EQ(RunCommand(L"reg delete " + keyOnDisk + L" /f").exitCode, 0u);
  EXPECT_FALSE(store->HasValue("A1"));
  EXPECT_EQ(store->ReadText("A1"), "");
  try {
    store->ReadInteger("TaskNum");
    FAIL() << "a missing integer must fail";
  } catch (const Error& error) {
    EXPECT_EQ(error.kind(), ErrorKind::ValueMissing) << error.what();
  }
  store->DeleteValue("A1");

  // Made again by another writer: its values are read.
  RegAdd(L"/v B1 /t REG_SZ /d 提醒");
  EXPECT_TRUE(store->HasValue("B1"));
  EXPECT_EQ(store->ReadText("B1"), "提醒");

  // Gone again: a write makes the key anew.
  testing::DeleteKey32(HKEY_LOCAL_MACHINE, key.c_str());
  store->WriteInteger("TaskNum", 2);
  store->WriteText("A2", "每天2时0分");
  EXPECT_NE(Query(L"TaskNum").find(L"REG_DWORD    0x2"), std::wstring::npos) << Query(L"TaskNum");
  EXPECT_EQ(store->ReadInteger("TaskNum"), 2);
  EXPECT_EQ(store->ReadText("A2"), "每天2时0分");
}

// Group Policy writes in the system's own view; the program reads there,
// never in its own 32-bit view, and never makes or changes the key.
TEST_F(RegistryStoreTest, APolicyKeyIsReadInTheSystemsViewAndNeverMade) {
  const std::wstring policyKey = key + L"-policy";
  const std::wstring policyOnDisk = L"HKLM\\" + policyKey;
  RunCommand(L"reg delete " + policyOnDisk + L" /f /reg:64");
  EXPECT_EQ(RegistryStore::OpenToRead(HKEY_LOCAL_MACHINE, policyKey), nullptr);
  EXPECT_NE(RunCommand(L"reg query " + policyOnDisk + L" /reg:64").exitCode, 0u) << "opening made the key";

  // Only in the 32-bit view: not the policy.
  ASSERT_EQ(RunCommand(L"reg add " + policyOnDisk + L" /v NoCancel /t REG_DWORD /d 1 /f /reg:32").exitCode, 0u);
  EXPECT_EQ(RegistryStore::OpenToRead(HKEY_LOCAL_MACHINE, policyKey), nullptr);
  testing::DeleteKey32(HKEY_LOCAL_MACHINE, policyKey.c_str());

  ASSERT_EQ(RunCommand(L"reg add " + policyOnDisk + L" /v CountdownSeconds /t REG_DWORD /d 30 /f /reg:64").exitCode, 0u);
  ASSERT_EQ(RunCommand(L"reg add " + policyOnDisk + L" /v WarningSound /d C:\\提示.wav /f /reg:64").exitCode, 0u);
  std::unique_ptr<RegistryStore> policy = RegistryStore::OpenToRead(HKEY_LOCAL_MACHINE, policyKey);
  ASSERT_NE(policy, nullptr);
  MemoryStore noUserPolicy;
  Policy expected;
  expected.countdownSeconds = 30;
  expected.warningSoundPath = "C:\\提示.wav";
  EXPECT_EQ(ReadPolicy(*policy, noUserPolicy), expected);
  EXPECT_THROW(policy->WriteInteger("CountdownSeconds", 5), Error);
  EXPECT_NE(RunCommand(L"reg query " + policyOnDisk + L" /v CountdownSeconds /reg:64").output.find(L"0x1e"),
            std::wstring::npos);

  // Removed while open: no values, and a write does not make it again.
  ASSERT_EQ(RunCommand(L"reg delete " + policyOnDisk + L" /f /reg:64").exitCode, 0u);
  EXPECT_FALSE(policy->HasValue("CountdownSeconds"));
  EXPECT_THROW(policy->WriteInteger("CountdownSeconds", 5), Error);
  EXPECT_NE(RunCommand(L"reg query " + policyOnDisk + L" /reg:64").exitCode, 0u) << "a write made the key";
}

TEST_F(RegistryStoreTest, ReadsAnExpandableTextAsStored) {
  RegAdd(L"/v soundpath /t REG_EXPAND_SZ /d %SystemRoot%\\media\\ding.wav");
  RegAdd(L"/v C1 /t REG_EXPAND_SZ /d 下班了");
  EXPECT_EQ(store->ReadText("soundpath"), "%SystemRoot%\\media\\ding.wav");
  EXPECT_EQ(store->ReadText("C1"), "下班了");

  // Start-up keeps it rather than resetting it as a value of the wrong type.
  Settings settings;
  EXPECT_TRUE(TaskStore(*store, settings).LoadSettings().empty());
  EXPECT_EQ(settings.warningSoundPath, "%SystemRoot%\\media\\ding.wav");
  EXPECT_NE(Query(L"soundpath").find(L"REG_EXPAND_SZ"), std::wstring::npos) << Query(L"soundpath");
}

// Texts around the length read in one call, stored by another writer with
// and without the terminating null, in ASCII and in Chinese (three UTF-8
// bytes to a character), each read back whole.
TEST_F(RegistryStoreTest, ReadsTextsOfEveryLengthWhole) {
  HKEY raw = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_SET_VALUE | KEY_WOW64_32KEY, &raw), ERROR_SUCCESS);
  const UniqueHKey writer(raw);
  constexpr std::size_t kChars = kTextReadChars;
  for (const std::size_t length : {std::size_t{0}, std::size_t{1}, kChars - 2, kChars - 1, kChars, kChars + 1,
                                   std::size_t{4321}}) {
    for (const wchar_t fill : {L'x', L'时'}) {
      for (const bool withNull : {true, false}) {
        std::wstring text(length, fill);
        if (length > 0) text.back() = L'!';  // a lost last character shows
        const DWORD bytes = static_cast<DWORD>((length + (withNull ? 1 : 0)) * sizeof(wchar_t));
        ASSERT_EQ(RegSetValueExW(writer.get(), L"C7", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), bytes),
                  ERROR_SUCCESS);
        EXPECT_EQ(store->ReadText("C7"), Narrow(text))
            << length << " characters of " << (fill == L'x' ? "ASCII" : "Chinese")
            << (withNull ? " with" : " without") << " the null";
      }
    }
  }
}

TEST(UserShortDateFormat, FollowsTheChineseLocale) {
  // The prefix runs with LANG=zh_CN.UTF-8, whose short date is "yyyy/M/d".
  const ShortDateFormat format = UserShortDateFormat();
  EXPECT_EQ(DateToStr({2024, 5, 3}, format), "2024/5/3");
}

}  // namespace
}  // namespace zorvik
