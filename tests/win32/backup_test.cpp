// Backups on real folders: attributes, subfolders, versions, and copies that
// fail half-way.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <optional>
#include <string>
#include <thread>

#include "backup.h"
#include "backup_file_system.h"
#include "handles.h"
#include "system_actions.h"
#include "wine_support.h"

namespace zorvik {
namespace {

namespace fs = std::filesystem;

// Paths go to RunBackup as UTF-8 text.
std::string Utf8(const fs::path& path) { return testing::Narrow(path.wstring()); }

class BackupTest : public ::testing::Test {
 protected:
  // Each test gets a root named after it and the process; leftovers are cleared first, and the
  // Chinese folder names check that non-ASCII paths survive the backup.
  void SetUp() override {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    root = fs::temp_directory_path() / ("zorvik-" + name + "-" + std::to_string(GetCurrentProcessId()));
    RemoveTree();
    source = root / L"源文件";
    target = root / L"备份";
  }
  void TearDown() override { RemoveTree(); }

  // Through the long form, which also reaches below MAX_PATH.
  void RemoveTree() { RemoveLongTree(L"\\\\?\\" + root.wstring()); }
  // Clears each entry's attributes first so that read-only, hidden and system files can be
  // deleted, recurses into folders, and removes the folder itself last; a missing folder simply
  // leaves the final RemoveDirectoryW failing.
  static void RemoveLongTree(const std::wstring& folder) {
    WIN32_FIND_DATAW entry;
    // UniqueFind closes the search handle when the if statement ends.
    if (const UniqueFind search(FindFirstFileW((folder + L"\\*").c_str(), &entry)); search.get() != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = entry.cFileName, path = folder + L"\\" + name;
        if (name == L"." || name == L"..") continue;
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
          RemoveLongTree(path);
        else
          DeleteFileW(path.c_str());
      } while (FindNextFileW(search.get(), &entry));
    }
    RemoveDirectoryW(folder.c_str());
  }

  // Writes a file with a last-write time given in local time.
  static void Write(const fs::path& path, const std::string& contents, WORD day, WORD hour = 9, DWORD attributes = 0) {
    fs::create_directories(path.parent_path());
    // Clears attributes left by an earlier Write, so a read-only file can be overwritten; the new
    // attributes are only applied after the contents and time are set.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
    SetTime(path, day, hour);
    if (attributes) SetFileAttributesW(path.c_str(), attributes);
  }
  static void SetTime(const fs::path& path, WORD day, WORD hour = 9) {
    // Year 2024, month 3, day-of-week 0 (ignored on conversion), then day, hour, minute 7, second
    // 2; day 5 at hour 9 gives 2024-03-05 09:07:02, which dated copies show as 20240305090702.
    const SYSTEMTIME local{2024, 3, 0, day, hour, 7, 2, 0};
    FILETIME localTime, utc;
    SystemTimeToFileTime(&local, &localTime);
    // File times are stored in UTC, so the local time is converted before it is set.
    LocalFileTimeToFileTime(&localTime, &utc);
    // FILE_WRITE_ATTRIBUTES is enough for SetFileTime; the null arguments leave the creation and
    // access times unchanged.
    const UniqueHandle file(CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    SetFileTime(file.get(), nullptr, nullptr, &utc);
  }
  static std::string Read(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  }
  // Every file below the target, as relative paths.
  std::set<std::string> TargetFiles() const {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(target))
      if (entry.is_regular_file()) files.insert(testing::Narrow(fs::relative(entry.path(), target).wstring()));
    return files;
  }
  void Run(BackupKind kind, const std::string& flag, const std::string& sourcePath) {
    WindowsBackupFileSystem files;
    // The argument is source*target*flag; the tests use "1" for a single copy under the same name
    // and "0" for a dated copy per version.
    RunBackup(kind, sourcePath + "*" + Utf8(target) + "*" + flag, files);
  }
  void RunFolder(const std::string& flag, const std::string& sourceSuffix = "") {
    Run(BackupKind::Folder, flag, Utf8(source) + sourceSuffix);
  }
  // Large but sparse: quick to make, slow enough to copy to be cut off.
  static void WriteLarge(const fs::path& path, WORD day) {
    Write(path, "", day);
    {
      const UniqueHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
      LARGE_INTEGER size;
      // 4 << 30 is 4 GiB; SetEndOfFile extends the file to that size without writing its data.
      size.QuadPart = 4LL << 30;
      SetFilePointerEx(file.get(), size, nullptr, FILE_BEGIN);
      SetEndOfFile(file.get());
    }
    // The time is set again because extending the file changes its last-write time.
    SetTime(path, day);
  }
  // Runs a file backup in another process and ends that process by force
  // once the copy has begun writing; false if it was never seen writing.
  bool EndRunMidCopy(const std::string& flag, const fs::path& file) {
    // Only the file, the target and the flag are quoted together as one argument; the flag is
    // ASCII, so widening it char by char is exact.
    std::wstring commandLine = L"\"" + testing::WindowsPath(ZORVIK_HELPER) + L"\" backup 备份文件 \"" + file.wstring() +
                               L"*" + target.wstring() + L"*" + std::wstring(flag.begin(), flag.end()) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION backup{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &backup))
      return false;
    // A .zorvik-part file with data in the target shows that the copy has started writing.
    const bool writing = testing::WaitFor([&] {
      for (const auto& entry : fs::directory_iterator(target))
        if (entry.path().extension() == L".zorvik-part" && entry.file_size() > 0) return true;
      return false;
    });
    // Ending the process by force gives the backup no chance to tidy up, which is exactly the case
    // under test.
    TerminateProcess(backup.hProcess, 1);
    WaitForSingleObject(backup.hProcess, 10000);
    CloseHandle(backup.hProcess);
    CloseHandle(backup.hThread);
    return writing;
  }

