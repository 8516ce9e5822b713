// Actions that keep the lines they were asked for, for tests to compare.
#pragma once

#include <string>
#include <vector>

#include "action_recorder.h"

namespace zorvik {

using Lines = std::vector<std::string>;

class RecordedActions : public ActionRecorder {
 public:
  Lines lines;

 protected:
  void Record(const std::string& line) override { lines.push_back(line); }
};

}  // namespace zorvik
