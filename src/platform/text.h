// UTF-8 inside the program, UTF-16 at the Windows boundary, and code page
// 936 (GBK) for the export file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zorvik {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

// None when the text holds a character that code page 936 cannot carry:
// a "?" put in its place would change the task without a word.
std::optional<std::string> EncodeGbk(std::string_view utf8);
// None when the bytes are not GBK text: a "?" or nothing put in place of
// the bytes would change the task without a word just the same.
std::optional<std::string> DecodeGbk(std::string_view gbk);

}  // namespace zorvik
