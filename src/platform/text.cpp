#include "text.h"

#include <windows.h>

namespace zorvik {

namespace {

constexpr UINT kGbkCodePage = 936;

}  // namespace

// Every scan converts each value name and value it reads, so each of these
// converts in one call into room enough for any text, rather than asking
// the size first: no UTF-8 byte gives more than one UTF-16 unit, and no
// UTF-16 unit more than three UTF-8 bytes.
std::wstring Widen(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  std::wstring result(utf8.size(), L'\0');
  result.resize(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, result.data(), size)));
  return result;
}

std::string Narrow(std::wstring_view utf16) {
  if (utf16.empty()) return {};
  const int size = static_cast<int>(utf16.size());
  // Short texts, as every stored value is, go through the stack so that
  // the string is made at its length, without room to spare.
  constexpr int kOnStack = 256;
  if (size <= kOnStack) {
    char buffer[kOnStack * 3];
    const int length = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, buffer, sizeof buffer, nullptr, nullptr);
    return std::string(buffer, static_cast<std::size_t>(length));
  }
  std::string result(utf16.size() * 3, '\0');
  result.resize(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, result.data(),
                                                             size * 3, nullptr, nullptr)));
  return result;
}

std::optional<std::string> EncodeGbk(std::string_view utf8) {
  const std::wstring wide = Widen(utf8);
  if (wide.empty()) return std::string();
  const int size = static_cast<int>(wide.size());
  BOOL usedDefault = FALSE;
  const int length =
      WideCharToMultiByte(kGbkCodePage, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr, 0, nullptr, &usedDefault);
  if (length == 0 || usedDefault) return std::nullopt;
  std::string result(length, '\0');
  WideCharToMultiByte(kGbkCodePage, WC_NO_BEST_FIT_CHARS, wide.data(), size, result.data(), length, nullptr,
                      &usedDefault);
  if (usedDefault) return std::nullopt;
  return result;
}

std::optional<std::string> DecodeGbk(std::string_view gbk) {
  if (gbk.empty()) return std::string();
  const int size = static_cast<int>(gbk.size());
  const int length = MultiByteToWideChar(kGbkCodePage, MB_ERR_INVALID_CHARS, gbk.data(), size, nullptr, 0);
  if (length == 0) return std::nullopt;
  std::wstring wide(length, L'\0');
  MultiByteToWideChar(kGbkCodePage, MB_ERR_INVALID_CHARS, gbk.data(), size, wide.data(), length);
  return Narrow(wide);
}

}  // namespace zorvik
