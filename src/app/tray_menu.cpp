/*
 * Builds the tray icon's popup menu from one ordered table of id and caption pairs, where an id of
 * zero becomes a separator, and maps a clicked command id back to the tray item that the actions
 * run. The captions mix fixed text with the hotkey captions passed in for this start.
 * TrayItemForCommand searches only its own table, so a menu id missing from it (settings, history,
 * the web pages, about, help, exit) gives no item and is left to the caller.
 */
#include "tray_menu.h"

#include <string>

#include "actions.h"
#include "resource.h"
#include "text.h"

namespace zorvik {
namespace {

struct CommandItem {
  UINT id;
  TrayItem item;
};

// Twelve pairs, one for each action entry of the menu. The lookup scans them in order, so their
// order does not matter, and a repeated id would return its first match.
constexpr CommandItem kActionItems[] = {
    {IDM_LOCK, TrayItem::Lock},           {IDM_LOGOFF, TrayItem::LogOff},
    {IDM_STANDBY, TrayItem::Standby},        {IDM_HIBERNATE, TrayItem::Hibernate},
    {IDM_RESTART, TrayItem::Restart},        {IDM_SHUTDOWN, TrayItem::ShutDown},
    {IDM_OPEN_CD, TrayItem::OpenCdDoor},      {IDM_CLOSE_CD, TrayItem::CloseCdDoor},
    {IDM_MONITOR_OFF, TrayItem::MonitorOff},  {IDM_CLEAN_JUNK, TrayItem::CleanJunk},
    {IDM_FAST_RESTART, TrayItem::FastRestart}, {IDM_FAST_SHUTDOWN, TrayItem::FastShutdown},
};

}  // namespace

UniqueHMenu CreateTrayMenu(const HotkeyCaptions& captions) {
  struct Entry {
    UINT id;  // 0: separator
    std::string caption;
  };
  const Entry entries[] = {
      {IDM_MONITORING, "启用监控(&E)"},
      {0, ""},
      {IDM_SETTINGS, "设置(&S)"},
      {IDM_HISTORY, "运行记录(&J)"},
      {0, ""},
      {IDM_LOCK, captions.lock},
      {IDM_LOGOFF, captions.logOff},
      {IDM_STANDBY, captions.standby},
      {IDM_HIBERNATE, "休眠(&S)"},
      {IDM_RESTART, "重启(&R)"},
      {IDM_SHUTDOWN, "关机(&U)"},
      {IDM_OPEN_CD, "打开光驱(&O)"},
      {IDM_CLOSE_CD, "关闭光驱(&C)"},
      {IDM_MONITOR_OFF, "关闭显示器(&M)"},
      {IDM_CLEAN_JUNK, "清理系统垃圾(&Z)"},
      {IDM_FAST_RESTART, captions.fastRestart},
      {IDM_FAST_SHUTDOWN, captions.fastShutdown},
      {0, ""},
      {IDM_UPDATE_PAGE, "软件更新(&P)"},
      {IDM_HOME_PAGE, "官方网站(&N)"},
      {IDM_ABOUT, "关于(&A)"},
      {IDM_HELP, "帮助(&H)"},
      {IDM_EXIT, "退出(&X)"},
  };
  UniqueHMenu menu(CreatePopupMenu());
  for (const Entry& entry : entries) {
    if (entry.id == 0)
      AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
    else
      AppendMenuW(menu.get(), MF_STRING, entry.id, Widen(entry.caption).c_str());
  }
  // Only the check mark is set here; nothing in this file reads or changes it afterwards.
  CheckMenuItem(menu.get(), IDM_MONITORING, MF_BYCOMMAND | MF_CHECKED);
  return menu;
}

std::optional<TrayItem> TrayItemForCommand(UINT id) {
  for (const CommandItem& entry : kActionItems)
    if (entry.id == id) return entry.item;
  return std::nullopt;
}

}  // namespace zorvik
