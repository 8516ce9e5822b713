#include "backup.h"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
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

// The copies of a folder run, made by a few threads at once: a copy spends
// most of its time waiting on the system (creating, writing and renaming a
// file), so two of them overlap well even on two cores. The walk decides
// and hands the copies over; it waits while kQueuedCopies are still to be
// made, so a large tree is never held in memory. Nothing is left running:
// Finish, or else the destructor, waits for every copy handed over.
class CopyQueue {
 public:
  static constexpr int kThreads = 2;
  static constexpr std::size_t kQueuedCopies = 64;

  explicit CopyQueue(BackupFileSystem& fs) : fs_(fs) {}
  CopyQueue(const CopyQueue&) = delete;
  CopyQueue& operator=(const CopyQueue&) = delete;
  ~CopyQueue() { EndWorkers(); }

  void Add(std::string source, std::string target, bool replace) {
    // Started with the first copy: a run with nothing to copy starts none.
    if (workers_.empty())
      for (int i = 0; i < kThreads; ++i) workers_.emplace_back([this] { Work(); });
    std::unique_lock lock(mutex_);
    roomFreed_.wait(lock, [&] { return jobs_.size() < kQueuedCopies; });
    jobs_.push_back({std::move(source), std::move(target), replace});
    jobAdded_.notify_one();
  }

  // Waits for every copy handed over and counts what became of them.
  void Finish(BackupCounts& counts) {
    EndWorkers();
    counts.copied += copied_;
    counts.failed += failed_;
  }

 private:
  struct Job {
    std::string source, target;
    bool replace;
  };

  void Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      jobAdded_.wait(lock, [&] { return closed_ || !jobs_.empty(); });
      if (jobs_.empty()) return;
      const Job job = std::move(jobs_.front());
      jobs_.pop_front();
      roomFreed_.notify_one();
      lock.unlock();
      bool copied = false;
      try {
        copied = fs_.Copy(job.source, job.target, job.replace);
      } catch (const std::exception&) {
        // Out of memory for this copy's paths: the copy failed, the run goes on.
      }
      lock.lock();
      ++(copied ? copied_ : failed_);
    }
  }

  // The workers make what is queued and end.
  void EndWorkers() {
    {
      const std::lock_guard lock(mutex_);
      closed_ = true;
    }
    jobAdded_.notify_all();
    for (std::thread& worker : workers_)
      if (worker.joinable()) worker.join();
  }

  BackupFileSystem& fs_;
  std::mutex mutex_;
  std::condition_variable jobAdded_, roomFreed_;
  std::deque<Job> jobs_;
  bool closed_ = false;
  int copied_ = 0, failed_ = 0;
  std::vector<std::thread> workers_;
};

// Copies the file when it needs a copy, and counts what became of it.
void CopyCounted(BackupFileSystem& fs, bool needed, const std::string& source, const std::string& target,
                 bool replace, BackupCounts& counts) {
  if (!needed) {
    ++counts.skipped;
  } else if (fs.Copy(source, target, replace)) {
    ++counts.copied;
  } else {
    ++counts.failed;
  }
}

struct FolderRun {
  BackupFileSystem& fs;
  std::string sourceRoot, targetRoot;
  bool mirror;
  BackupCounts& counts;  // the files skipped and those whose folder cannot be made
  CopyQueue& copies;     // makes the copies, each after its folder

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
      if (!*target) {
        ++counts.failed;
        continue;
      }
      const std::string name = CopyName(mirror, entry, entry.name);
      if (NeedsCopy(mirror, entry, (*target)->Find(name))) {
        copies.Add(sourceRoot + path, targetFolder + "\\" + name, mirror);
      } else {
        ++counts.skipped;
      }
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
  return ZeroPadded(s.year, 4) + ZeroPadded(s.month, 2) + ZeroPadded(s.day, 2) + ZeroPadded(s.hour, 2) +
         ZeroPadded(s.minute, 2) + ZeroPadded(s.second, 2);
}

