// Code page 936 and the whole-file reads and writes of the import and export.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "error.h"
#include "files.h"
#include "settings_file.h"
#include "text.h"

namespace zorvik {
namespace {

// Texts whose UTF-8 and UTF-16 lengths differ each way, unpaired
// surrogates and bytes that are no UTF-8 included, converted there and back.
TEST(Utf8Test, ConvertsTextsOfEveryWidth) {
  // The cases cover ASCII, CJK text (three UTF-8 bytes per character, one UTF-16 unit), an emoji
  // as a surrogate pair (four bytes, two units), two- and three-byte characters, and a
  // 3001-character text.
  const struct {
    std::string utf8;
    std::wstring utf16;
  } cases[] = {
      {"", L""},
      {"A1", L"A1"},
      {"每周7日22时5分", L"每周7日22时5分"},
      {"😀x😀", L"\xD83D\xDE00x\xD83D\xDE00"},
      {"é€", L"\x00E9\x20AC"},
      {std::string(3000, 'a') + "时", std::wstring(3000, L'a') + L"时"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Widen(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(Narrow(c.utf16), c.utf8) << c.utf8;
  }
  // A byte that cannot start UTF-8 becomes U+FFFD, and an unpaired surrogate becomes EF BF BD, the
  // UTF-8 form of U+FFFD.
  EXPECT_EQ(Widen("a\xFF" "b"), L"a\xFFFD" "b");
  EXPECT_EQ(Narrow(std::wstring(L"a\xD800" "b")), "a\xEF\xBF\xBD" "b");
}

TEST(GbkTest, EncodesAndDecodesAndRefusesWhatItCannotCarry) {
  // Both directions return an optional, which is empty when the text or bytes cannot be carried.
  EXPECT_EQ(EncodeGbk("任务A1="), std::optional<std::string>("\xC8\xCE\xCE\xF1" "A1="));
  EXPECT_EQ(DecodeGbk("\xC8\xCE\xCE\xF1" "A1="), std::optional<std::string>("任务A1="));
  // Bytes that are no GBK text are refused, not turned into "?" or dropped.
  for (const char* bytes : {"A1=\xC8", "\xC8\x7F", "\xFF"}) EXPECT_EQ(DecodeGbk(bytes), std::nullopt) << bytes;
  EXPECT_EQ(EncodeGbk("emoji 😀"), std::nullopt);
  EXPECT_EQ(EncodeGbk("€"), std::optional<std::string>("\x80"));  // 936 has it
}

// The export stays in code page 936 while every text encodes; a text that cannot be encoded, such
// as an emoji, makes the whole file UTF-8 with a byte order mark.
TEST(ExportFileTest, IsGbkUnlessATextNeedsUtf8) {
  EXPECT_EQ(EncodeExportFile("提醒\r\n", EncodeGbk), "\xCC\xE1\xD0\xD1\r\n");
  EXPECT_EQ(EncodeExportFile("C1=😀\r\n", EncodeGbk), "\xEF\xBB\xBF" "C1=😀\r\n");
}

TEST(ImportFileTest, ReadsGbkUtf8AndUtf16WithAndWithoutMark) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"GBK", "C1=\xCC\xE1\xD0\xD1"},
      {"UTF-8", "C1=提醒"},
      {"UTF-8 with mark", "\xEF\xBB\xBF" "C1=提醒"},
      {"UTF-16 with mark", std::string("\xFF\xFE" "C\0" "1\0" "=\0" "\xD0\x63" "\x92\x91", 12)},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeImportFile(c.bytes, DecodeGbk), "C1=提醒") << c.name;
  try {
    // The invalid byte sits on the second line, so the error names that line and reports that
    // nothing was imported.
    DecodeImportFile("tishi=30\r\nC1=\xCC\xE1\xFF\r\n", DecodeGbk);
    ADD_FAILURE() << "bytes that are no GBK were taken";
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(), "这个文件第2行含有无法识别的字符，没有导入任何内容。");
  }
}

TEST(WholeFileTest, WritesReplacesAndReadsBack) {
  const auto folder = std::filesystem::temp_directory_path() / "zorvik-whole-file";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  // A non-ASCII file name exercises the wide-path calls.
  const auto file = folder / "设置.txt";
  std::ofstream(file, std::ios::binary) << "a much longer old content";

  // Shorter content containing a NUL replaces a longer file; reading it back proves that the old
  // tail is gone and that the NUL survives.
  EXPECT_EQ(WriteWholeFile(file.wstring(), std::string("new\0bytes", 9)), WriteOutcome::Written);
  EXPECT_EQ(ReadWholeFile(file.wstring()), std::optional<std::string>(std::string("new\0bytes", 9)));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << "no temporary file is left";
  // The optional second argument caps how many bytes are read.
  EXPECT_EQ(ReadWholeFile(file.wstring(), 3), std::optional<std::string>("new")) << "no more than asked for";
  EXPECT_EQ(ReadWholeFile((folder / "none").wstring()), std::nullopt);
}

}  // namespace
}  // namespace zorvik
