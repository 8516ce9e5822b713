#include "security.h"

#include <windows.h>

#include <memory>

#include "handles.h"

namespace zorvik {

bool IsAdminGroupMember() {
  HANDLE raw = nullptr;
  if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &raw)) {
    if (GetLastError() != ERROR_NO_TOKEN || !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw))
      return false;
  }
  UniqueHandle token(raw);

  DWORD size = 0;
  GetTokenInformation(token.get(), TokenGroups, nullptr, 0, &size);
  if (size == 0) return false;
  // A member of many groups overflows a fixed buffer; ask for the size.
  auto buffer = std::make_unique<BYTE[]>(size);
  if (!GetTokenInformation(token.get(), TokenGroups, buffer.get(), size, &size)) return false;
  const auto* groups = reinterpret_cast<const TOKEN_GROUPS*>(buffer.get());

  SID_IDENTIFIER_AUTHORITY ntAuthority = SECURITY_NT_AUTHORITY;
  PSID administrators = nullptr;
  if (!AllocateAndInitializeSid(&ntAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0,
                                0, 0, &administrators))
    return false;
  bool member = false;
  for (DWORD i = 0; i < groups->GroupCount && !member; ++i)
    member = EqualSid(groups->Groups[i].Sid, administrators);
  FreeSid(administrators);
  return member;
}

}  // namespace zorvik