std::string BackupCountsText(const BackupCounts& counts) {
  if (!counts.problem.empty()) return counts.problem;
  return "复制" + IntToStr(counts.copied) + "个文件，跳过" + IntToStr(counts.skipped) + "个，失败" +
         IntToStr(counts.failed) + "个";
}

BackupCounts RunBackup(BackupKind kind, std::string_view backupArgument, BackupFileSystem& fs) {
  const bool folderRun = kind == BackupKind::Folder;
  const BackupArgument argument = SplitBackupArgument(backupArgument);
  const std::string target = WithoutTrailingBackslashes(argument.target);
  BackupCounts counts;
  const auto giveUp = [&](std::string problem) {
    counts.problem = std::move(problem);
    return counts;
  };
  // An empty target would land in the root of whatever drive is current.
  if (target.empty()) return giveUp("没有给出备份位置");
  if (folderRun && !fs.FolderExists(AsFolder(target)) && !fs.CreateFolders(AsFolder(target)))
    return giveUp("无法创建备份文件夹");

  const std::string flag = argument.flag.empty() ? "0" : argument.flag;
  if (flag != "0" && flag != "1") return giveUp("备份方式无效");
  const bool mirror = flag == "1";

  if (folderRun) {
    const std::string source = WithoutTrailingBackslashes(argument.source);
    if (source.empty()) return giveUp("没有给出要备份的文件夹");
    if (!fs.FolderExists(AsFolder(source))) return giveUp("找不到要备份的文件夹");
    CopyQueue copies(fs);
    FolderRun{fs, source, target, mirror, counts, copies}.Copy("");
    copies.Finish(counts);
    return counts;
  }
  const std::optional<FolderEntry> entry = fs.FindFile(argument.source);
  if (!entry) return giveUp("找不到要备份的文件");
  const std::string copy = target + "\\" + CopyName(mirror, *entry, FileNamePart(argument.source));
  const std::optional<FolderEntry> existing = fs.FindFile(copy);
  CopyCounted(fs, NeedsCopy(mirror, *entry, existing ? std::optional(existing->stamp) : std::nullopt),
              argument.source, copy, mirror, counts);
  return counts;
}

namespace {

// Characters as the file functions count them: UTF-16 units.
std::size_t Utf16Length(std::string_view utf8) {
  std::size_t units = 0;
  for (char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) != 0x80) ++units;  // a character starts here
    if (byte >= 0xF0) ++units;           // outside the BMP: a surrogate pair
  }
  return units;
}

bool HasDotPart(std::string_view path) {
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('\\', start), path.size());
    const std::string_view part = path.substr(start, end - start);
    if (part == "." || part == "..") return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

std::string LongPathForm(std::string_view path) {
  // A folder's path leaves room for a file name of 12 (8.3) within MAX_PATH.
  constexpr std::size_t kLongestClassicPath = 247;
  if (Utf16Length(path) <= kLongestClassicPath) return std::string(path);
  if (path.starts_with("\\\\?\\") || path.find('/') != std::string_view::npos || HasDotPart(path))
    return std::string(path);
  const bool drivePath = path.size() >= 3 && path[1] == ':' && path[2] == '\\' &&
                         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  if (drivePath) return "\\\\?\\" + std::string(path);
  // "\\server\share\...", not "\\.\device"
  if (path.starts_with("\\\\") && path.size() > 2 && path[2] != '.' && path[2] != '?')
    return "\\\\?\\UNC\\" + std::string(path.substr(2));
  return std::string(path);
}

bool RenameRetryingWhileHeld(const std::function<RenameResult()>& rename, const std::function<void(int ms)>& wait) {
  for (int attempt = 1;; ++attempt) {
    const RenameResult result = rename();
    if (result == RenameResult::Done) return true;
    if (result == RenameResult::Failed || attempt == kRenameTries) return false;
    wait(kRenameRetryMs);
  }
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
