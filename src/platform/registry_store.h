// The task store and the autostart entry in the registry.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>

#include "handles.h"
#include "key_value_store.h"

namespace zorvik {

// Where the program has always kept its data. A 64-bit build opens them in
// the 32-bit view so that data written by earlier 32-bit builds is found.
inline constexpr std::wstring_view kStoreKeyPath = L"Software\\Dorvane\\Zorvik";
// What the program did with its tasks, beside them.
inline constexpr std::wstring_view kHistoryKeyPath = L"Software\\Dorvane\\Zorvik\\History";
inline constexpr std::wstring_view kRunKeyPath = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
// Where Group Policy puts the administrator's values, in HKLM and in HKCU.
inline constexpr std::wstring_view kPolicyKeyPath = L"Software\\Policies\\Dorvane\\Zorvik";

// Texts up to this many characters, the null included, are read in one call.
inline constexpr std::size_t kTextReadChars = 256;

class RegistryStore final : public KeyValueStore {
 public:
  // Opens the key in the 32-bit view, creating it if it is missing.
  // Throws Error when the key cannot be opened. A key deleted while it is
  // open is opened again by the next read, and made again by the next write.
  static std::unique_ptr<RegistryStore> Open(HKEY root, std::wstring_view path);
  // Opens a key only to read it, in the system's own view, where Group
  // Policy writes (or in the program's own, as Open does, for
  // KEY_WOW64_32KEY); null when there is no such key. It is never created.
  static std::unique_ptr<RegistryStore> OpenToRead(HKEY root, std::wstring_view path,
                                                   REGSAM view = KEY_WOW64_64KEY);

  bool HasValue(std::string_view name) override;
  std::string ReadText(std::string_view name) override;
  std::int32_t ReadInteger(std::string_view name) override;
  void WriteText(std::string_view name, std::string_view value) override;
  void WriteInteger(std::string_view name, std::int32_t value) override;
  void DeleteValue(std::string_view name) override;

 private:
  RegistryStore(HKEY root, std::wstring_view path, REGSAM access) : root_(root), path_(path), access_(access) {}
  bool Reopen(bool create);
  template <class Call>
  LSTATUS OnKey(bool create, Call call);

  HKEY root_;
  std::wstring path_;
  REGSAM access_;
  UniqueHKey key_;
};

// The task store key under HKEY_LOCAL_MACHINE.
std::unique_ptr<RegistryStore> OpenStore();
// The run history's key under HKEY_LOCAL_MACHINE.
std::unique_ptr<RegistryStore> OpenHistoryKey();
// The same, only to read it; none while there is no history yet.
std::unique_ptr<RegistryStore> OpenHistoryKeyToRead();
// The machine's Run key, where the autostart value lives.
std::unique_ptr<RegistryStore> OpenRunKey();
// The policy key under `root` (HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER), or
// null when no policy is set there.
std::unique_ptr<RegistryStore> OpenPolicyKey(HKEY root);

}  // namespace zorvik
