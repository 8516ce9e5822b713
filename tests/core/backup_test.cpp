#include "backup.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace zorvik {
namespace {

// A file system of Windows-style paths in memory. Paths are kept exactly as
// given, so a doubled or missing backslash shows up as a wrong copy.
class FakeFileSystem final : public BackupFileSystem {
 public:
  struct File {
    FileStamp stamp;
    std::string contents;
  };
  std::map<std::string, File> files;
  std::set<std::string> folders;
  std::set<std::string> unreadable;  // sources whose copy fails
  std::vector<std::string> copies;   // targets of the copies that succeeded

  void AddFile(const std::string& path, FileStamp stamp, std::string contents = "data") {
    files[path] = {stamp, std::move(contents)};
    AddFolders(Parent(path));
  }

  std::vector<FolderEntry> ListFolder(const std::string& folder) override {
    const std::string key = Trim(folder);
    std::vector<FolderEntry> entries;
    for (const std::string& f : folders)
      if (f != key && Parent(f) == key) entries.push_back({Name(f), true, {}});
    for (const auto& [path, file] : files)
      if (Parent(path) == key) entries.push_back({Name(path), false, file.stamp});
    return entries;
  }
  std::optional<FolderEntry> FindFile(const std::string& path) override {
    const auto it = files.find(path);
    if (it == files.end()) return std::nullopt;
    return FolderEntry{Name(path), false, it->second.stamp};
  }
  std::vector<std::string> FindNames(const std::string& pattern) override {
    const std::string folder = Parent(pattern), glob = Name(pattern);
    const std::string prefix = glob.substr(0, glob.find('*')), suffix = glob.substr(glob.find('*') + 1);
    std::vector<std::string> names;
    for (const auto& [path, file] : files) {
      const std::string name = Name(path);
      if (Parent(path) == folder && name.size() >= prefix.size() + suffix.size() && name.starts_with(prefix) &&
          name.ends_with(suffix))
        names.push_back(name);
    }
    return names;
  }
  bool FolderExists(const std::string& path) override { return folders.count(Trim(path)) > 0; }
  bool CreateFolders(const std::string& path) override {
    if (Trim(path).empty()) return false;
    AddFolders(Trim(path));
    return true;
  }
  bool Copy(const std::string& source, const std::string& target, bool replace) override {
    const auto it = files.find(source);
    if (it == files.end() || unreadable.count(source) || !folders.count(Parent(target))) return false;
    if (!replace && files.count(target)) return false;
    files[target] = it->second;
    copies.push_back(target);
    return true;
  }

