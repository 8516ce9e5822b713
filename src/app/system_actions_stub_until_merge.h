// TEMPORARY: stands in for SystemActions until the actions work is merged;
// delete then and include system_actions.h instead.
#pragma once

#include <windows.h>

#include "action_recorder.h"

namespace zorvik {

class SystemActions final : public ActionRecorder {
 public:
  SystemActions(HINSTANCE, HWND) {}

 protected:
  void Record(const std::string&) override {}
};

}  // namespace zorvik

namespace zorvik {
inline void EnableShutdownPrivilege() {}
}  // namespace zorvik
