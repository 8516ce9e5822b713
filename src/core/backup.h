// Backing up a file or a folder: which copies a run makes, over a small file
// system interface so that every rule runs against a fake as well.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "task_type.h"

namespace zorvik {

// A file's last-write time in local time, to the second.
struct FileStamp {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// Year, month, day, hour, minute and second in 14 digits: the digits that name a dated copy and that
// decide whether two files are the same version.
std::string StampText(const FileStamp& stamp);

struct FolderEntry {
  std::string name;
  bool isFolder = false;
  FileStamp stamp{};
};

class BackupFileSystem {
 public:
  virtual ~BackupFileSystem() = default;
  // The entries of a folder, hidden and system ones included, without "."
  // and ".."; empty when the folder cannot be read.
  virtual std::vector<FolderEntry> ListFolder(const std::string& folder) = 0;
  // The entry of a file; none for a folder or for nothing at all.
  virtual std::optional<FolderEntry> FindFile(const std::string& path) = 0;
  virtual bool FolderExists(const std::string& path) = 0;
  // Creates the folder with its missing parents.
  virtual bool CreateFolders(const std::string& path) = 0;
  // The copy appears under `target` only complete: a failed copy leaves
  // what was there before and nothing else. Without `replace` an existing
  // target is kept and the copy fails. A folder run makes several copies at
  // once, each to its own target, from other threads than the one calling
  // the functions above.
  virtual bool Copy(const std::string& source, const std::string& target, bool replace) = 0;
};

// The form in which the file functions must be given `path`. A full path
// longer than the classic functions take (247 UTF-16 units, the longest
// folder path) goes in the "\\?\" form, "\\?\UNC\server\share\..." for a
// share. Everything else is kept as it is: short paths, paths already in that
// form, and paths whose meaning the form would change (relative ones, or with
// "/", "." or ".." in them, which only the classic form resolves).
std::string LongPathForm(std::string_view path);

// Renaming a finished copy to its name fails for a moment while a virus
// scanner or an indexer holds the new file open. Such a refusal (Held) is
// tried again, kRenameTries times in all, kRenameRetryMs apart: about a
// second, after which the copy is given up like any failed one.
enum class RenameResult { Done, Held, Failed };
inline constexpr int kRenameTries = 10;
inline constexpr int kRenameRetryMs = 110;
bool RenameRetryingWhileHeld(const std::function<RenameResult()>& rename, const std::function<void(int ms)>& wait);

// What a run of a backup did: files copied, files already backed up, and
// copies that failed; `problem` says why a run copied nothing at all.
struct BackupCounts {
  int copied = 0, skipped = 0, failed = 0;
  std::string problem;
  bool operator==(const BackupCounts&) const = default;
};

// "复制12个文件，跳过3个，失败0个", or the problem.
std::string BackupCountsText(const BackupCounts& counts);

// One run of a backup task with its BackupArgument. Failures leave the file
// concerned uncopied and the run goes on; they are counted, not reported.
BackupCounts RunBackup(BackupKind kind, std::string_view backupArgument, BackupFileSystem& fs);

// The backup tasks whose run is still going, so that a task due again while
// its previous run copies is skipped rather than copying the same files twice.
// Shared between the thread that starts runs and the runs themselves.
class BackupRuns {
 public:
  // Held by a run; ends the run when it goes.
  class Claim {
   public:
    Claim(std::shared_ptr<BackupRuns> runs, std::string key) : runs_(std::move(runs)), key_(std::move(key)) {}
    Claim(Claim&&) = default;
    Claim& operator=(Claim&&) = delete;
    ~Claim();

   private:
    std::shared_ptr<BackupRuns> runs_;
    std::string key_;
  };

  // A claim for the task, or none while a run of the same task is going.
  static std::optional<Claim> Begin(const std::shared_ptr<BackupRuns>& runs, BackupKind kind,
                                    std::string_view backupArgument);

 private:
  std::mutex mutex_;
  std::set<std::string> running_;
};

}  // namespace zorvik
