// The administrator check, on the tokens Wine gives: its programs always run
// as administrators.
#include "security.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "handles.h"

namespace zorvik {
namespace {

// An administrator whose token lists the Administrators group for deny only,
// as Windows gives one that is not elevated, is still a member.
TEST(AdministratorCheckTest, CountsTheGroupWhetherEnabledOrForDenyOnly) {
  EXPECT_TRUE(IsAdminGroupMember()) << "the process token";

  HANDLE raw = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY | TOKEN_IMPERSONATE, &raw));
  UniqueHandle process(raw);
  SID_IDENTIFIER_AUTHORITY ntAuthority = SECURITY_NT_AUTHORITY;
  PSID administrators = nullptr;
  ASSERT_TRUE(AllocateAndInitializeSid(&ntAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0,
                                       0, 0, 0, 0, &administrators));
  SID_AND_ATTRIBUTES disabled{administrators, 0};
  HANDLE restrictedRaw = nullptr;
  const BOOL made = CreateRestrictedToken(process.get(), 0, 1, &disabled, 0, nullptr, 0, nullptr, &restrictedRaw);
  FreeSid(administrators);
  ASSERT_TRUE(made) << GetLastError();
  UniqueHandle restricted(restrictedRaw);

  // Wine must really have marked it so, or the case proves nothing.
  BYTE groupsBuffer[4096];
  DWORD size = 0;
  ASSERT_TRUE(GetTokenInformation(restricted.get(), TokenGroups, groupsBuffer, sizeof groupsBuffer, &size));
  const auto* groups = reinterpret_cast<const TOKEN_GROUPS*>(groupsBuffer);
  DWORD adminAttributes = 0;
  for (DWORD i = 0; i < groups->GroupCount; ++i)
    if (IsWellKnownSid(groups->Groups[i].Sid, WinBuiltinAdministratorsSid)) adminAttributes = groups->Groups[i].Attributes;
  ASSERT_TRUE(adminAttributes & SE_GROUP_USE_FOR_DENY_ONLY) << adminAttributes;
  ASSERT_FALSE(adminAttributes & SE_GROUP_ENABLED) << adminAttributes;

  HANDLE impersonationRaw = nullptr;
  ASSERT_TRUE(DuplicateToken(restricted.get(), SecurityImpersonation, &impersonationRaw));
  UniqueHandle impersonation(impersonationRaw);
  ASSERT_TRUE(SetThreadToken(nullptr, impersonation.get()));
  const bool member = IsAdminGroupMember();
  RevertToSelf();
  EXPECT_TRUE(member) << "a thread token with the group for deny only";
}

}  // namespace
}  // namespace zorvik
