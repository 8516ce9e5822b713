// Named text and 32-bit integer values under one key: what the task store
// needs of the registry.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "error.h"

namespace zorvik {

class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;
  virtual bool HasValue(std::string_view name) = 0;
  // A missing text reads as empty; a value of another type fails with
  // "Invalid data type for '%s'".
  virtual std::string ReadText(std::string_view name) = 0;
  // A missing value fails with "Failed to get data for '%s'", a value of
  // another type with "Invalid data type for '%s'".
  virtual std::int32_t ReadInteger(std::string_view name) = 0;
  // A refused write fails with "Failed to set data for '%s'".
  virtual void WriteText(std::string_view name, std::string_view value) = 0;
  virtual void WriteInteger(std::string_view name, std::int32_t value) = 0;
  // Deleting a missing value is not an error; a refused deletion fails as a
  // refused write does.
  virtual void DeleteValue(std::string_view name) = 0;
};

// The store's own failures, shared by every implementation.
Error ValueMissingError(std::string_view name);
Error WrongTypeError(std::string_view name);
Error WriteRefusedError(std::string_view name);

// An in-memory key, for tests and benchmarks. `failWritesTo` makes the
// writes and the deletion of one value fail, as a refused registry write
// would; `writesLeft` lets that many writes and deletions through and refuses
// every one after them, as a program stopped half-way would have left it.
class MemoryStore : public KeyValueStore {
 public:
  using Value = std::variant<std::string, std::int32_t>;

  bool HasValue(std::string_view name) override;
  std::string ReadText(std::string_view name) override;
  std::int32_t ReadInteger(std::string_view name) override;
  void WriteText(std::string_view name, std::string_view value) override;
  void WriteInteger(std::string_view name, std::int32_t value) override;
  void DeleteValue(std::string_view name) override;

  std::map<std::string, Value, std::less<>> values;
  std::optional<std::string> failWritesTo;
  std::optional<int> writesLeft;

 private:
  void CheckWrite(std::string_view name);
};

}  // namespace zorvik
