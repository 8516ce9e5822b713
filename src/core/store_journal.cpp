#include "store_journal.h"

#include <exception>

#include "error.h"

namespace zorvik {

std::optional<JournaledStore::Previous> JournaledStore::Before(std::string_view name) {
  if (remembered_.find(name) != remembered_.end()) return std::nullopt;
  Previous previous;
  if (inner_.HasValue(name)) {
    // The interface has no type query: a text read refuses an integer, and
    // the integer read then settles it. Anything else fails here, before
    // the value is touched.
    try {
      previous = inner_.ReadText(name);
    } catch (const Error&) {
      previous = inner_.ReadInteger(name);
    }
  }
  return previous;
}

// Only a write that went through is journaled: a refused one changed
// nothing, and putting its old content back would only be refused again.
void JournaledStore::Journal(std::string_view name, std::optional<Previous> before) {
  if (!before) return;
  changes_.emplace_back(std::string(name), std::move(*before));
  remembered_.emplace(name);
}

void JournaledStore::WriteText(std::string_view name, std::string_view value) {
  auto before = Before(name);
  inner_.WriteText(name, value);
  Journal(name, std::move(before));
}

void JournaledStore::WriteInteger(std::string_view name, std::int32_t value) {
  auto before = Before(name);
  inner_.WriteInteger(name, value);
  Journal(name, std::move(before));
}

void JournaledStore::DeleteValue(std::string_view name) {
  auto before = Before(name);
  inner_.DeleteValue(name);
  Journal(name, std::move(before));
}

bool JournaledStore::Rollback() {
  bool complete = true;
  for (auto it = changes_.rbegin(); it != changes_.rend(); ++it) {
    const auto& [name, previous] = *it;
    try {
      if (!previous) {
        inner_.DeleteValue(name);
      } else if (const auto* text = std::get_if<std::string>(&*previous)) {
        inner_.WriteText(name, *text);
      } else {
        inner_.WriteInteger(name, std::get<std::int32_t>(*previous));
      }
    } catch (const std::exception&) {
      complete = false;  // keep going: every other value still goes back
    }
  }
  changes_.clear();
  remembered_.clear();
  return complete;
}

}  // namespace zorvik
