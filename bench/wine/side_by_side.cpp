// Side by side under Wine: start-up to the tray icon of Zorvik against the
// baseline tray program, and one scan over 1,000 stored tasks against
// reading the same 2,000 values (the two a scan reads of each task) with
// bare registry calls. Both sides run in alternating rounds, each side first
// in turn, and the figures are the medians of the rounds with their spread.
// (Wine reports no memory figures of other processes; the script reads
// those from Linux.)
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "handles.h"
#include "quiet_shell.h"
#include "spread.h"
#include "registry_store.h"
#include "scheduler.h"
#include "system_clock.h"
#include "task_store.h"

namespace zorvik {
namespace {

using Stopwatch = std::chrono::steady_clock;

HWND FindWindowOf(DWORD processId, const wchar_t* className) {
  HWND window = nullptr;
  while ((window = FindWindowExW(nullptr, window, className, nullptr)) != nullptr) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == processId) return window;
  }
  return nullptr;
}

bool IconShown(HWND owner) {
  NOTIFYICONDATAW probe{};
  probe.cbSize = sizeof probe;
  probe.hWnd = owner;
  probe.uID = 100;
  return owner && Shell_NotifyIconW(NIM_MODIFY, &probe);
}

// Starts `exe`, waits for its icon, and ends it; returns the milliseconds.
double StartOnce(const std::wstring& exe, const wchar_t* className) {
  std::wstring commandLine = L"\"" + exe + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  const auto begin = Stopwatch::now();
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
    return 0;
  UniqueHandle process(info.hProcess), thread(info.hThread);
  HWND window = nullptr;
  while (!IconShown(window = FindWindowOf(info.dwProcessId, className))) {
    if (Stopwatch::now() - begin > std::chrono::seconds(20)) break;
    Sleep(1);
  }
  const double milliseconds = std::chrono::duration<double, std::milli>(Stopwatch::now() - begin).count();
  PostMessageW(window, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(process.get(), 5000) != WAIT_OBJECT_0) TerminateProcess(process.get(), 1);
  return milliseconds;
}

// 1,000 tasks of the kinds people keep; none due at 03:33 on the clock.
void StoreTasks(KeyValueStore& key, int count) {
  for (int slot = 1; slot <= count; ++slot) {
    const std::string hm = std::to_string(slot % 24 == 3 ? 4 : slot % 24) + "时" + std::to_string(slot % 60) + "分";
    const std::string schedule = slot % 3 == 0 ? "每周" + std::to_string(slot % 7) + "日" + hm
                                 : slot % 3 == 1 ? "每天" + hm
                                                 : "每月" + std::to_string(slot % 28 + 1) + "日" + hm;
    key.WriteText(TaskValueName('A', slot), schedule);
    key.WriteText(TaskValueName('B', slot), "提醒");
    key.WriteText(TaskValueName('C', slot), "该休息了");
    key.WriteText(TaskValueName('D', slot), slot % 5 == 0 ? "禁用" : "启用");
  }
  key.WriteInteger("TaskNum", count);
}

class FixedClock final : public zorvik::Clock {
 public:
  ClockReading Now() override { return {2024, 5, 3, 15, 3, 33}; }
  ShortDateFormat DateFormat() override { return kFallbackDateFormat; }
  std::uint64_t TickMs() override { return 0; }
  std::int32_t ZoneBiasMinutes() override { return 0; }
};

// Milliseconds for one scan, the mean of `scans` in a row.
double ScanMs(Scheduler& scheduler, int scans) {
  const auto begin = Stopwatch::now();
  for (int i = 0; i < scans; ++i) scheduler.OnScanTimer();
  return std::chrono::duration<double, std::milli>(Stopwatch::now() - begin).count() / scans;
}

// The same values read bare: one call each into a buffer on the stack.
double BareReadMs(HKEY key, int tasks, int scans) {
  const auto begin = Stopwatch::now();
  for (int i = 0; i < scans; ++i) {
    for (int slot = 1; slot <= tasks; ++slot) {
      for (const wchar_t letter : {L'A', L'D'}) {
        wchar_t buffer[512];
        DWORD size = sizeof buffer;
        const std::wstring name = letter + std::to_wstring(slot);
        RegGetValueW(key, nullptr, name.c_str(), RRF_RT_REG_SZ, nullptr, buffer, &size);
      }
    }
  }
  return std::chrono::duration<double, std::milli>(Stopwatch::now() - begin).count() / scans;
}

}  // namespace
}  // namespace zorvik

int wmain(int argc, wchar_t** argv) {
  using namespace zorvik;
  if (argc < 3) {
    std::fprintf(stderr, "usage: side_by_side <Zorvik.exe> <tray_baseline.exe> [start-up rounds] [scan rounds]\n");
    return 2;
  }
  const int startRounds = argc > 3 ? std::max(_wtoi(argv[3]), 1) : 21;
  const int scanRounds = argc > 4 ? std::max(_wtoi(argv[4]), 1) : 41;

  std::vector<double> zorvikMs, baseMs;
  for (int round = 0; round < startRounds; ++round) {
    // Whoever starts second finds the first one's pages warm: take turns.
    if (round % 2 == 0) {
      zorvikMs.push_back(StartOnce(argv[1], L"TForm1"));
      baseMs.push_back(StartOnce(argv[2], L"TrayBaseline"));
    } else {
      baseMs.push_back(StartOnce(argv[2], L"TrayBaseline"));
      zorvikMs.push_back(StartOnce(argv[1], L"TForm1"));
    }
  }
  bench::PrintComparison("start to tray icon", "ms", "Zorvik", zorvikMs, "baseline", baseMs);

  constexpr int kTasks = 1000, kScansPerRound = 10;
  std::unique_ptr<RegistryStore> key = OpenStore();
  StoreTasks(*key, kTasks);
  Settings settings;
  TaskStore store(*key, settings);
  store.LoadSettings();
  QuietShell shell;
  FixedClock clock;
  SystemCounters counters;
  MemoryStore historyKey;
  HistoryRing history(historyKey);
  Scheduler scheduler({store, shell, shell, clock, counters, shell, shell, history, historyKey});
  scheduler.Start();
  HKEY bare = nullptr;
  RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Dorvane\\Zorvik", 0, KEY_READ | KEY_WOW64_32KEY, &bare);
  UniqueHKey bareKey(bare);

  ScanMs(scheduler, 2);  // warms the registry and the program's pages
  std::vector<double> scanMs, bareMs;
  for (int round = 0; round < scanRounds; ++round) {
    if (round % 2 == 0) {
      scanMs.push_back(ScanMs(scheduler, kScansPerRound));
      bareMs.push_back(BareReadMs(bareKey.get(), kTasks, kScansPerRound));
    } else {
      bareMs.push_back(BareReadMs(bareKey.get(), kTasks, kScansPerRound));
      scanMs.push_back(ScanMs(scheduler, kScansPerRound));
    }
  }
  bench::PrintComparison("one scan over 1000 tasks", "ms", "Zorvik", scanMs, "bare reads", bareMs, "%.2f");
  return 0;
}
