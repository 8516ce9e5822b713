// The elevation check, on the tokens Wine gives: a program runs elevated, and
// its linked token is the limited one an administrator gets without UAC's
// consent.
#include "security.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "handles.h"

namespace zorvik {
namespace {

// The limited token still lists the Administrators group (on Windows for
// deny only): membership alone would call it an administrator's.
TEST(ElevationTest, AnAdministratorsLimitedTokenIsNotElevated) {
  EXPECT_TRUE(RunsElevated()) << "the process token";

  HANDLE raw = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw));
  UniqueHandle process(raw);
  TOKEN_LINKED_TOKEN linked{};
  DWORD size = 0;
  ASSERT_TRUE(GetTokenInformation(process.get(), TokenLinkedToken, &linked, sizeof linked, &size)) << GetLastError();
  UniqueHandle limited(linked.LinkedToken);

  BYTE groupsBuffer[4096];
  ASSERT_TRUE(GetTokenInformation(limited.get(), TokenGroups, groupsBuffer, sizeof groupsBuffer, &size));
  const auto* groups = reinterpret_cast<const TOKEN_GROUPS*>(groupsBuffer);
  bool listsAdministrators = false;
  for (DWORD i = 0; i < groups->GroupCount; ++i)
    listsAdministrators = listsAdministrators || IsWellKnownSid(groups->Groups[i].Sid, WinBuiltinAdministratorsSid);
  ASSERT_TRUE(listsAdministrators) << "the case needs a limited token that lists the group";

  ASSERT_TRUE(ImpersonateLoggedOnUser(limited.get())) << GetLastError();
  const bool elevated = RunsElevated();
  RevertToSelf();
  EXPECT_FALSE(elevated) << "a thread token that is not elevated";
}

}  // namespace
}  // namespace zorvik
