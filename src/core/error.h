// Errors raised by conversions and by the store. The message is the text the
// user sees in the error box, so it carries the runtime's wording exactly.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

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

// A text as a message quotes it: at most 60 characters, and "…" where it
// was cut, so that a box never grows wider than the screen.
inline std::string TextForMessage(std::string_view text) {
  constexpr int kLongest = 60;
  int characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A UTF-8 character starts at every byte that is not a continuation byte.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && characters++ == kLongest)
      return std::string(text.substr(0, i)) + "…";
  }
  return std::string(text);
}

// Builds "<before>'<value>'<after>", the shape of every conversion message.
inline Error QuotedError(const std::string& before, std::string_view value, const std::string& after) {
  return Error(before + "'" + TextForMessage(value) + "'" + after, ErrorKind::NotConvertible);
}

}  // namespace zorvik
