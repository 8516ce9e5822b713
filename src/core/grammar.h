// The task record: four texts per slot, and the grammar of those texts.
// Text is UTF-8; wherever a rule cuts by position it counts characters.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "error.h"
#include "task_type.h"

namespace zorvik {

enum class ScheduleKind { Idle, Once, Daily, Weekly, Monthly, Yearly, AfterBoot, Interval };

inline constexpr std::array<ScheduleKind, 8> kScheduleKinds = {
    ScheduleKind::Idle,    ScheduleKind::Once,   ScheduleKind::Daily,     ScheduleKind::Weekly,
    ScheduleKind::Monthly, ScheduleKind::Yearly, ScheduleKind::AfterBoot, ScheduleKind::Interval};

// The two-character prefix that names the kind ("空闲", "一次", ...).
std::string_view SchedulePrefix(ScheduleKind kind);

// The kind whose prefix equals the first two characters, or none.
std::optional<ScheduleKind> ScheduleKindOf(std::string_view scheduleText);

// The field texts of a ScheduleText, unconverted. Only the fields of the
// kind are filled; a field for which the text ran out is empty.
struct ScheduleFields {
  std::string n{};       // Idle, Interval
  std::string date{};    // Once
  std::string week{};    // Weekly (W)
  std::string day{};     // Monthly, Yearly (D)
  std::string month{};   // Yearly (Mo)
  std::string hour{};    // H
  std::string minute{};  // M
  bool operator==(const ScheduleFields&) const = default;
};

ScheduleFields SplitScheduleText(ScheduleKind kind, std::string_view scheduleText);

// Composes the text of `kind` from its fields, written as they are given
// (the editor hands digit texts and integers rendered without padding).
// Interval with an empty N composes to an empty text.
std::string ComposeScheduleText(ScheduleKind kind, const ScheduleFields& fields);

inline constexpr std::string_view kEnabledFlag = "启用";
inline constexpr std::string_view kDisabledFlag = "禁用";
inline constexpr std::string_view kNoWake = "不唤醒";

// WakeSetting: "不唤醒" or "第" N "天" H "时" M "分唤醒".
struct WakeSetting {
  std::string dayText;  // "第N天" or "不唤醒"
  std::string n, hour, minute;
  bool operator==(const WakeSetting&) const = default;
};
std::string ComposeWakeSetting(std::string_view dayText, int hour, int minute);
WakeSetting SplitWakeSetting(std::string_view text);

// BackupArgument: Source "*" Target "*" Flag.
struct BackupArgument {
  std::string source, target, flag;
  bool operator==(const BackupArgument&) const = default;
};
std::string ComposeBackupArgument(std::string_view source, std::string_view target, bool overwrite);
BackupArgument SplitBackupArgument(std::string_view text);

// Strict signed decimal conversion: an optional sign and digits, nothing
// else; none for any other text or a value beyond 32 bits.
std::optional<std::int32_t> ReadInt(std::string_view text);
// The same, failing with "'%s' is not a valid integer value".
std::int32_t StrToInt(std::string_view text);
Error NotAnIntegerError(std::string_view text);

// Byte length of the UTF-8 character that starts at `pos`.
std::size_t CharLength(std::string_view text, std::size_t pos);

// A to Z folded to a to z; every other byte as it is. Paths and program
// names compare so, as the file system does for the letters it folds.
inline char FoldAsciiLetter(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);

// Integer to text without padding.
std::string IntToStr(std::int64_t value);
// Integer to text with at least `digits` digits, zeros in front: 7 to "07".
std::string ZeroPadded(std::int64_t value, std::size_t digits);

}  // namespace zorvik