 private:
  static std::string Trim(std::string path) {
    while (!path.empty() && path.back() == '\\') path.pop_back();
    return path;
  }
  static std::string Parent(const std::string& path) { return path.substr(0, path.rfind('\\')); }
  static std::string Name(const std::string& path) { return path.substr(path.rfind('\\') + 1); }
  void AddFolders(std::string path) {
    while (!path.empty() && path.back() != ':') {
      folders.insert(path);
      if (path.find('\\') == std::string::npos) break;
      path = Parent(path);
    }
  }
};

constexpr FileStamp kMarch5{2024, 3, 5, 9, 7, 2};    // 20240305090702
constexpr FileStamp kMarch6{2024, 3, 6, 18, 30, 0};  // 20240306183000

using Names = std::vector<std::string>;

TEST(StampTextTest, PadsEveryFieldToFourteenDigits) {
  EXPECT_EQ(StampText(kMarch5), "20240305090702");
  EXPECT_EQ(StampText({999, 12, 31, 23, 59, 59}), "09991231235959");
}

TEST(DatedFileBackupTest, MakesOneCopyPerVersionAndKeepsTheOldOnes) {
  FakeFileSystem fs;
  fs.AddFile("D:\\work\\plan.doc", kMarch5);
  fs.folders.insert("E:\\bak");

  RunBackup(BackupKind::File, "D:\\work\\plan.doc*E:\\bak\\*0", fs);
  RunBackup(BackupKind::File, "D:\\work\\plan.doc*E:\\bak*", fs);  // an empty flag is dated too: nothing new
  EXPECT_EQ(fs.copies, Names{"E:\\bak\\plan_20240305090702.doc"});

  fs.files["D:\\work\\plan.doc"].stamp = kMarch6;
  RunBackup(BackupKind::File, "D:\\work\\plan.doc*E:\\bak*0", fs);
  EXPECT_EQ(fs.copies, (Names{"E:\\bak\\plan_20240305090702.doc", "E:\\bak\\plan_20240306183000.doc"}));
  EXPECT_EQ(fs.files.count("E:\\bak\\plan_20240305090702.doc"), 1u);
}

TEST(DatedFileBackupTest, RecognisesCopiesByTheLastFourteenCharactersOfTheBaseName) {
  const std::pair<const char*, bool> cases[] = {
      {"plan_20240305090702.doc", false},
      {"plan_copy of 20240305090702.doc", false},  // whatever stands before the stamp
      {"plan_x.doc", true},                        // too short to hold a stamp
      {"plan_20240306183000.doc", true},           // another version
      {"plan_20240305090702.txt", true},           // another extension
  };
  for (const auto& [existing, copies] : cases) {
    FakeFileSystem fs;
    fs.AddFile("D:\\plan.doc", kMarch5);
    fs.AddFile(std::string("E:\\bak\\") + existing, kMarch6);
    RunBackup(BackupKind::File, "D:\\plan.doc*E:\\bak*0", fs);
    EXPECT_EQ(fs.copies.size(), copies ? 1u : 0u) << existing;
  }
}

TEST(MirrorFileBackupTest, ReplacesTheCopyOnlyWhenTheStampsDiffer) {
  struct Case {
    const char* name;
    std::optional<FileStamp> copyStamp;
    bool copies;
  };
  const Case cases[] = {
      {"no copy yet", std::nullopt, true},
      {"same second, other contents", kMarch5, false},
      {"copy newer than the source", kMarch6, true},
  };
  for (const Case& c : cases) {
    FakeFileSystem fs;
    fs.AddFile("D:\\work\\plan.doc", kMarch5, "new");
    fs.folders.insert("E:\\bak");
    if (c.copyStamp) fs.AddFile("E:\\bak\\plan.doc", *c.copyStamp, "old");
    RunBackup(BackupKind::File, "D:\\work\\plan.doc*E:\\bak*1", fs);
    EXPECT_EQ(fs.copies, c.copies ? Names{"E:\\bak\\plan.doc"} : Names{}) << c.name;
    EXPECT_EQ(fs.files["E:\\bak\\plan.doc"].contents, c.copies ? "new" : "old") << c.name;
  }
}

// A source tree with a subfolder, an empty folder and files at two levels.
FakeFileSystem SourceTree(const std::string& root) {
  FakeFileSystem fs;
  fs.AddFile(root + "\\a.txt", kMarch5);
  fs.AddFile(root + "\\sub\\deep\\b.doc", kMarch6);
  fs.folders.insert(root + "\\empty");
  return fs;
}

TEST(FolderBackupTest, KeepsTheTreeBelowTheSourceWithoutEmptyFolders) {
  // Trailing backslashes on either side name the same folders.
  for (const char* argument : {"D:\\work*E:\\bak\\new*1", "D:\\work\\*E:\\bak\\new\\*1", "D:\\work\\\\*E:\\bak\\new*1"}) {
    FakeFileSystem fs = SourceTree("D:\\work");
    RunBackup(BackupKind::Folder, argument, fs);
    EXPECT_EQ(fs.copies, (Names{"E:\\bak\\new\\sub\\deep\\b.doc", "E:\\bak\\new\\a.txt"})) << argument;
    EXPECT_FALSE(fs.FolderExists("E:\\bak\\new\\empty")) << argument;

    RunBackup(BackupKind::Folder, argument, fs);
    EXPECT_EQ(fs.copies.size(), 2u) << "a second run with nothing changed copies nothing";
  }
}

TEST(FolderBackupTest, DatedCopiesGoBesideTheirFolderPlace) {
  FakeFileSystem fs = SourceTree("D:\\work");
  fs.AddFile("E:\\bak\\sub\\deep\\b_20240306183000.doc", kMarch6);
  RunBackup(BackupKind::Folder, "D:\\work*E:\\bak*0", fs);
  EXPECT_EQ(fs.copies, Names{"E:\\bak\\a_20240305090702.txt"});
}

TEST(FolderBackupTest, ADriveRootBacksUpTheWholeDrive) {
  for (const char* source : {"D:\\", "D:"}) {
    FakeFileSystem fs = SourceTree("D:");
    RunBackup(BackupKind::Folder, std::string(source) + "*E:\\bak*1", fs);
    EXPECT_EQ(fs.copies, (Names{"E:\\bak\\sub\\deep\\b.doc", "E:\\bak\\a.txt"})) << source;
  }
  FakeFileSystem fs = SourceTree("D:\\work");
  fs.folders.insert("E:");
  RunBackup(BackupKind::Folder, "D:\\work*E:\\*1", fs);
  EXPECT_EQ(fs.copies, (Names{"E:\\sub\\deep\\b.doc", "E:\\a.txt"})) << "into a drive root";
}

TEST(FolderBackupTest, LeavesOutATargetInsideTheSource) {
  FakeFileSystem fs = SourceTree("D:\\work");
  for (int run = 0; run < 3; ++run) RunBackup(BackupKind::Folder, "D:\\work*D:\\work\\bak*0", fs);
  EXPECT_EQ(fs.copies,
            (Names{"D:\\work\\bak\\sub\\deep\\b_20240306183000.doc", "D:\\work\\bak\\a_20240305090702.txt"}));
}

TEST(FolderBackupTest, GoesOnAfterAFileFailsToCopy) {
  FakeFileSystem fs = SourceTree("D:\\work");
  fs.unreadable.insert("D:\\work\\sub\\deep\\b.doc");
  RunBackup(BackupKind::Folder, "D:\\work*E:\\bak*1", fs);
  EXPECT_EQ(fs.copies, Names{"E:\\bak\\a.txt"});
}

TEST(BackupArgumentTest, OddArgumentsCopyNothing) {
  struct Case {
    BackupKind kind;
    const char* argument;
    bool targetCreated;
  };
  const Case cases[] = {
      {BackupKind::Folder, "D:\\work*E:\\bak*2", true},  // unknown flag: the target is still made
      {BackupKind::Folder, "D:\\work**1", false},         // no target
      {BackupKind::File, "D:\\work\\a.txt**1", false},    // would land in the current drive's root
      {BackupKind::Folder, "D:\\missing*E:\\bak*1", true},
  };
  for (const Case& c : cases) {
    FakeFileSystem fs = SourceTree("D:\\work");
    RunBackup(c.kind, c.argument, fs);
    EXPECT_TRUE(fs.copies.empty()) << c.argument;
    EXPECT_EQ(fs.FolderExists("E:\\bak"), c.targetCreated) << c.argument;
  }
}

TEST(BackupRunsTest, SkipsATaskWhoseRunIsStillGoing) {
  const auto runs = std::make_shared<BackupRuns>();
  {
    auto first = BackupRuns::Begin(runs, BackupKind::Folder, "D:\\work*E:\\bak*1");
    ASSERT_TRUE(first);
    EXPECT_FALSE(BackupRuns::Begin(runs, BackupKind::Folder, "D:\\work*E:\\bak*1"));
    EXPECT_TRUE(BackupRuns::Begin(runs, BackupKind::Folder, "D:\\work*F:\\bak*1")) << "another task runs alongside";
    auto moved = std::move(*first);
    first.reset();
    EXPECT_FALSE(BackupRuns::Begin(runs, BackupKind::Folder, "D:\\work*E:\\bak*1")) << "the claim moved, the run goes on";
  }
  EXPECT_TRUE(BackupRuns::Begin(runs, BackupKind::Folder, "D:\\work*E:\\bak*1")) << "free again once the run ended";
}

}  // namespace
}  // namespace zorvik
