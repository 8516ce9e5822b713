#pragma once

#include <string>

namespace zorvik {

// Full path of the running executable, and its folder with a trailing "\".
std::wstring ExecutablePath();
std::wstring ExecutableFolder();

}  // namespace zorvik
