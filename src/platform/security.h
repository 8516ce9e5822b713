#pragma once

namespace zorvik {

// Whether the token of this thread (or of the process) lists the built-in
// Administrators group, enabled or not.
bool IsAdminGroupMember();

}  // namespace zorvik
