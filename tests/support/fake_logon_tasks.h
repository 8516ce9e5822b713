// The Task Scheduler's folder in memory, for the core tests and the dialog
// tests alike; a refusal leaves it as it was.
#pragma once

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "autostart.h"

namespace zorvik::testing {

class FakeLogonTasks final : public LogonTasks {
 public:
  std::optional<std::string> definition;
  bool refuse = false;

  // The <Command> of the definition, as the Task Scheduler gives it back.
  std::optional<std::string> Command() override {
    if (!definition) return std::nullopt;
    const std::size_t start = definition->find("<Command>"), end = definition->find("</Command>");
    if (start == std::string::npos || end == std::string::npos) return std::string();
    std::string command = definition->substr(start + 9, end - start - 9);
    for (const auto& [entity, c] : {std::pair{"&quot;", '"'}, {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}}) {
      for (std::size_t at; (at = command.find(entity)) != std::string::npos;) command.replace(at, std::strlen(entity), 1, c);
    }
    return command;
  }
  bool Register(std::string_view xml) override {
    if (refuse) return false;
    definition = std::string(xml);
    return true;
  }
  bool Remove() override {
    if (refuse && definition) return false;
    definition.reset();
    return true;
  }
};

}  // namespace zorvik::testing
