/*
 * Writes the store as the export file, composed with the local date and time and passed through
 * the GBK encoder. It also reads an import file back, decoded and parsed, for importing. Each
 * failure becomes an Error carrying its message.
 */
#include "settings_transfer.h"

#include "error.h"
#include "files.h"
#include "system_info.h"
#include "text.h"

namespace zorvik {

namespace {

// With no separator, find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is taken
// as the name.
std::wstring FileNameOf(const std::wstring& path) { return path.substr(path.find_last_of(L"\\/") + 1); }

}  // namespace

void ExportSettingsFile(const TaskStore& store, const std::wstring& path) {
  const std::string text = ComposeSettingsFile(store, LocalDateTimeText());
  switch (WriteWholeFile(path, EncodeExportFile(text, EncodeGbk))) {
    case WriteOutcome::Written: return;
    case WriteOutcome::CreateFailed: throw Error("创建导出文件失败！");
    case WriteOutcome::WriteFailed: throw Error("写入导出文件失败！");
  }
}

SettingsFileData ReadSettingsFile(const std::wstring& path) {
  // One byte beyond the limit is enough to refuse a file as too large.
  const auto bytes = ReadWholeFile(path, kMaxImportFileBytes + 1);
  if (!bytes) throw Error(Narrow(FileNameOf(path)) + "文件打开失败！");
  return ParseSettingsFile(DecodeImportFile(*bytes, DecodeGbk));
}

}  // namespace zorvik
