// The settings file written and read as 导出 and 导入 of the settings
// dialog and the command line's /export and /import do it.
#pragma once

#include <string>

#include "settings_file.h"
#include "task_store.h"

namespace zorvik {

// Writes the store to `path` as the export file. Fails with an Error that
// can be shown as it is when the file cannot be created or written; an
// existing file of that name is then left as it was.
void ExportSettingsFile(const TaskStore& store, const std::wstring& path);

// The settings and tasks of the file at `path`, to be imported. Fails with
// an Error that can be shown as it is when the file cannot be read or is no
// settings file.
SettingsFileData ReadSettingsFile(const std::wstring& path);

}  // namespace zorvik
