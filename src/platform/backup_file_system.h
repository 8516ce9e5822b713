// The backup's file system on Windows. Copies go to a temporary name beside
// the target and take the target's name only once complete.
#pragma once

#include "backup.h"

namespace zorvik {

class WindowsBackupFileSystem final : public BackupFileSystem {
 public:
  std::vector<FolderEntry> ListFolder(const std::string& folder) override;
  std::optional<FolderEntry> FindFile(const std::string& path) override;
  bool FolderExists(const std::string& path) override;
  bool CreateFolders(const std::string& path) override;
  bool Copy(const std::string& source, const std::string& target, bool replace) override;
};

}  // namespace zorvik
