// Everything a scheduler scan talks to, doing nothing, so that a benchmark
// times the store reads and the matching alone.
#pragma once

#include <string>
#include <string_view>

#include "action_recorder.h"
#include "scheduler_ports.h"

namespace zorvik {

class QuietShell final : public ActionRecorder, public Timers, public SchedulerView, public WarningSound {
 public:
  void Switch(TimerId, bool) override {}
  void SetCountdownTexts(const CountdownTexts&) override {}
  void SetRemaining(std::string_view) override {}
  void SetProgress(int, int) override {}
  void ShowCountdown() override {}
  void HideCountdown() override {}
  void AllowCancel(bool) override {}
  void AllowPostpone(bool) override {}
  void ShowMonitoring(bool) override {}
  void SetTrayTip(std::string_view) override {}
  void OfferToResumeMonitoring(std::string_view) override {}
  void Announce(std::string_view) override {}
  void ReportError(std::string_view) override {}
  void PlayLooping(std::string_view) override {}
  void PlayOnce(std::string_view) override {}
  void Stop() override {}

  int recorded = 0;

 protected:
  void Record(const std::string&) override { ++recorded; }
};

}  // namespace zorvik
