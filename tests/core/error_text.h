// The message of the Error an action throws, for tests that check the exact
// wording the user sees.
#pragma once

#include <functional>
#include <string>

#include "error.h"

namespace zorvik {

inline std::string ErrorText(const std::function<void()>& action) {
  try {
    action();
  } catch (const Error& error) {
    return error.what();
  }
  return "no error";
}

}  // namespace zorvik
