// Code page 936 and the whole-file reads and writes of the import and export.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "files.h"
#include "settings_file.h"
#include "text.h"

namespace zorvik {
namespace {

TEST(GbkTest, EncodesAndDecodesAndRefusesWhatItCannotCarry) {
  EXPECT_EQ(EncodeGbk("任务A1="), std::optional<std::string>("\xC8\xCE\xCE\xF1" "A1="));
  EXPECT_EQ(DecodeGbk("\xC8\xCE\xCE\xF1" "A1="), "任务A1=");
  EXPECT_EQ(EncodeGbk("emoji 😀"), std::nullopt);
  EXPECT_EQ(EncodeGbk("€"), std::optional<std::string>("\x80"));  // 936 has it
}

TEST(ExportFileTest, IsGbkUnlessATextNeedsUtf8) {
  EXPECT_EQ(EncodeExportFile("提醒\r\n", EncodeGbk), "\xCC\xE1\xD0\xD1\r\n");
  EXPECT_EQ(EncodeExportFile("C1=😀\r\n", EncodeGbk), "\xEF\xBB\xBF" "C1=😀\r\n");
}

TEST(ImportFileTest, ReadsGbkAndUtf8WithAndWithoutMark) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"GBK", "C1=\xCC\xE1\xD0\xD1"},
      {"UTF-8", "C1=提醒"},
      {"UTF-8 with mark", "\xEF\xBB\xBF" "C1=提醒"},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeImportFile(c.bytes, DecodeGbk), "C1=提醒") << c.name;
}

TEST(WholeFileTest, WritesReplacesAndReadsBack) {
  const auto folder = std::filesystem::temp_directory_path() / "zorvik-whole-file";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const auto file = folder / "设置.txt";
  std::ofstream(file, std::ios::binary) << "a much longer old content";

  EXPECT_EQ(WriteWholeFile(file.wstring(), std::string("new\0bytes", 9)), WriteOutcome::Written);
  EXPECT_EQ(ReadWholeFile(file.wstring()), std::optional<std::string>(std::string("new\0bytes", 9)));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << "no temporary file is left";
  EXPECT_EQ(ReadWholeFile((folder / "none").wstring()), std::nullopt);
}

}  // namespace
}  // namespace zorvik
