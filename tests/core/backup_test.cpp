#include "backup.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <vector>

namespace zorvik {
namespace {

// A file system of Windows-style paths in memory. Paths are kept exactly as
// given, so a doubled or missing backslash shows up as a wrong copy. As on
// Windows, a bare drive "E:" or "E:name" is relative to that drive's current
// folder, "\name" to the root of the current drive C:, and an empty path names
// nothing; drive roots always exist. ListFolder searches what the real one
// searches, the folder followed by "\*", so "" lists the root of C:. Copies
// come from several threads at once, so every call takes a lock, and the
// copies made are kept without their order.
class FakeFileSystem final : public BackupFileSystem {
 public:
  struct File {
    FileStamp stamp;
    std::string contents;
  };
  std::map<std::string, File> files;
  std::set<std::string> folders{"C:\\Users", "C:\\Users\\me", "D:\\cwd", "E:\\cwd"};
  std::map<char, std::string> currentFolders{{'C', "C:\\Users\\me"}, {'D', "D:\\cwd"}, {'E', "E:\\cwd"}};
  std::set<std::string> unreadable;    // sources whose copy fails
  std::set<std::string> uncreatable;   // folders that cannot be made
  std::set<std::string> outOfMemory;   // folders to list and sources to copy that throw
  std::multiset<std::string> copies;   // where the copies that succeeded landed
  int fileLookups = 0;               // FindFile calls

  void AddFile(const std::string& path, FileStamp stamp, std::string contents = "data") {
    files[path] = {stamp, std::move(contents)};
    AddFolders(Parent(path));
  }

  std::vector<FolderEntry> ListFolder(const std::string& folder) override {
    const std::lock_guard lock(*mutex_);
    const std::string key = Resolve(folder.ends_with('\\') ? folder : folder + "\\");
    if (outOfMemory.count(key)) throw std::bad_alloc();
    std::vector<FolderEntry> entries;
    for (const std::string& f : folders)
      if (f != key && Parent(f) == key) entries.push_back({Name(f), true, {}});
    for (const auto& [path, file] : files)
      if (Parent(path) == key) entries.push_back({Name(path), false, file.stamp});
    return entries;
  }
  std::optional<FolderEntry> FindFile(const std::string& path) override {
    const std::lock_guard lock(*mutex_);
    ++fileLookups;
    const auto it = files.find(Resolve(path));
    if (it == files.end()) return std::nullopt;
    return FolderEntry{Name(it->first), false, it->second.stamp};
  }
  bool FolderExists(const std::string& path) override {
    const std::lock_guard lock(*mutex_);
    return IsFolder(Resolve(path));
  }
  bool CreateFolders(const std::string& path) override {
    const std::lock_guard lock(*mutex_);
    const std::string folder = Resolve(path);
    if (folder.empty() || uncreatable.count(folder)) return false;
    AddFolders(folder);
    return true;
  }
  bool Copy(const std::string& source, const std::string& target, bool replace) override {
    const std::lock_guard lock(*mutex_);
    const auto it = files.find(Resolve(source));
    const std::string to = Resolve(target);
    if (it != files.end() && outOfMemory.count(it->first)) throw std::bad_alloc();
    if (it == files.end() || unreadable.count(it->first) || to.empty() || !IsFolder(Parent(to))) return false;
    if (!replace && files.count(to)) return false;
    files[to] = it->second;
    copies.insert(to);
    return true;
  }

