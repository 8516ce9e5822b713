/*
 * Reads, registers and deletes one Task Scheduler task in the root folder, named by name_. Each
 * method starts its own COM apartment, connects to the local service through RootFolder, and lets
 * ComPointer release every interface before the apartment ends. Command tells three cases apart:
 * none when the service or task cannot be reached, an empty string when the task exists but gives
 * no readable program path, and that path otherwise.
 */
#include "logon_tasks.h"

#include <windows.h>
#include <taskschd.h>

#include <memory>

#include "handles.h"
#include "late_libraries.h"
#include "text.h"

namespace zorvik {

namespace {

// CLSID_TaskScheduler, IID_ITaskService and IID_IExecAction, which no import library holds.
constexpr CLSID kTaskScheduler{0x0f87369f, 0xa4e5, 0x4cfc, {0xbd, 0x3e, 0x73, 0xe6, 0x15, 0x45, 0x72, 0xdd}};
constexpr IID kTaskService{0x2faba4c7, 0x4da9, 0x4013, {0x96, 0x97, 0x20, 0xcc, 0x3f, 0xd4, 0x0f, 0x85}};
constexpr IID kExecAction{0x4c3d624d, 0xfd6b, 0x49a3, {0xb9, 0xb7, 0x09, 0xcb, 0x3c, 0xd3, 0xf0, 0x47}};

// The root folder of the Task Scheduler on this machine; null when the
// service cannot be reached.
ComPointer<ITaskFolder> RootFolder() {
  ITaskService* service = nullptr;
  if (FAILED(late::CoCreateInstance(kTaskScheduler, kTaskService, reinterpret_cast<void**>(&service)))) return nullptr;
  const ComPointer<ITaskService> owned(service);
  const VARIANT none{};  // VT_EMPTY: this machine, this user
  if (FAILED(service->Connect(none, none, none, none))) return nullptr;
  ITaskFolder* folder = nullptr;
  // The root folder's path is a single backslash; the temporary Bstr lives until GetTask returns.
  if (FAILED(service->GetFolder(Bstr(L"\\").get(), &folder))) return nullptr;
  return ComPointer<ITaskFolder>(folder);
}

}  // namespace

std::optional<std::string> WindowsLogonTasks::Command() {
  const ComApartment com;
  const ComPointer<ITaskFolder> folder = RootFolder();
  if (!folder) return std::nullopt;
  IRegisteredTask* task = nullptr;
  // A failed GetTask, as for an absent task, gives none rather than an empty command.
  if (FAILED(folder->GetTask(Bstr(Widen(name_)).get(), &task))) return std::nullopt;
  const ComPointer<IRegisteredTask> ownedTask(task);
  // A task that is there but starts nothing this program can read.
  ITaskDefinition* definition = nullptr;
  if (FAILED(task->get_Definition(&definition))) return std::string();
  const ComPointer<ITaskDefinition> ownedDefinition(definition);
  IActionCollection* actions = nullptr;
  if (FAILED(definition->get_Actions(&actions))) return std::string();
  const ComPointer<IActionCollection> ownedActions(actions);
  IAction* action = nullptr;
  // Action collections count from 1, so this is the task's first action.
  if (FAILED(actions->get_Item(1, &action))) return std::string();
  const ComPointer<IAction> ownedAction(action);
  IExecAction* exec = nullptr;
  // Only an executable action has a path; any other kind answers an empty string.
  if (FAILED(action->QueryInterface(kExecAction, reinterpret_cast<void**>(&exec)))) return std::string();
  const ComPointer<IExecAction> ownedExec(exec);
  Bstr path;
  if (FAILED(exec->get_Path(path.receive())) || !path.get()) return std::string();
  return Narrow(path.get());
}

bool WindowsLogonTasks::Register(std::string_view definition) {
  const ComApartment com;
  const ComPointer<ITaskFolder> folder = RootFolder();
  if (!folder) return false;
  const VARIANT none{};
  IRegisteredTask* task = nullptr;
  // The group and the rights come from the definition.
  const HRESULT result = folder->RegisterTask(Bstr(Widen(name_)).get(), Bstr(Widen(definition)).get(), TASK_CREATE_OR_UPDATE,
                                              none, none, TASK_LOGON_GROUP, none, &task);
  // The registered task is not needed, so its reference is dropped at once; the pointer stays null
  // when the call sets nothing.
  if (task) task->Release();
  return SUCCEEDED(result);
}

bool WindowsLogonTasks::Remove() {
  const ComApartment com;
  const ComPointer<ITaskFolder> folder = RootFolder();
  if (!folder) return false;
  const HRESULT result = folder->DeleteTask(Bstr(Widen(name_)).get(), 0);
  // A task or path that is absent counts as removed, so Remove also succeeds when nothing was
  // registered.
  return SUCCEEDED(result) || result == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) ||
         result == HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
}

}  // namespace zorvik
