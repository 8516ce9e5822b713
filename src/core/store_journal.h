// Taking back a run of store writes when one of them fails, so that an
// operation that writes many values either lands whole or not at all.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "key_value_store.h"

namespace zorvik {

// Passes everything through to `inner`, remembering what each value held
// before this wrapper first changed it. A value whose old content cannot be
// read is not changed at all: the write fails instead, so that it can
// always be put back.
class JournaledStore : public KeyValueStore {
 public:
  explicit JournaledStore(KeyValueStore& inner) : inner_(inner) {}

  bool HasValue(std::string_view name) override { return inner_.HasValue(name); }
  std::string ReadText(std::string_view name) override { return inner_.ReadText(name); }
  std::int32_t ReadInteger(std::string_view name) override { return inner_.ReadInteger(name); }
  void WriteText(std::string_view name, std::string_view value) override;
  void WriteInteger(std::string_view name, std::int32_t value) override;
  void DeleteValue(std::string_view name) override;

  // Puts every changed value back, newest change first, and forgets them.
  // Returns false when some value could not be put back; the others are
  // restored all the same.
  bool Rollback();

 private:
  using Previous = std::optional<std::variant<std::string, std::int32_t>>;  // none: missing
  // What `name` holds now if it is not journaled yet, or none if it is.
  std::optional<Previous> Before(std::string_view name);
  void Journal(std::string_view name, std::optional<Previous> before);

  KeyValueStore& inner_;
  std::vector<std::pair<std::string, Previous>> changes_;
  std::set<std::string, std::less<>> remembered_;
};

}  // namespace zorvik