 private:
  std::unique_ptr<std::mutex> mutex_ = std::make_unique<std::mutex>();  // movable, for SourceTree
  // The absolute path without trailing backslashes ("E:" for the root of
  // E), or "" for an empty path.
  std::string Resolve(const std::string& path) const {
    std::string absolute = path;
    if (path.starts_with('\\')) {
      absolute = "C:" + path;
    } else if (path.size() >= 2 && path[1] == ':' && (path.size() == 2 || path[2] != '\\')) {
      const std::string rest = path.substr(2);
      absolute = currentFolders.at(path[0]) + (rest.empty() ? "" : "\\" + rest);
    }
    while (!absolute.empty() && absolute.back() == '\\') absolute.pop_back();
    return absolute;
  }
  bool IsFolder(const std::string& absolute) const {
    const bool root = absolute.size() == 2 && absolute[1] == ':' && currentFolders.count(absolute[0]);
    return root || folders.count(absolute) > 0;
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

using Names = std::multiset<std::string>;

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

TEST(DatedFileBackupTest, CountsOnlyACopyNamedExactlyAfterTheVersion) {
  struct Case {
    const char* source;
    const char* existing;
    bool copies;
  };
  const Case cases[] = {
      {"plan.doc", "plan_20240305090702.doc", false},
      {"plan.doc", "plan_v2_20240305090702.doc", true},       // plan_v2.doc's copy from the same second
      {"plan.doc", "plan_copy of 20240305090702.doc", true},
      {"plan.doc", "plan_x.doc", true},
      {"plan.doc", "plan_20240306183000.doc", true},          // another version
      {"plan.doc", "plan_20240305090702.txt", true},          // another extension
      {"big3", "big3_20240305090702", false},
      {"big3", "big3_20240305090702.zorvik-part", true},      // left by a run killed mid-copy
  };
  for (const Case& c : cases) {
    FakeFileSystem fs;
    fs.AddFile(std::string("D:\\") + c.source, kMarch5);
    fs.AddFile(std::string("E:\\bak\\") + c.existing, kMarch6);
    RunBackup(BackupKind::File, std::string("D:\\") + c.source + "*E:\\bak*0", fs);
    EXPECT_EQ(fs.copies.size(), c.copies ? 1u : 0u) << c.existing;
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

// A run compares each target folder's listing, taken once, with the source:
// looking up every file by itself made a run with nothing to copy slower
// than the copy tools. Names compare without regard to case, as on Windows.
TEST(FolderBackupTest, ComparesWithOneListingOfEachTargetFolder) {
  for (const char* flag : {"1", "0"}) {
    SCOPED_TRACE(flag);
    FakeFileSystem fs = SourceTree("D:\\work");
    RunBackup(BackupKind::Folder, std::string("D:\\work*E:\\bak*") + flag, fs);
    const std::size_t made = fs.copies.size();
    for (auto& [path, file] : std::map<std::string, FakeFileSystem::File>(fs.files)) {
      if (!path.starts_with("E:\\bak\\")) continue;
      std::string upper = path;  // the copy's name in capitals
      for (std::size_t i = upper.rfind('\\'); i < upper.size(); ++i)
        upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[i])));
      fs.files.erase(path);
      fs.files[upper] = file;
    }
    RunBackup(BackupKind::Folder, std::string("D:\\work*E:\\bak*") + flag, fs);
    EXPECT_EQ(fs.copies.size(), made) << "nothing changed, nothing copied";
    EXPECT_EQ(fs.fileLookups, 0);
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
}

TEST(BackupTargetTest, ADriveAloneMeansItsRootNotItsCurrentFolder) {
  for (const char* target : {"E:\\", "E:"}) {
    SCOPED_TRACE(target);
    FakeFileSystem fs = SourceTree("D:\\work");
    RunBackup(BackupKind::Folder, std::string("D:\\work*") + target + "*1", fs);
    EXPECT_EQ(fs.copies, (Names{"E:\\sub\\deep\\b.doc", "E:\\a.txt"})) << "folder, mirrored";
    fs.copies.clear();
    RunBackup(BackupKind::Folder, std::string("D:\\work*") + target + "*0", fs);
    EXPECT_EQ(fs.copies, (Names{"E:\\sub\\deep\\b_20240306183000.doc", "E:\\a_20240305090702.txt"})) << "folder, dated";
    fs.copies.clear();
    RunBackup(BackupKind::File, std::string("D:\\work\\a.txt*") + target + "*1", fs);
    RunBackup(BackupKind::File, std::string("D:\\work\\sub\\deep\\b.doc*") + target + "*0", fs);
    EXPECT_EQ(fs.copies, (Names{"E:\\b_20240306183000.doc"})) << "files: a.txt is already there";
  }
}

TEST(FolderBackupTest, AnEmptySourceCopiesNothing) {
  // On Windows an empty folder path is searched as the root of the current drive.
  for (const char* source : {"", "\\", "\\\\"}) {
    FakeFileSystem fs;
    fs.AddFile("C:\\pagefile.sys", kMarch5);
    fs.AddFile("C:\\Users\\me\\notes.txt", kMarch5);
    for (const char* flag : {"*E:\\bak*1", "*E:\\bak*0"}) {
      RunBackup(BackupKind::Folder, source + std::string(flag), fs);
      RunBackup(BackupKind::File, source + std::string(flag), fs);
    }
    EXPECT_EQ(fs.copies, Names{}) << "'" << source << "'";
  }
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
  const BackupCounts counts = RunBackup(BackupKind::Folder, "D:\\work*E:\\bak*1", fs);
  EXPECT_EQ(fs.copies, Names{"E:\\bak\\a.txt"});
  EXPECT_EQ(counts, (BackupCounts{1, 0, 1, ""}));
  EXPECT_EQ(BackupCountsText(counts), "复制1个文件，跳过0个，失败1个");
}

// Copies are made several at once while the walk goes on. Over a tree with
// more files than wait to be copied at any time, every file is still counted
// once and copied into a folder made before it, whatever fails on the way.
TEST(FolderBackupTest, CopiesABigTreeExactlyWhileCopiesFail) {
  FakeFileSystem fs;
  Names expected;
  int files = 0;
  for (int folder = 0; folder < 12; ++folder) {
    for (int file = 0; file < 25; ++file, ++files) {
      const std::string name = "\\f" + std::to_string(folder) + "\\n" + std::to_string(file) + ".txt";
      fs.AddFile("D:\\work" + name, kMarch5);
      if (file % 7 == 3) {
        fs.unreadable.insert("D:\\work" + name);
      } else if (file == 5) {
        fs.outOfMemory.insert("D:\\work" + name);
      } else if (folder != 4) {
        expected.insert("D:\\work\\bak" + name);
      }
    }
  }
  fs.uncreatable.insert("D:\\work\\bak\\f4");
  const int copied = static_cast<int>(expected.size()), failed = files - copied;

  // The target inside the source is left out however far the copies are.
  EXPECT_EQ(RunBackup(BackupKind::Folder, "D:\\work*D:\\work\\bak*1", fs), (BackupCounts{copied, 0, failed, ""}));
  EXPECT_EQ(fs.copies, expected);
  EXPECT_EQ(RunBackup(BackupKind::Folder, "D:\\work*D:\\work\\bak*1", fs), (BackupCounts{0, copied, failed, ""}));
  EXPECT_EQ(fs.copies, expected) << "nothing new";
}

// A listing that runs out of memory ends the run only once the copies under
// way have ended.
TEST(FolderBackupTest, AFailedWalkWaitsForItsCopies) {
  FakeFileSystem fs;
  for (int file = 0; file < 9; ++file) fs.AddFile("D:\\work\\a\\" + std::to_string(file) + ".txt", kMarch5);
  fs.AddFile("D:\\work\\b\\late.txt", kMarch5);
  fs.outOfMemory.insert("D:\\work\\b");
  EXPECT_THROW(RunBackup(BackupKind::Folder, "D:\\work*E:\\bak*1", fs), std::bad_alloc);
  EXPECT_EQ(fs.copies.size(), 9u);
}

// What a run tells the history: each file is copied, already there, or failed.
TEST(BackupCountsTest, EachFileIsCountedOnce) {
  for (const char* argument : {"D:\\work*E:\\bak*0", "D:\\work*E:\\bak*1"}) {
    SCOPED_TRACE(argument);
    FakeFileSystem fs = SourceTree("D:\\work");
    EXPECT_EQ(RunBackup(BackupKind::Folder, argument, fs), (BackupCounts{2, 0, 0, ""}));
    EXPECT_EQ(RunBackup(BackupKind::Folder, argument, fs), (BackupCounts{0, 2, 0, ""})) << "nothing new";
  }
  FakeFileSystem fs = SourceTree("D:\\work");
  EXPECT_EQ(RunBackup(BackupKind::File, "D:\\work\\a.txt*E:\\bak*1", fs), (BackupCounts{0, 0, 1, ""}))
      << "a file's backup makes no folder";
  fs.folders.insert("E:\\bak");
  EXPECT_EQ(RunBackup(BackupKind::File, "D:\\work\\a.txt*E:\\bak*1", fs), (BackupCounts{1, 0, 0, ""}));
  EXPECT_EQ(RunBackup(BackupKind::File, "D:\\work\\a.txt*E:\\bak*1", fs), (BackupCounts{0, 1, 0, ""}));
}

TEST(BackupArgumentTest, OddArgumentsCopyNothing) {
  struct Case {
    BackupKind kind;
    const char* argument;
    bool targetCreated;
    const char* problem;  // as the history tells it
  };
  const Case cases[] = {
      {BackupKind::Folder, "D:\\work*E:\\bak*2", true, "备份方式无效"},  // unknown flag: the target is still made
      {BackupKind::Folder, "D:\\work**1", false, "没有给出备份位置"},
      {BackupKind::File, "D:\\work\\a.txt**1", false, "没有给出备份位置"},  // would land in the current drive's root
      {BackupKind::Folder, "D:\\missing*E:\\bak*1", true, "找不到要备份的文件夹"},
      {BackupKind::File, "D:\\work\\gone.txt*E:\\bak*1", false, "找不到要备份的文件"},
  };
  for (const Case& c : cases) {
    FakeFileSystem fs = SourceTree("D:\\work");
    const BackupCounts counts = RunBackup(c.kind, c.argument, fs);
    EXPECT_TRUE(fs.copies.empty()) << c.argument;
    EXPECT_EQ(fs.FolderExists("E:\\bak"), c.targetCreated) << c.argument;
    EXPECT_EQ(BackupCountsText(counts), c.problem) << c.argument;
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

TEST(LongPathFormTest, OnlyFullPathsPastTheClassicLimitTakeTheLongForm) {
  const std::string deep(240, 'x');       // with "C:\" and a name, past 247
  const std::string wide = "备份" + std::string(242, 'y');  // 244 characters, 248 bytes
  const struct {
    std::string path, expected;
  } cases[] = {
      {"C:\\short\\plan.doc", "C:\\short\\plan.doc"},
      {"C:\\" + std::string(244, 'x'), "C:\\" + std::string(244, 'x')},  // 247: still classic
      {"C:\\" + std::string(245, 'x'), "\\\\?\\C:\\" + std::string(245, 'x')},
      {"C:\\" + wide, "C:\\" + wide},  // counted in characters, not bytes
      {"C:\\" + wide + "\\a", "\\\\?\\C:\\" + wide + "\\a"},
      {"d:\\" + deep + "\\plan.doc", "\\\\?\\d:\\" + deep + "\\plan.doc"},
      {"\\\\server\\share\\" + deep, "\\\\?\\UNC\\server\\share\\" + deep},
      {"\\\\?\\C:\\" + deep, "\\\\?\\C:\\" + deep},  // already long
      {"\\\\.\\pipe\\" + deep, "\\\\.\\pipe\\" + deep},
      {"relative\\" + deep, "relative\\" + deep},
      {"C:" + deep, "C:" + deep},  // relative to the drive's current folder
      {"C:\\a\\..\\" + deep, "C:\\a\\..\\" + deep},
      {"C:\\a\\.\\" + deep, "C:\\a\\.\\" + deep},
      {"C:\\a/" + deep, "C:\\a/" + deep},
  };
  for (const auto& c : cases) EXPECT_EQ(LongPathForm(c.path), c.expected) << c.path.size();
}

TEST(RenameRetryTest, TriesAgainOnlyWhileTheFileIsHeldForAboutASecond) {
  using R = RenameResult;
  const struct {
    std::vector<R> results;
    bool done;
    int tries;
  } cases[] = {
      {{R::Done}, true, 1},
      {{R::Failed}, false, 1},
      {{R::Held, R::Held, R::Done}, true, 3},
      {{R::Held, R::Failed}, false, 2},
      {std::vector<R>(kRenameTries, R::Held), false, kRenameTries},
  };
  for (const auto& c : cases) {
    int tries = 0, waited = 0;
    const bool done = RenameRetryingWhileHeld(
        [&] { return c.results.at(static_cast<std::size_t>(tries++)); }, [&](int ms) { waited += ms; });
    EXPECT_EQ(done, c.done) << c.results.size();
    EXPECT_EQ(tries, c.tries) << c.results.size();
    EXPECT_EQ(waited, (c.tries - 1) * kRenameRetryMs) << "no wait after the last try";
  }
  EXPECT_GE((kRenameTries - 1) * kRenameRetryMs, 900);
  EXPECT_LE((kRenameTries - 1) * kRenameRetryMs, 1500);
}

}  // namespace
}  // namespace zorvik
