// The process entry shared by the shipped program and its test build.
#pragma once

#include <windows.h>

#include "main_window.h"

namespace zorvik {

// One instance per machine, then the hidden main window's message loop.
int RunProgram(HINSTANCE instance, ProgramParts parts);

}  // namespace zorvik
