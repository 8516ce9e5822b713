// The countdown's warning sound.
#pragma once

#include "scheduler_ports.h"

namespace zorvik {

class SystemSound final : public WarningSound {
 public:
  void PlayLooping(std::string_view path) override;
  void PlayOnce(std::string_view path) override;
  void Stop() override;
};

}  // namespace zorvik