  fs::path root, source, target;
};

TEST_F(BackupTest, MirrorCopiesHiddenSystemAndReadOnlyFilesAndOnlyChangedOnesAgain) {
  Write(source / "a.txt", "a1", 5);
  Write(source / L"子目录" / "hidden.txt", "h1", 5, 9, FILE_ATTRIBUTE_HIDDEN);
  Write(source / L"子目录" / L"深" / "system.dat", "s1", 5, 9, FILE_ATTRIBUTE_SYSTEM);
  Write(source / "readonly.txt", "r1", 5, 9, FILE_ATTRIBUTE_READONLY);
  fs::create_directories(source / "empty");

  RunFolder("1", "\\");  // a trailing backslash names the same folder
  // The empty folder is not created in the target, as the next check confirms.
  EXPECT_EQ(TargetFiles(), (std::set<std::string>{"a.txt", "readonly.txt", "子目录\\hidden.txt",
                                                    "子目录\\深\\system.dat"}));
  EXPECT_FALSE(fs::exists(target / "empty"));
  EXPECT_TRUE(GetFileAttributesW((target / L"子目录" / "hidden.txt").c_str()) & FILE_ATTRIBUTE_HIDDEN);

  // Same time to the second: left alone even with other contents.
  Write(target / "a.txt", "edited", 5);
  RunFolder("1");
  EXPECT_EQ(Read(target / "a.txt"), "edited");

  Write(source / "a.txt", "a2", 6);
  Write(source / "readonly.txt", "r2", 6, 9, FILE_ATTRIBUTE_READONLY);
  Write(source / L"子目录" / "hidden.txt", "h2", 6, 9, FILE_ATTRIBUTE_HIDDEN);
  RunFolder("1");
  EXPECT_EQ(Read(target / "a.txt"), "a2");
  EXPECT_EQ(Read(target / "readonly.txt"), "r2");
  EXPECT_EQ(Read(target / L"子目录" / "hidden.txt"), "h2");
  // Four files means no .zorvik-part file or other leftover remains in the target.
  EXPECT_EQ(TargetFiles().size(), 4u) << "nothing but the copies is left behind";
}

TEST_F(BackupTest, DatedModeKeepsOneCopyPerVersion) {
  Write(source / "plan.doc", "v1", 5);
  Write(source / "sub" / "notes.txt", "n1", 5);
  RunFolder("0");
  // A second run with nothing changed adds no copy.
  RunFolder("0");
  // The source's last-write stamp goes between the name and the extension.
  EXPECT_EQ(TargetFiles(), (std::set<std::string>{"plan_20240305090702.doc", "sub\\notes_20240305090702.txt"}));

  Write(source / "plan.doc", "v2", 6, 18);
  RunFolder("0");
  EXPECT_EQ(TargetFiles(), (std::set<std::string>{"plan_20240305090702.doc", "plan_20240306180702.doc",
                                                  "sub\\notes_20240305090702.txt"}));
  EXPECT_EQ(Read(target / "plan_20240305090702.doc"), "v1");
  EXPECT_EQ(Read(target / "plan_20240306180702.doc"), "v2");
}

