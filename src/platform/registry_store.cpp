#include "registry_store.h"

#include <algorithm>
#include <string>

#include "error.h"
#include "text.h"

namespace zorvik {

namespace {

constexpr REGSAM kAccess = KEY_READ | KEY_WRITE | KEY_WOW64_32KEY;

}  // namespace

std::unique_ptr<RegistryStore> RegistryStore::Open(HKEY root, std::wstring_view path) {
  std::unique_ptr<RegistryStore> store(new RegistryStore(root, path, kAccess));
  if (!store->Reopen(true)) throw Error("Failed to create key " + Narrow(path));
  return store;
}

std::unique_ptr<RegistryStore> RegistryStore::OpenToRead(HKEY root, std::wstring_view path, REGSAM view) {
  std::unique_ptr<RegistryStore> store(new RegistryStore(root, path, KEY_READ | view));
  if (!store->Reopen(false)) return nullptr;
  return store;
}

bool RegistryStore::Reopen(bool create) {
  HKEY key = nullptr;
  // A key opened only to read is never made, not even by a write that fails.
  create = create && (access_ & KEY_SET_VALUE) != 0;
  const LSTATUS status =
      create ? RegCreateKeyExW(root_, path_.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access_, nullptr, &key, nullptr)
             : RegOpenKeyExW(root_, path_.c_str(), 0, access_, &key);
  if (status != ERROR_SUCCESS) return false;
  key_.reset(key);
  return true;
}

// The key can be deleted under the open handle (by reg.exe, an uninstaller,
// a policy tool); the handle then fails every call until it is opened again.
// A read finds a key that is gone as one without values; a write makes it
// anew, as the first start did.
template <class Call>
LSTATUS RegistryStore::OnKey(bool create, Call call) {
  const LSTATUS status = call(key_.get());
  if (status != ERROR_KEY_DELETED) return status;
  if (!Reopen(create)) return create ? status : ERROR_FILE_NOT_FOUND;
  return call(key_.get());
}

bool RegistryStore::HasValue(std::string_view name) {
  const std::wstring wname = Widen(name);
  return OnKey(false, [&](HKEY key) {
           return RegQueryValueExW(key, wname.c_str(), nullptr, nullptr, nullptr, nullptr);
         }) == ERROR_SUCCESS;
}

std::string RegistryStore::ReadText(std::string_view name) {
  const std::wstring wname = Widen(name);
  // Other tools and policy editors write texts as REG_EXPAND_SZ as well. The
  // text is given back as stored, variables unexpanded: every text of this
  // program is taken literally, and what it writes back stays the same text.
  constexpr DWORD kTexts = RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND;
  // Every scan reads two values of every task. Asking a value's size costs as
  // much as reading it, so the read goes straight into a buffer that holds
  // the texts people write, and only a longer one is read again.
  wchar_t onStack[kTextReadChars];
  std::wstring onHeap;
  wchar_t* buffer = onStack;
  DWORD capacity = sizeof onStack;
  for (;;) {
    DWORD bytes = capacity;
    const LSTATUS status = OnKey(false, [&](HKEY key) {
      bytes = capacity;
      return RegGetValueW(key, nullptr, wname.c_str(), kTexts, nullptr, buffer, &bytes);
    });
    if (status == ERROR_MORE_DATA) {
      // Longer than the buffer, or grown since the last read. The size given
      // back is what it needs now; growing the buffer in any case ends the
      // loop even if it was not.
      capacity = std::max<DWORD>(bytes + sizeof(wchar_t), capacity * 2);
      onHeap.assign(capacity / sizeof(wchar_t) + 1, L'\0');
      buffer = onHeap.data();
      continue;
    }
    if (status == ERROR_FILE_NOT_FOUND) return {};
    if (status == ERROR_UNSUPPORTED_TYPE) throw WrongTypeError(name);
    if (status != ERROR_SUCCESS) throw ValueMissingError(name);
    std::wstring_view value(buffer, bytes / sizeof(wchar_t));
    while (!value.empty() && value.back() == L'\0') value.remove_suffix(1);
    return Narrow(value);
  }
}

std::int32_t RegistryStore::ReadInteger(std::string_view name) {
  const std::wstring wname = Widen(name);
  DWORD value = 0;
  const LSTATUS status = OnKey(false, [&](HKEY key) {
    DWORD bytes = sizeof value;
    return RegGetValueW(key, nullptr, wname.c_str(), RRF_RT_REG_DWORD, nullptr, &value, &bytes);
  });
  if (status == ERROR_UNSUPPORTED_TYPE) throw WrongTypeError(name);
  if (status != ERROR_SUCCESS) throw ValueMissingError(name);
  return static_cast<std::int32_t>(value);
}

void RegistryStore::WriteText(std::string_view name, std::string_view value) {
  const std::wstring wname = Widen(name);
  const std::wstring wvalue = Widen(value);
  const DWORD bytes = static_cast<DWORD>((wvalue.size() + 1) * sizeof(wchar_t));  // with the null
  if (OnKey(true, [&](HKEY key) {
        return RegSetValueExW(key, wname.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(wvalue.c_str()), bytes);
      }) != ERROR_SUCCESS)
    throw WriteRefusedError(name);
}

void RegistryStore::WriteInteger(std::string_view name, std::int32_t value) {
  const std::wstring wname = Widen(name);
  const DWORD dword = static_cast<DWORD>(value);
  if (OnKey(true, [&](HKEY key) {
        return RegSetValueExW(key, wname.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dword), sizeof dword);
      }) != ERROR_SUCCESS)
    throw WriteRefusedError(name);
}

void RegistryStore::DeleteValue(std::string_view name) {
  const std::wstring wname = Widen(name);
  const LSTATUS status = OnKey(false, [&](HKEY key) { return RegDeleteValueW(key, wname.c_str()); });
  // A value still there after a refused deletion must not pass for deleted:
  // a rollback relies on it.
  if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) throw WriteRefusedError(name);
}

std::unique_ptr<RegistryStore> OpenStore() { return RegistryStore::Open(HKEY_LOCAL_MACHINE, kStoreKeyPath); }

std::unique_ptr<RegistryStore> OpenHistoryKey() { return RegistryStore::Open(HKEY_LOCAL_MACHINE, kHistoryKeyPath); }

std::unique_ptr<RegistryStore> OpenHistoryKeyToRead() {
  return RegistryStore::OpenToRead(HKEY_LOCAL_MACHINE, kHistoryKeyPath, KEY_WOW64_32KEY);
}

std::unique_ptr<RegistryStore> OpenRunKey() { return RegistryStore::Open(HKEY_LOCAL_MACHINE, kRunKeyPath); }

std::unique_ptr<RegistryStore> OpenPolicyKey(HKEY root) { return RegistryStore::OpenToRead(root, kPolicyKeyPath); }

}  // namespace zorvik
