// The export file: the six settings and every task slot as "key=value"
// lines, and the import that puts such a file back into the store.
// Text is UTF-8 here; the platform writes the file in code page 936 and
// decodes what it reads (see DetectFileEncoding) before parsing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "key_value_store.h"
#include "task_store.h"

namespace zorvik {

// What a file carries. The task count is tasks.size(); tasks[i] is the
// file's slot i + 1 (its `slot` says so), and a key missing from the file
// gives an empty text.
struct SettingsFileData {
  std::string warningSoundPath;
  std::int32_t countdownSeconds = 60;
  std::int32_t closeProgramsBeforeStandby = 0;
  std::int32_t showBootTime = 0;
  std::int32_t ctrlOnHotkeys = 0;
  // Written after the tasks, and so missing from files of older versions:
  // those import with the defaults.
  bool catchUpMissedRuns = false;
  std::int32_t warnAheadMinutes = kDefaultWarnAheadMinutes;
  std::vector<TaskRecord> tasks;
  bool operator==(const SettingsFileData&) const = default;
};

// The whole file, every line ended by CR LF: the header (with `exportedAt`,
// the date and time as the platform formats them), the settings from the
// in-memory copies (`showBootTime` from the store) and slots 1..taskCount read from
// the store, values written unchanged, then the settings older versions
// did not have.
std::string ComposeSettingsFile(const TaskStore& store,
                                std::string_view exportedAt);

// The most tasks an import takes, and so the largest store it makes: every
// scan reads every task, six times a minute, and the settings dialog lists
// them all.
inline constexpr std::int32_t kMaxImportedTasks = 10000;
// The largest file the import reads. Ten thousand tasks of ordinary texts
// fit many times over; anything larger is no settings file of ours.
inline constexpr std::size_t kMaxImportFileBytes = 10 * 1024 * 1024;

// Reads a file's text. Each "key=" is taken from the first line that starts
// with it, or else from its first occurrence anywhere; its value runs to
// the end of that line (CR or LF), untrimmed. Numbers that do not convert,
// and missing keys, give the defaults. Fails with an Error whose message
// can be shown as it is for a text that holds none of the six settings keys,
// for a negative taskCount, for one above kMaxImportedTasks and for one
// beyond the last slot the file holds; such a file is never imported. The
// settings after the six are taken only from the start of a line, and a
// warn-ahead count out of range gives the default.
SettingsFileData ParseSettingsFile(std::string_view text);

enum class ImportMode {
  Reset,   // the file's tasks replace all tasks
  Append,  // the file's tasks follow the existing ones
};

// Writes the file's settings and tasks into the store and, once all of it
// is written, into the copies. Either everything is written or the store
// and the copies are left as they were, and an Error says which. An append
// that would take the store beyond kMaxImportedTasks writes nothing. A
// countdown out of range is imported as the default, and the notice that
// says so is returned.
std::optional<std::string> ImportSettingsFile(TaskStore& store, const SettingsFileData& data, ImportMode mode);

enum class FileEncoding { Utf8, Gbk };

// How to decode a file's bytes: UTF-8 when they start with its byte-order
// mark, or when they are valid UTF-8 holding at least one non-ASCII
// character; otherwise code page 936 (which reads plain ASCII the same).
FileEncoding DetectFileEncoding(std::string_view bytes);

// The bytes after a UTF-8 byte-order mark, or all of them if there is none.
std::string_view WithoutUtf8Bom(std::string_view bytes);

// Code page 936 as the platform converts it: none from the encoder for a text
// that GBK cannot carry whole, none from the decoder for bytes that are not
// GBK text.
using GbkEncoder = std::optional<std::string> (*)(std::string_view utf8);
using GbkDecoder = std::optional<std::string> (*)(std::string_view gbk);

// An import file's bytes as text: UTF-16 after its byte-order mark (either
// byte order), else UTF-8 or GBK (DetectFileEncoding), up to a zero byte as
// the parser reads it. Fails with an Error that can be shown as it is for
// more than kMaxImportFileBytes, and for bytes that are not text in their
// encoding, naming the first line that holds such bytes: a character put
// in their place would change a task without a word.
std::string DecodeImportFile(std::string_view bytes, GbkDecoder decodeGbk);

// The export file's bytes: GBK, as the file has always been written. A text
// that GBK cannot carry whole is written as UTF-8 with its byte-order mark
// instead, which the import reads just as well, rather than losing characters.
std::string EncodeExportFile(std::string_view text, GbkEncoder encodeGbk);

// What an export adds to the path the user chose: ".txt" to a file name
// typed without an extension, so that the file is found among text files;
// nothing to a name with an extension, or ending in "." (Windows' way of
// asking for none).
std::string_view ExportExtensionToAdd(std::string_view chosen);

}  // namespace zorvik