TEST_F(BackupTest, ACopyThatFailsLeavesTheOldCopyAndNothingElse) {
  for (const char* flag : {"1", "0"}) {
    SCOPED_TRACE(flag);
    // Each mode starts from an empty tree.
    RemoveTree();
    Write(source / "plan.doc", "old", 5);
    fs::create_directories(target);
    Run(BackupKind::File, flag, Utf8(source / "plan.doc"));
    const std::set<std::string> before = TargetFiles();
    ASSERT_EQ(before.size(), 1u);

    Write(source / "plan.doc", "new", 6);
    {
      // Held open without sharing: the copy cannot read it.
      const UniqueHandle locked(
          CreateFileW((source / "plan.doc").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
      ASSERT_NE(locked.get(), INVALID_HANDLE_VALUE);
      Run(BackupKind::File, flag, Utf8(source / "plan.doc"));
    }
    // The failed run neither replaced the old copy nor left a partial file beside it.
    EXPECT_EQ(TargetFiles(), before);
    EXPECT_EQ(Read(target / before.begin()->c_str()), "old");
  }
}

TEST_F(BackupTest, AMirrorRunEndedHalfWayLeavesTheOldCopyWhole) {
  Write(source / "plan.doc", "old", 5);
  fs::create_directories(target);
  Run(BackupKind::File, "1", Utf8(source / "plan.doc"));

  WriteLarge(source / "plan.doc", 6);
  ASSERT_TRUE(EndRunMidCopy("1", source / "plan.doc")) << "the copy was never seen under way";
  EXPECT_EQ(Read(target / "plan.doc"), "old");

  // The next run puts the new version in place and leaves nothing else.
  Write(source / "plan.doc", "new", 7);
  // Day 7 makes a version newer than the one whose copy was cut off.
  Run(BackupKind::File, "1", Utf8(source / "plan.doc"));
  EXPECT_EQ(Read(target / "plan.doc"), "new");
  EXPECT_EQ(TargetFiles(), std::set<std::string>{"plan.doc"});
}

TEST_F(BackupTest, ARunEndedMidCopyIsCompletedByTheNextRun) {
  // Without an extension the dated copy big3_<stamp> and what a cut-off copy
  // leaves, big3_<stamp>.zorvik-part, differ only after the stamp.
  const struct {
    const char* flag;
    std::string copy;
  } modes[] = {{"0", "big3_20240306090702"}, {"1", "big3"}};
  for (const auto& mode : modes) {
    SCOPED_TRACE(mode.flag);
    RemoveTree();
    fs::create_directories(target);
    WriteLarge(source / "big3", 6);
    ASSERT_TRUE(EndRunMidCopy(mode.flag, source / "big3")) << "the copy was never seen under way";
    // Only the partial file exists after the forced end, never the finished copy's name.
    ASSERT_EQ(TargetFiles(), std::set<std::string>{mode.copy + ".zorvik-part"});

    // Small now, so the test copies quickly, but the same version to the second.
    Write(source / "big3", "whole", 6);
    Run(BackupKind::File, mode.flag, Utf8(source / "big3"));
    EXPECT_EQ(TargetFiles(), std::set<std::string>{mode.copy});
    EXPECT_EQ(Read(target / mode.copy), "whole");
  }
}

TEST_F(BackupTest, CopiesATreeDeeperThanMaxPath) {
  // Made through the long form, as a program aware of long paths would.
  fs::path deep = source;
  // Five levels, each 层 followed by 59 copies of one letter, a to e, add about 305 characters
  // below source.
  for (int level = 0; level < 5; ++level) deep /= std::wstring(L"层") + std::wstring(59, L'a' + level);
  const std::wstring longDeep = L"\\\\?\\" + deep.wstring();
  for (std::size_t end = longDeep.find(L'\\', 7); end != std::wstring::npos; end = longDeep.find(L'\\', end + 1))
    CreateDirectoryW(longDeep.substr(0, end).c_str(), nullptr);
  CreateDirectoryW(longDeep.c_str(), nullptr);
  const std::wstring longFile = longDeep + L"\\plan.doc";
  {
    const UniqueHandle file(CreateFileW(longFile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    ASSERT_NE(file.get(), INVALID_HANDLE_VALUE) << "the fixture could not be made";
    DWORD written = 0;
    WriteFile(file.get(), "deep", 4, &written, nullptr);
  }
  ASSERT_GT(deep.wstring().size(), 300u);

  // The copy's folder is the target plus the part of deep that lies below source.
  const std::wstring copyFolder = L"\\\\?\\" + target.wstring() + deep.wstring().substr(source.wstring().size());
  RunFolder("1");
  // A mirror run and a dated run both write into the same deep folder, giving plan.doc and
  // plan_<stamp>.doc.
  RunFolder("0");
  std::set<std::wstring> copies;
  WIN32_FIND_DATAW found;
  const UniqueFind search(FindFirstFileW((copyFolder + L"\\plan*.doc").c_str(), &found));
  ASSERT_NE(search.get(), INVALID_HANDLE_VALUE) << "no copy below the long path";
  do copies.insert(found.cFileName);
  while (FindNextFileW(search.get(), &found));
  ASSERT_EQ(copies.size(), 2u) << "a mirror copy and a dated one";
  EXPECT_TRUE(copies.count(L"plan.doc"));
}

TEST_F(BackupTest, ACopyWaitsBrieflyForAFileAnotherProgramHolds) {
  Write(source / "plan.doc", "old", 5);
  fs::create_directories(target);
  Run(BackupKind::File, "1", Utf8(source / "plan.doc"));
  const auto hold = [&] {
    // Opens the target's copy without sharing, so the backup cannot replace it until the handle
    // closes.
    return UniqueHandle(CreateFileW((target / "plan.doc").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  };

  // Released within the retries: the new version takes the copy's place.
  Write(source / "plan.doc", "new", 6);
  UniqueHandle held = hold();
  ASSERT_NE(held.get(), INVALID_HANDLE_VALUE);
  // Releases the copy after 300 ms, within the time the backup keeps trying.
  std::thread release([&] {
    Sleep(300);
    held.reset();
  });
  Run(BackupKind::File, "1", Utf8(source / "plan.doc"));
  release.join();
  EXPECT_EQ(Read(target / "plan.doc"), "new");

  // Held for longer: the copy is given up, the old one stays, nothing is left over.
  Write(source / "plan.doc", "newer", 7);
  // This time the handle stays open for the whole run.
  held = hold();
  Run(BackupKind::File, "1", Utf8(source / "plan.doc"));
  held.reset();
  EXPECT_EQ(Read(target / "plan.doc"), "new");
  EXPECT_EQ(TargetFiles(), std::set<std::string>{"plan.doc"});
}

// The run's counts come back on the thread that started it, once it pumps
// its messages.
TEST_F(BackupTest, StartBackupCopiesOnAThreadOfItsOwnAndTellsItsCounts) {
  Write(source / "a.txt", "a1", 5);
  Write(source / "b.txt", "b1", 5);
  SystemActions actions(GetModuleHandleW(nullptr), nullptr);
  const std::string argument = Utf8(source) + "*" + Utf8(target) + "*1";
  const auto run = [&] {
    std::optional<ActionResult> ended;
    const ActionResult started =
        actions.StartBackup(BackupKind::Folder, argument, [&](const ActionResult& end) { ended = end; });
    EXPECT_EQ(started.outcome, RunOutcome::Running);
    EXPECT_TRUE(testing::WaitFor([&] {
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
      return ended.has_value();
    }));
    // The claim is released after the copy; leave the worker time to finish.
    Sleep(200);
    // An empty result if the run never reported, so the comparison fails instead of throwing.
    return ended.value_or(ActionResult{});
  };
  EXPECT_EQ(run(), (ActionResult{RunOutcome::Succeeded, "复制2个文件，跳过0个，失败0个"}));
  EXPECT_TRUE(fs::exists(target / "a.txt"));
  // With nothing changed, the second run skips both files.
  EXPECT_EQ(run(), (ActionResult{RunOutcome::Succeeded, "复制0个文件，跳过2个，失败0个"}));
}

}  // namespace
}  // namespace zorvik
