// Errors raised by conversions and by the store. The message is the text the
// user sees in the error box, so it carries the runtime's wording exactly.
#pragma once

#include <stdexcept>
#include <string>

namespace zorvik {

// What went wrong, for the code that must tell failures apart; the message
// is only ever shown, never compared.
enum class ErrorKind {
  General,
  NotConvertible,  // a text that is not the number or date it should be
  ValueMissing,    // the store has no such value
  WrongType,       // the store holds the value with another type
  WriteRefused,    // the store refused a write
};

class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message, ErrorKind kind = ErrorKind::General)
      : std::runtime_error(message), kind_(kind) {}
  ErrorKind kind() const { return kind_; }

 private:
  ErrorKind kind_;
};

// Builds "<before>'<value>'<after>", the shape of every conversion message.
inline Error QuotedError(const std::string& before, const std::string& value,
                         const std::string& after) {
  return Error(before + "'" + value + "'" + after, ErrorKind::NotConvertible);
}

}  // namespace zorvik
