// Mirror backup of a generated tree against Wine's own xcopy on the same
// tree: the first copy and a pass with nothing changed, each timed.
// Usage: backup_bench <work folder> [files] [folders]
#include <windows.h>
#include <shellapi.h>

#include <chrono>
#include <functional>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "backup.h"
#include "backup_file_system.h"
#include "handles.h"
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

  // Whoever copies first finds the freshly written tree still being flushed:
  // each side goes first once, and the times are summed.
  zorvik::WindowsBackupFileSystem fileSystem;
  const std::string argument = Narrow(source) + "*" + Narrow(mirror) + "*1";
  const auto mirrorRun = [&] { return Seconds([&] { zorvik::RunBackup("备份文件夹", argument, fileSystem); }); };
  const auto xcopyRun = [&](const wchar_t* options) {
    return Seconds([&] { Xcopy(L"\"" + source + L"\" \"" + xcopied + L"\" " + options); });
  };
  double mirrorFirst = 0, xcopyFirst = 0, mirrorAgain = 0, xcopyAgain = 0;
  for (int round = 0; round < 2; ++round) {
    Xcopy(L"/?");  // loads xcopy once, as the program is already loaded
    RemoveTree(mirror);
    RemoveTree(xcopied);
    CreateDirectoryW(xcopied.c_str(), nullptr);
    if (round == 0) {
      mirrorFirst += mirrorRun();
      xcopyFirst += xcopyRun(L"/S /Y");
    } else {
      xcopyFirst += xcopyRun(L"/S /Y");
      mirrorFirst += mirrorRun();
    }
    mirrorAgain += mirrorRun();
    xcopyAgain += xcopyRun(L"/D /S /Y");
  }

  std::printf("%d files in %d folders, two rounds\n", files, folders);
  std::printf("first copy:   mirror %.2f s, xcopy /S /Y    %.2f s, ratio %.2f\n", mirrorFirst, xcopyFirst,
              mirrorFirst / xcopyFirst);
  std::printf("no change:    mirror %.2f s, xcopy /D /S /Y %.2f s, ratio %.2f\n", mirrorAgain, xcopyAgain,
              mirrorAgain / xcopyAgain);
  return 0;
}
