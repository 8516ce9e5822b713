// Side by side under Wine: start-up to the tray icon of Zorvik against the
// baseline tray program, and one scan over 1,000 stored tasks against
// reading their 2,000 scanned values with bare registry calls. (Wine reports
// no memory figures of other processes; the script reads those from Linux.)
// Prints one line per figure and the ratios.
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "handles.h"
#include "quiet_shell.h"
#include "registry_store.h"
#include "scheduler.h"
#include "system_clock.h"
#include "task_store.h"

namespace zorvik {
namespace {

using Stopwatch = std::chrono::steady_clock;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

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
};

}  // namespace
}  // namespace zorvik

int wmain(int argc, wchar_t** argv) {
  using namespace zorvik;
  if (argc < 3) {
    std::fprintf(stderr, "usage: side_by_side <Zorvik.exe> <tray_baseline.exe>\n");
    return 2;
  }
  constexpr int kRuns = 7;
  std::vector<double> zorvikMs, baseMs;
  for (int run = 0; run < kRuns; ++run) {
    zorvikMs.push_back(StartOnce(argv[1], L"TForm1"));
    baseMs.push_back(StartOnce(argv[2], L"TrayBaseline"));
  }
  std::printf("start to tray icon, ms (median of %d): Zorvik %.1f, baseline %.1f, ratio %.2f\n", kRuns,
              Median(zorvikMs), Median(baseMs), Median(zorvikMs) / Median(baseMs));

  constexpr int kTasks = 1000, kScans = 50;
  std::unique_ptr<RegistryStore> key = OpenStore();
  StoreTasks(*key, kTasks);
  Settings settings;
  TaskStore store(*key, settings);
  store.LoadSettings();
  QuietShell shell;
  FixedClock clock;
  SystemCounters counters;
  Scheduler scheduler({store, shell, shell, clock, counters, shell, shell});
  scheduler.Start();
  auto begin = Stopwatch::now();
  for (int i = 0; i < kScans; ++i) scheduler.OnScanTimer();
  const double scanMs = std::chrono::duration<double, std::milli>(Stopwatch::now() - begin).count() / kScans;

  HKEY bare = nullptr;
  RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Dorvane\\Zorvik", 0, KEY_READ | KEY_WOW64_32KEY, &bare);
  UniqueHKey bareKey(bare);
  begin = Stopwatch::now();
  for (int i = 0; i < kScans; ++i) {
    for (int slot = 1; slot <= kTasks; ++slot) {
      for (const wchar_t letter : {L'A', L'D'}) {
        wchar_t buffer[512];
        DWORD size = sizeof buffer;
        const std::wstring name = letter + std::to_wstring(slot);
        RegGetValueW(bare, nullptr, name.c_str(), RRF_RT_REG_SZ, nullptr, buffer, &size);
      }
    }
  }
  const double bareMs = std::chrono::duration<double, std::milli>(Stopwatch::now() - begin).count() / kScans;
  std::printf("one scan over %d tasks, ms: Zorvik %.2f, bare reads of their %d values %.2f, ratio %.2f\n", kTasks,
              scanMs, kTasks * 2, bareMs, scanMs / bareMs);
  return 0;
}
