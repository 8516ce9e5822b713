// Mirror backup of a generated tree against Wine's own xcopy on the same
// tree: the first copy and a pass with nothing changed, each timed, in
// rounds that take turns at going first. Before each timed copy the data
// written so far is pushed to the disk and the machine's pending writes are
// let settle, so that no copy pays for writing back the one before it.
// Usage: backup_bench <work folder> [files] [folders] [rounds]
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "backup.h"
#include "backup_file_system.h"
#include "handles.h"
#include "spread.h"
#include "text.h"

namespace {

using zorvik::Narrow;

void MakeTree(const std::wstring& root, int files, int folders) {
  std::mt19937 random(2024);
  std::uniform_int_distribution<int> size(4 << 10, 120 << 10);
  std::vector<char> data(120 << 10);
  for (char& c : data) c = static_cast<char>(random());
  CreateDirectoryW(root.c_str(), nullptr);
  for (int f = 0; f < folders; ++f) {
    // Two levels, so that the walk goes deeper than one folder.
    const std::wstring folder = root + L"\\d" + std::to_wstring(f % 20) + L"\\sub" + std::to_wstring(f);
    CreateDirectoryW((root + L"\\d" + std::to_wstring(f % 20)).c_str(), nullptr);
    CreateDirectoryW(folder.c_str(), nullptr);
    for (int i = f; i < files; i += folders) {
      const std::wstring path = folder + L"\\file" + std::to_wstring(i) + L".dat";
      const zorvik::UniqueHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
      DWORD written = 0;
      WriteFile(file.get(), data.data(), static_cast<DWORD>(size(random)), &written, nullptr);
    }
  }
}

void RemoveTree(const std::wstring& folder) {
  // Double null terminated, as the shell wants it.
  const std::wstring from = folder + L'\0';
  SHFILEOPSTRUCTW operation{};
  operation.wFunc = FO_DELETE;
  operation.pFrom = from.c_str();
  operation.fFlags = FOF_NO_UI;
  SHFileOperationW(&operation);
}

double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Xcopy(const std::wstring& arguments) {
  std::wstring commandLine = L"xcopy.exe " + arguments;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const zorvik::UniqueHandle nul(
      CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = startup.hStdError = nul.get();
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
    std::fprintf(stderr, "xcopy did not start\n");
    return;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
}

// Writes every file under `folder` through to the disk (Wine flushes a file
// with fsync).
void FlushTree(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  const zorvik::UniqueFind search(FindFirstFileW((folder + L"\\*").c_str(), &found));
  if (search.get() == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    const std::wstring path = folder + L"\\" + name;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      FlushTree(path);
      continue;
    }
    const zorvik::UniqueHandle file(
        CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    if (file.get() != INVALID_HANDLE_VALUE) FlushFileBuffers(file.get());
  } while (FindNextFileW(search.get(), &found));
}

// The machine's dirty and written-back memory in KiB, from Linux (Wine's
// drive Z: is the root), or -1 where it cannot be read.
long PendingWritesKib() {
  std::ifstream meminfo("Z:\\proc\\meminfo");
  std::string key;
  long value = 0, pending = -1;
  std::string unit;
  while (meminfo >> key >> value) {
    std::getline(meminfo, unit);
    if (key == "Dirty:" || key == "Writeback:") pending = std::max(pending, 0L) + value;
  }
  return pending;
}

// Flushes the tree the last step wrote, then waits (up to 20 s) until the
// machine has written back all but 16 MB. Returns false on a timeout.
bool Settle(const std::wstring& lastWritten) {
  FlushTree(lastWritten);
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    const long pending = PendingWritesKib();
    if (pending >= 0 && pending < 16 * 1024) return true;
    if (pending < 0 || std::chrono::steady_clock::now() - start > std::chrono::seconds(20)) return false;
    Sleep(200);
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: backup_bench <work folder> [files] [folders]\n");
    return 2;
  }
  const std::wstring work = argv[1];
  const int files = argc > 2 ? _wtoi(argv[2]) : 5000, folders = argc > 3 ? _wtoi(argv[3]) : 200;
  const std::wstring source = work + L"\\source", mirror = work + L"\\mirror", xcopied = work + L"\\xcopy";
  CreateDirectoryW(work.c_str(), nullptr);
  MakeTree(source, files, folders);

  const int rounds = argc > 4 ? std::max(_wtoi(argv[4]), 1) : 9;
  zorvik::WindowsBackupFileSystem fileSystem;
  const std::string argument = Narrow(source) + "*" + Narrow(mirror) + "*1";
  int unsettled = 0;
  std::wstring lastWritten = source;
  // Each timed copy starts on a settled disk.
  const auto timed = [&](const std::wstring& destination, const std::function<void()>& work) {
    if (!Settle(lastWritten)) ++unsettled;
    lastWritten = destination;
    return Seconds(work);
  };
  const auto mirrorRun = [&] {
    return timed(mirror, [&] { zorvik::RunBackup(zorvik::BackupKind::Folder, argument, fileSystem); });
  };
  const auto xcopyRun = [&](const wchar_t* options) {
    return timed(xcopied, [&] { Xcopy(L"\"" + source + L"\" \"" + xcopied + L"\" " + options); });
  };
  std::vector<double> mirrorFirst, xcopyFirst, mirrorAgain, xcopyAgain;
  for (int round = 0; round < rounds; ++round) {
    Xcopy(L"/?");  // loads xcopy once, as the program is already loaded
    RemoveTree(mirror);
    RemoveTree(xcopied);
    CreateDirectoryW(xcopied.c_str(), nullptr);
    // Each side goes first in turn, in both passes.
    if (round % 2 == 0) {
      mirrorFirst.push_back(mirrorRun());
      xcopyFirst.push_back(xcopyRun(L"/S /Y"));
      mirrorAgain.push_back(mirrorRun());
      xcopyAgain.push_back(xcopyRun(L"/D /S /Y"));
    } else {
      xcopyFirst.push_back(xcopyRun(L"/S /Y"));
      mirrorFirst.push_back(mirrorRun());
      xcopyAgain.push_back(xcopyRun(L"/D /S /Y"));
      mirrorAgain.push_back(mirrorRun());
    }
  }

  std::printf("%d files in %d folders; ratio below 1: the mirror is faster\n", files, folders);
  zorvik::bench::PrintComparison("first copy", "s", "mirror", mirrorFirst, "xcopy /S /Y", xcopyFirst, "%.2f");
  zorvik::bench::PrintComparison("no change", "s", "mirror", mirrorAgain, "xcopy /D /S /Y", xcopyAgain, "%.3f");
  if (unsettled > 0)
    std::printf("%d of %d copies started before the machine's pending writes fell below 16 MB (20 s wait)\n",
                unsettled, rounds * 4);
  return 0;
}
