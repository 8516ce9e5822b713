/*
 * Builds the store's three failure errors and the in-memory store. MemoryStore keeps each named
 * value in a map as either a text or a 32-bit integer. Each write, and each deletion of a value
 * that exists, first goes through CheckWrite, which can refuse the one value named by failWritesTo
 * or count writesLeft down to zero. Reads treat a missing value differently: a text reads as
 * empty, while an integer fails.
 */
#include "key_value_store.h"

#include "error.h"

namespace zorvik {

namespace {

// Puts the name in single quotes after `before`, uncut: ("Failed to get data for ", "Tasks") gives
// "Failed to get data for 'Tasks'".
std::string Quoted(std::string_view before, std::string_view name) {
  std::string text(before);
  text += '\'';
  text += name;
  text += '\'';
  return text;
}

}  // namespace

Error ValueMissingError(std::string_view name) {
  return Error(Quoted("Failed to get data for ", name), ErrorKind::ValueMissing);
}

Error WrongTypeError(std::string_view name) {
  return Error(Quoted("Invalid data type for ", name), ErrorKind::WrongType);
}

Error WriteRefusedError(std::string_view name) {
  return Error(Quoted("Failed to set data for ", name), ErrorKind::WriteRefused);
}

bool MemoryStore::HasValue(std::string_view name) { return values.find(name) != values.end(); }

std::string MemoryStore::ReadText(std::string_view name) {
  auto it = values.find(name);
  if (it == values.end()) return {};
  if (const auto* text = std::get_if<std::string>(&it->second)) return *text;
  throw WrongTypeError(name);
}

std::int32_t MemoryStore::ReadInteger(std::string_view name) {
  auto it = values.find(name);
  if (it == values.end()) throw ValueMissingError(name);
  if (const auto* number = std::get_if<std::int32_t>(&it->second)) return *number;
  throw WrongTypeError(name);
}

void MemoryStore::CheckWrite(std::string_view name) {
  // The named value is checked before the count, so refusing it uses up none of writesLeft.
  if (failWritesTo && *failWritesTo == name) throw WriteRefusedError(name);
  if (!writesLeft) return;
  // With writesLeft at 2, two writes pass and every later one throws, while the count stays at 0.
  if (*writesLeft <= 0) throw WriteRefusedError(name);
  --*writesLeft;
}

void MemoryStore::WriteText(std::string_view name, std::string_view value) {
  CheckWrite(name);
  // Like the registry, a write replaces a value of the other type.
  values.insert_or_assign(std::string(name), Value(std::string(value)));
}

void MemoryStore::WriteInteger(std::string_view name, std::int32_t value) {
  CheckWrite(name);
  values.insert_or_assign(std::string(name), Value(value));
}

void MemoryStore::DeleteValue(std::string_view name) {
  auto it = values.find(name);
  // A missing value returns before CheckWrite, so deleting it neither fails nor uses up a write.
  if (it == values.end()) return;
  CheckWrite(name);
  values.erase(it);
}

}  // namespace zorvik
