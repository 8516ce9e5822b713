#include "registry_store.h"

#include <string>

#include "error.h"
#include "text.h"

namespace zorvik {

std::unique_ptr<RegistryStore> RegistryStore::Open(HKEY root, std::wstring_view path) {
  HKEY key = nullptr;
  const std::wstring subkey(path);
  const LSTATUS status = RegCreateKeyExW(root, subkey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                         KEY_READ | KEY_WRITE | KEY_WOW64_32KEY, nullptr, &key, nullptr);
  if (status != ERROR_SUCCESS) throw Error("Failed to create key " + Narrow(path));
  return std::unique_ptr<RegistryStore>(new RegistryStore(key));
}

bool RegistryStore::HasValue(std::string_view name) {
  return RegQueryValueExW(key_.get(), Widen(name).c_str(), nullptr, nullptr, nullptr, nullptr) ==
         ERROR_SUCCESS;
}

std::string RegistryStore::ReadText(std::string_view name) {
  const std::wstring wname = Widen(name);
  for (;;) {
    DWORD bytes = 0;
    LSTATUS status = RegGetValueW(key_.get(), nullptr, wname.c_str(), RRF_RT_REG_SZ, nullptr, nullptr, &bytes);
    if (status == ERROR_FILE_NOT_FOUND) return {};
    if (status == ERROR_UNSUPPORTED_TYPE) throw WrongTypeError(name);
    if (status != ERROR_SUCCESS) throw ValueMissingError(name);
    std::wstring value(bytes / sizeof(wchar_t), L'\0');
    status = RegGetValueW(key_.get(), nullptr, wname.c_str(), RRF_RT_REG_SZ, nullptr, value.data(), &bytes);
    if (status == ERROR_MORE_DATA) continue;  // grew between the two calls
    if (status != ERROR_SUCCESS) throw ValueMissingError(name);
    value.resize(bytes / sizeof(wchar_t));
    while (!value.empty() && value.back() == L'\0') value.pop_back();
    return Narrow(value);
  }
}

std::int32_t RegistryStore::ReadInteger(std::string_view name) {
  DWORD value = 0;
  DWORD bytes = sizeof value;
  const LSTATUS status =
      RegGetValueW(key_.get(), nullptr, Widen(name).c_str(), RRF_RT_REG_DWORD, nullptr, &value, &bytes);
  if (status == ERROR_UNSUPPORTED_TYPE) throw WrongTypeError(name);
  if (status != ERROR_SUCCESS) throw ValueMissingError(name);
  return static_cast<std::int32_t>(value);
}

void RegistryStore::WriteText(std::string_view name, std::string_view value) {
  const std::wstring wvalue = Widen(value);
  const DWORD bytes = static_cast<DWORD>((wvalue.size() + 1) * sizeof(wchar_t));  // with the null
  if (RegSetValueExW(key_.get(), Widen(name).c_str(), 0, REG_SZ,
                     reinterpret_cast<const BYTE*>(wvalue.c_str()), bytes) != ERROR_SUCCESS)
    throw WriteRefusedError(name);
}

void RegistryStore::WriteInteger(std::string_view name, std::int32_t value) {
  const DWORD dword = static_cast<DWORD>(value);
  if (RegSetValueExW(key_.get(), Widen(name).c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dword),
                     sizeof dword) != ERROR_SUCCESS)
    throw WriteRefusedError(name);
}

void RegistryStore::DeleteValue(std::string_view name) { RegDeleteValueW(key_.get(), Widen(name).c_str()); }

std::unique_ptr<RegistryStore> OpenStore() { return RegistryStore::Open(HKEY_LOCAL_MACHINE, kStoreKeyPath); }

std::unique_ptr<RegistryStore> OpenRunKey() { return RegistryStore::Open(HKEY_LOCAL_MACHINE, kRunKeyPath); }

}  // namespace zorvik
