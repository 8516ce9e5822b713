// Errors raised by conversions and by the store. The message is the text the
// user sees in the error box, so it carries the runtime's wording exactly.
#pragma once

#include <stdexcept>
#include <string>

namespace zorvik {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Builds "<before>'<value>'<after>", the shape of every runtime message.
inline Error QuotedError(const std::string& before, const std::string& value,
                         const std::string& after) {
  return Error(before + "'" + value + "'" + after);
}

}  // namespace zorvik
