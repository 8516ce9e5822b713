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

constexpr CommandItem kActionItems[] = {
    {IDM_K1_LOCK, TrayItem::K1},           {IDM_N6_LOGOFF, TrayItem::n6},
    {IDM_N7_STANDBY, TrayItem::n7},        {IDM_N8_HIBERNATE, TrayItem::n8},
    {IDM_N9_RESTART, TrayItem::n9},        {IDM_N10_SHUTDOWN, TrayItem::n10},
    {IDM_N11_OPEN_CD, TrayItem::n11},      {IDM_N12_CLOSE_CD, TrayItem::n12},
    {IDM_N13_MONITOR_OFF, TrayItem::n13},  {IDM_L1_CLEAN, TrayItem::L1},
    {IDM_N18_FAST_RESTART, TrayItem::n18}, {IDM_N19_FAST_SHUTDOWN, TrayItem::n19},
};

}  // namespace

UniqueHMenu CreateTrayMenu(const HotkeyCaptions& captions) {
  struct Entry {
    UINT id;  // 0: separator
    std::string caption;
  };
  const Entry entries[] = {
      {IDM_N1_MONITORING, "启用监控(&E)"},
      {0, ""},
      {IDM_N4_SETTINGS, "设置(&S)"},
      {0, ""},
      {IDM_K1_LOCK, captions.K1},
      {IDM_N6_LOGOFF, captions.n6},
      {IDM_N7_STANDBY, captions.n7},
      {IDM_N8_HIBERNATE, "休眠(&S)"},
      {IDM_N9_RESTART, "重启(&R)"},
      {IDM_N10_SHUTDOWN, "关机(&U)"},
      {IDM_N11_OPEN_CD, "打开光驱(&O)"},
      {IDM_N12_CLOSE_CD, "关闭光驱(&C)"},
      {IDM_N13_MONITOR_OFF, "关闭显示器(&M)"},
      {IDM_L1_CLEAN, "清理系统垃圾(&Z)"},
      {IDM_N18_FAST_RESTART, captions.n18},
      {IDM_N19_FAST_SHUTDOWN, captions.n19},
      {0, ""},
      {IDM_N20_UPDATE_PAGE, "软件更新(&P)"},
      {IDM_N21_HOME_PAGE, "官方网站(&N)"},
      {IDM_N15_ABOUT, "关于(&A)"},
      {IDM_N16_HELP, "帮助(&H)"},
      {IDM_N17_EXIT, "退出(&X)"},
  };
  UniqueHMenu menu(CreatePopupMenu());
  for (const Entry& entry : entries) {
    if (entry.id == 0)
      AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
    else
      AppendMenuW(menu.get(), MF_STRING, entry.id, Widen(entry.caption).c_str());
  }
  CheckMenuItem(menu.get(), IDM_N1_MONITORING, MF_BYCOMMAND | MF_CHECKED);
  return menu;
}

std::optional<TrayItem> TrayItemForCommand(UINT id) {
  for (const CommandItem& entry : kActionItems)
    if (entry.id == id) return entry.item;
  return std::nullopt;
}

}  // namespace zorvik
