#include "backup.h"

#include <cstdio>
#include <optional>
#include <unordered_map>
#include <vector>

#include "actions.h"
#include "grammar.h"

namespace zorvik {

namespace {

// "D:\work\" and "D:\work" name the same folder, and "D:\" the whole drive:
// paths are joined without the trailing backslash, so "D:\" becomes "D:" and
// its files "D:\a.txt".
std::string WithoutTrailingBackslashes(std::string_view path) {
  while (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  return std::string(path);
}

// A folder path as it must be handed to the system: a bare drive "D:" would
// mean the current folder of that drive.
std::string AsFolder(const std::string& root) { return !root.empty() && root.back() == ':' ? root + "\\" : root; }

struct NameParts {
  std::string_view base, extension;  // the extension with its dot
};

NameParts SplitName(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {name, {}};
  return {name.substr(0, dot), name.substr(dot)};
}

// A version counts as copied only under exactly its dated name: a pattern
// would also take another file's copy (plan_v2_... for plan) or the part
// file a run killed mid-copy left behind for an extensionless name.
std::string DatedCopyName(std::string_view name, const std::string& stamp) {
  const NameParts parts = SplitName(name);
  return std::string(parts.base) + "_" + stamp + std::string(parts.extension);
}

// The name a source file's copy has in the target folder: its own name when
// mirrored, else the dated name of its version.
std::string CopyName(bool mirror, const FolderEntry& source, std::string_view name) {
  return mirror ? std::string(name) : DatedCopyName(name, StampText(source.stamp));
}

// Whether the copy has to be made, given the file of its name in the target
// folder, if any. A dated version is there or not (Copy would refuse the
// name too, but only after copying the file whole); a mirrored file equal
// to the second counts as the same version, whatever the contents.
bool NeedsCopy(bool mirror, const FolderEntry& source, const std::optional<FileStamp>& existing) {
  if (!existing) return true;
  return mirror && StampText(*existing) != StampText(source.stamp);
}

// A target folder's files by name, ignoring case as Windows does for the
// ASCII letters: a run lists each folder once instead of looking up every
// file by itself, which is most of the cost of a run with nothing to copy.
class TargetFiles {
 public:
  explicit TargetFiles(std::vector<FolderEntry> entries) {
    for (FolderEntry& entry : entries)
      if (!entry.isFolder) stamps_.emplace(Key(entry.name), entry.stamp);
  }
  std::optional<FileStamp> Find(std::string_view name) const {
    const auto it = stamps_.find(Key(name));
    if (it == stamps_.end()) return std::nullopt;
    return it->second;
  }

 private:
  static std::string Key(std::string_view name) {
    std::string key(name);
    for (char& c : key)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
  }
  std::unordered_map<std::string, FileStamp> stamps_;
};

struct FolderRun {
  BackupFileSystem& fs;
  std::string sourceRoot, targetRoot;
  bool mirror;

  // `relative` is "" for the source folder itself, else "\sub\folder".
  void Copy(const std::string& relative) {
    const std::string targetFolder = targetRoot + relative;
    // Created and listed on the first file, so empty folders stay uncreated;
    // none when the folder cannot be created.
    std::optional<std::optional<TargetFiles>> target;
    for (const FolderEntry& entry : fs.ListFolder(AsFolder(sourceRoot + relative))) {
      const std::string path = relative + "\\" + entry.name;
      if (entry.isFolder) {
        // A target inside the source would be copied into itself again and
        // again: it is not part of what is backed up.
        if (!EqualIgnoringAsciiCase(sourceRoot + path, targetRoot)) Copy(path);
        continue;
      }
      if (!target) target = OpenTarget(targetFolder);
      if (!*target) continue;
      const std::string name = CopyName(mirror, entry, entry.name);
      if (NeedsCopy(mirror, entry, (*target)->Find(name))) fs.Copy(sourceRoot + path, targetFolder + "\\" + name, mirror);
    }
  }

  std::optional<TargetFiles> OpenTarget(const std::string& folder) {
    if (fs.FolderExists(AsFolder(folder))) return TargetFiles(fs.ListFolder(AsFolder(folder)));
    if (fs.CreateFolders(AsFolder(folder))) return TargetFiles({});
    return std::nullopt;
  }
};

}  // namespace

std::string StampText(const FileStamp& s) {
  char text[64];
  std::snprintf(text, sizeof text, "%.4d%.2d%.2d%.2d%.2d%.2d", s.year, s.month, s.day, s.hour, s.minute, s.second);
  return text;
}

void RunBackup(BackupKind kind, std::string_view backupArgument, BackupFileSystem& fs) {
  const bool folderRun = kind == BackupKind::Folder;
  const BackupArgument argument = SplitBackupArgument(backupArgument);
  const std::string target = WithoutTrailingBackslashes(argument.target);
  // An empty target would land in the root of whatever drive is current.
  if (target.empty()) return;
  if (folderRun && !fs.FolderExists(AsFolder(target)) && !fs.CreateFolders(AsFolder(target))) return;

  const std::string flag = argument.flag.empty() ? "0" : argument.flag;
  if (flag != "0" && flag != "1") return;
  const bool mirror = flag == "1";

  if (folderRun) {
    const std::string source = WithoutTrailingBackslashes(argument.source);
    if (source.empty()) return;
    FolderRun{fs, source, target, mirror}.Copy("");
    return;
  }
  const std::optional<FolderEntry> entry = fs.FindFile(argument.source);
  if (!entry) return;
  const std::string copy = target + "\\" + CopyName(mirror, *entry, FileNamePart(argument.source));
  const std::optional<FolderEntry> existing = fs.FindFile(copy);
  if (NeedsCopy(mirror, *entry, existing ? std::optional(existing->stamp) : std::nullopt)) fs.Copy(argument.source, copy, mirror);
}

BackupRuns::Claim::~Claim() {
  if (!runs_) return;
  const std::lock_guard lock(runs_->mutex_);
  runs_->running_.erase(key_);
}

std::optional<BackupRuns::Claim> BackupRuns::Begin(const std::shared_ptr<BackupRuns>& runs,
                                                   BackupKind kind, std::string_view backupArgument) {
  std::string key = (kind == BackupKind::Folder ? "D*" : "F*") + std::string(backupArgument);
  const std::lock_guard lock(runs->mutex_);
  if (!runs->running_.insert(key).second) return std::nullopt;
  return Claim(runs, std::move(key));
}

}  // namespace zorvik
